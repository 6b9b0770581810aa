#!/usr/bin/env bash
# End to end, the automatic install in the real desktop program under Xvfb, driven by real X input
# events (xdotool) from the main menu to the install page and its install button, with a stand-in
# xdg-open first on PATH and a game data folder:
#   import   the stand-in exits 4 (nothing on the machine opens packs): the pack must land in the
#            game's resource_packs, read from the pack the app staged, and the result page must show
#   opened   the stand-in exits 0: it must have been handed the staged pack's path, nothing is
#            imported, and the result page must show
# Where to click comes from the window's UI report (ADDON_UI_REPORT), as in desktop_manual_install.sh.
#
#   tests/e2e/desktop_auto_install.sh import|opened PROGRAM     (CTest passes the built addon-installer)
#
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run, xdotool or unzip is not installed; under
# CI (CI=true) a missing tool is a failure.
set -euo pipefail

mode="${1:?usage: desktop_auto_install.sh import|opened PROGRAM}"
app="${2:?usage: desktop_auto_install.sh import|opened PROGRAM}"
case "$mode" in import | opened) ;; *) echo "unknown mode '$mode'" >&2; exit 2 ;; esac
for tool in xvfb-run xdotool unzip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${CI:-}" = "true" ]; then
      echo "FAIL: $tool is not installed, and under CI the end-to-end test may not be skipped" >&2
      exit 1
    fi
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
if [ -z "${ADDON_E2E_DISPLAY_READY:-}" ]; then
  export ADDON_E2E_DISPLAY_READY=1
  exec xvfb-run -a -e /dev/stderr -s "-screen 0 720x1280x24" "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
query="$here/ui_report.py"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

fail() {
  echo "FAIL ($mode): $*" >&2
  echo "--- program output:" >&2
  tail -n 30 "$work/app.log" >&2 || true
  exit 1
}

mod_id=0
line="$("$app" mods | awk -F '\t' -v id="$mod_id" '$1 == id')"
[ -n "$line" ] || fail "the catalogue has no mod $mod_id"
pack_file="$(cut -f2 <<<"$line")"
pack_folder="${pack_file%.mcpack}"

# The stand-in for xdg-open: notes each path it is given, then ends as the mode says.
mkdir -p "$work/bin" "$work/game" "$work/downloads"
status=0
[ "$mode" = import ] && status=4
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> '$work/opened.txt'
exit $status
SCRIPT
chmod +x "$work/bin/xdg-open"

if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
PATH="$work/bin:$PATH" ADDON_UI_REPORT="$work/report.json" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$app" --data "$work/data" --fresh-data --downloads "$work/downloads" --game-dir "$work/game" \
  --seed "${ADDON_E2E_SEED:-3}" >"$work/app.log" 2>&1 &
pid=$!

window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)" || fail "no window appeared"

click() {  # x y, in window points
  xdotool mousemove --window "$window" --sync "$1" "$2" click 1
}

close_ad_if_open() {
  local at
  if at="$(python3 "$query" "$work/report.json" close)"; then
    # shellcheck disable=SC2086
    click $at
    sleep 0.5
    return 0
  fi
  return 1
}

tap() {
  local path="$1" at deadline=$((SECONDS + ${2:-30}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $path"
    close_ad_if_open && continue
    if at="$(python3 "$query" "$work/report.json" tap "$path")"; then
      echo "tap $path at $at"
      # shellcheck disable=SC2086
      click $at
      sleep 0.3
      return 0
    fi
    sleep 0.2
  done
  fail "$path never became tappable"
}

wait_active() {
  local path="$1" deadline=$((SECONDS + ${2:-30}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    close_ad_if_open && continue
    python3 "$query" "$work/report.json" active "$path" && return 0
    sleep 0.2
  done
  fail "$path never became active"
}

tap MainMenu/toModsButton 60
tap "ModSelectionScreen/ModItem$mod_id"
wait_active "AppDescriptionScreen$mod_id/installButton"
tap "AppDescriptionScreen$mod_id/installButton"
tap WatchAdScreen/yesButton
# Whatever ad the answer brings is closed on the way to the install page.
wait_active InstallScreen/installModButton 60
tap InstallScreen/installModButton
wait_active InstallScreenResult/Title 30

staged="$work/data/addons/$pack_file"
[ -f "$staged" ] || fail "the pack was not staged at $staged"
[ -f "$work/opened.txt" ] || fail "the file opener was never started"
[ "$(cat "$work/opened.txt")" = "$staged" ] || fail "the opener was handed '$(cat "$work/opened.txt")', not $staged"
manifest="$work/game/resource_packs/$pack_folder/manifest.json"
if [ "$mode" = import ]; then
  [ -f "$manifest" ] || fail "the pack did not land in the game's resource_packs: $(ls -AR "$work/game")"
  unzip -p "$staged" manifest.json | cmp - "$manifest" || fail "the imported manifest differs from the staged pack's"
  python3 "$query" "$work/report.json" active UniversalMessage >/dev/null && fail "a message pop-up opened"
else
  [ ! -e "$work/game/resource_packs" ] || fail "a pack the opener took was imported as well"
fi

kill "$pid"
wait "$pid" || fail "the program did not end cleanly when asked to"
pid=""
echo "PASS ($mode): $pack_file, the result page showed"
