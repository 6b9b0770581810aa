#!/usr/bin/env bash
# End to end with the keyboard alone, as a user without a mouse would do it: starts the real desktop
# program under Xvfb and drives it with real X key presses (xdotool): Tab to "Browse mods", Enter,
# the arrows to an entry, Enter, Tab to Install, Enter, Tab to the watch-ad answer, Enter, Enter to
# close the ad once it offers its close button, Tab to "Install manually", Enter; the saved pack
# must then be byte-identical to the shipped one. Escape then leads back from the result page to
# the mod list and from the mod list to the main menu. The focus is read from the window's UI
# report (ADDON_UI_REPORT); the mouse pointer only rests on the window, so that it gets the keys.
#
#   tests/e2e/desktop_keyboard_install.sh PROGRAM     (CTest passes the built addon-installer)
#
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run or xdotool is not installed; under CI
# (CI=true) a missing tool is a failure, since a skip there would pass a run that tested nothing.
set -euo pipefail

app="${1:?usage: desktop_keyboard_install.sh PROGRAM}"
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
    echo "--- last UI report (focus, and the active objects a tap reaches):" >&2
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print("ad:", r["ad"], "review:", r["review"], "focus:", r.get("focus")); [print(" ", o["path"]) for o in r["objects"] if o["tappable"]]' "$work/report.json" >&2 || true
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
# In the sanitizer build, as in desktop_manual_install.sh: no leak check for the X and GL libraries.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
ADDON_UI_REPORT="$work/report.json" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$app" --data "$work/data" --fresh-data --downloads "$work/downloads" --game-dir "$work/game" --seed "${ADDON_E2E_SEED:-3}" \
  >"$work/app.log" 2>&1 &
pid=$!

window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)" || fail "no window appeared"
echo "window $window"
# Without a window manager the keys go to the window under the pointer: it rests in a corner of the
# window (never pressed), and the window is given the focus where the server allows it.
xdotool mousemove --window "$window" --sync 2 2
xdotool windowfocus --sync "$window" 2>/dev/null || true

report() { python3 "$query" "$work/report.json" "$@"; }

ads_closed=0
# Closes a full-screen ad with Enter once it offers its close button (an app-open ad can come at
# any time).
close_ad_if_open() {
  if report close >/dev/null; then
    echo "closing the $(report ad || true) ad with Enter"
    xdotool key Return
    ads_closed=$((ads_closed + 1))
    sleep 0.5
    return 0
  fi
  return 1
}

# Waits until PATH is active and a tap would reach it (the page is up and usable), closing ads.
wait_usable() {
  local path="$1" deadline=$((SECONDS + ${2:-30}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $path"
    close_ad_if_open && continue
    report tap "$path" >/dev/null && return 0
    sleep 0.2
  done
  fail "$path never became usable"
}

# Presses a key, then waits until the focus is on PATH.
press() {
  local key="$1" path="$2" deadline=$((SECONDS + 10))
  xdotool key "$key"
  while [ "$SECONDS" -lt "$deadline" ]; do
    if report focus "$path"; then
      echo "$key: focus on $path"
      return 0
    fi
    sleep 0.1
  done
  fail "after $key the focus is on '$(report focus || echo nothing)', not on $path"
}

# Presses a key and waits until PATH is usable (a page it opens).
press_to() {
  echo "$1 -> $2"
  xdotool key "$1"
  wait_usable "$2" "${3:-30}"
}

wait_usable MainMenu/toModsButton 60
press Tab MainMenu/languageBtn
press Tab MainMenu/toModsButton
press_to Return ModSelectionScreen/ModItem0
press Down ModSelectionScreen/closeButton
press Down ModSelectionScreen/ModItem1
press Left ModSelectionScreen/ModItem0
press Down "ModSelectionScreen/ModItem$mod_id"
press_to Return "AppDescriptionScreen$mod_id/installButton"
# Full-screen ads are paced (5 s after an interstitial): let the pause pass, so that the watch-ad
# answer is followed by an ad.
sleep 6
press Tab "AppDescriptionScreen$mod_id/closeButton"
press Tab "AppDescriptionScreen$mod_id/installButton"
press_to Return WatchAdScreen/yesButton
press Tab WatchAdScreen/yesButton

xdotool key Return
deadline=$((SECONDS + 15))
format=""
while [ "$SECONDS" -lt "$deadline" ]; do
  if format="$(report ad)"; then break; fi
  sleep 0.2
done
case "$format" in
  rewarded | interstitial) echo "the watch-ad answer opened the $format ad" ;;
  *) fail "no rewarded or interstitial ad opened after the watch-ad answer (found: ${format:-none})" ;;
esac
before=$ads_closed
deadline=$((SECONDS + 15))
until close_ad_if_open; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the $format ad never offered its close button"
  sleep 0.2
done
sleep 1
! report ad >/dev/null || fail "Enter did not close the $format ad"
[ "$ads_closed" -gt "$before" ] || fail "the $format ad was not closed"

wait_usable InstallScreen/installModManuallyButton
press Tab InstallScreen/installModButton
press Tab InstallScreen/installModManuallyButton
press_to Return InstallScreenResult/backToModsButton

saved="$work/downloads/$save_name"
[ -f "$saved" ] || fail "no pack was saved as '$save_name' in the download folder: $(ls -A "$work/downloads")"
cmp "$shipped" "$saved" || fail "the saved pack differs from the shipped $pack_file"

# The back key: from the result page to the mod list, from the mod list to the main menu.
press_to Escape ModSelectionScreen/ModItem0
report active InstallScreenResult/Title && fail "Escape left the result page up"
press_to Escape MainMenu/toModsButton
report active ModSelectionScreen/ModItem0 && fail "Escape left the mod list up"

kill "$pid"
wait "$pid" || fail "the program did not end cleanly when asked to"
pid=""
echo "PASS: '$save_name' saved byte for byte with the keyboard alone, $ads_closed ads closed with Enter"
