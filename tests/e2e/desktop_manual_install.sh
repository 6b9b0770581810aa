#!/usr/bin/env bash
# End to end, as a user would do it: starts the real desktop program under Xvfb and drives it with
# real X input events (xdotool) through the main menu, the mod list, a description page, the
# watch-ad pop-up, the sandbox ad that follows (closed with its own close button) and a manual
# install; the saved pack in the download folder must then be byte-identical to the shipped one.
# Where to click comes from the window's UI report (ADDON_UI_REPORT): object rectangles in window
# points and whether a tap at their centre would reach them.
#
#   tests/e2e/desktop_manual_install.sh PROGRAM     (CTest passes the built addon-installer)
#
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run or xdotool is not installed; under CI
# (CI=true) a missing tool is a failure, since a skip there would pass a run that tested nothing.
set -euo pipefail

app="${1:?usage: desktop_manual_install.sh PROGRAM}"
for tool in xvfb-run xdotool; do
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
  # Xvfb's own complaints reach the log: a display that cannot start fails this test in a second.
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
  echo "FAIL: $*" >&2
  if [ -f "$work/report.json" ]; then
    echo "--- last UI report (active objects a tap reaches):" >&2
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print("ad:", r["ad"], "review:", r["review"]); [print(" ", o["path"]) for o in r["objects"] if o["tappable"]]' "$work/report.json" >&2 || true
  fi
  echo "--- program output:" >&2
  tail -n 30 "$work/app.log" >&2 || true
  exit 1
}

mod_id=2
line="$("$app" mods | awk -F '\t' -v id="$mod_id" '$1 == id')"
[ -n "$line" ] || fail "the catalogue has no mod $mod_id"
pack_file="$(cut -f2 <<<"$line")"
save_name="$(cut -f3 <<<"$line")"
shipped="$(dirname "$app")/assets/addons/$pack_file"
[ -f "$shipped" ] || fail "the shipped pack $shipped is missing"

mkdir -p "$work/downloads" "$work/game"
# In the sanitizer build: the X and GL libraries that SDL loads at run time and unloads at exit leave
# allocations that LeakSanitizer can no longer attribute to any library, so this one program runs
# without the leak check (address and undefined-behaviour checks stay on); the desktop code's own
# memory is checked by its unit tests.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
ADDON_UI_REPORT="$work/report.json" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$app" --data "$work/data" --fresh-data --downloads "$work/downloads" --game-dir "$work/game" --seed "${ADDON_E2E_SEED:-3}" \
  >"$work/app.log" 2>&1 &
pid=$!

window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)" || fail "no window appeared"
echo "window $window"

click() {  # x y, in window points
  xdotool mousemove --window "$window" --sync "$1" "$2" click 1
}

ads_seen=0
# Closes any full-screen ad that offers its close button (an app-open ad can come at any time).
close_ad_if_open() {
  local at
  if at="$(python3 "$query" "$work/report.json" close)"; then
    echo "closing the $(python3 "$query" "$work/report.json" ad || true) ad"
    # shellcheck disable=SC2086
    click $at
    ads_seen=$((ads_seen + 1))
    sleep 0.5
    return 0
  fi
  return 1
}

# Waits until a tap on PATH would reach it, closing ads on the way, then taps it.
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

# Waits until PATH is active, closing ads on the way.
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
# Full-screen ads are paced (5 s after an interstitial): let the pause pass, so that the watch-ad
# answer is followed by an ad.
sleep 6
tap "AppDescriptionScreen$mod_id/installButton"
tap WatchAdScreen/yesButton

deadline=$((SECONDS + 15))
format=""
while [ "$SECONDS" -lt "$deadline" ]; do
  if format="$(python3 "$query" "$work/report.json" ad)"; then break; fi
  sleep 0.2
done
case "$format" in
  rewarded | interstitial) echo "the watch-ad answer opened the $format ad" ;;
  *) fail "no rewarded or interstitial ad opened after the watch-ad answer (found: ${format:-none})" ;;
esac
before=$ads_seen
deadline=$((SECONDS + 15))
until close_ad_if_open; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the $format ad never offered its close button"
  sleep 0.2
done
[ "$ads_seen" -gt "$before" ] || fail "the $format ad was not closed"
if python3 "$query" "$work/report.json" ad >/dev/null; then
  sleep 1
  ! python3 "$query" "$work/report.json" ad >/dev/null || fail "the close button did not close the ad"
fi

tap InstallScreen/installModManuallyButton
wait_active InstallScreenResult/Title 30

saved="$work/downloads/$save_name"
[ -f "$saved" ] || fail "no pack was saved as '$save_name' in the download folder: $(ls -A "$work/downloads")"
cmp "$shipped" "$saved" || fail "the saved pack differs from the shipped $pack_file"

kill "$pid"
wait "$pid" || fail "the program did not end cleanly when asked to"
pid=""
echo "PASS: '$save_name' saved byte for byte after $ads_seen closed ads"
