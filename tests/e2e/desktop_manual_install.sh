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
# shellcheck source=tests/e2e/e2e_common.sh
source "${0%/*}/e2e_common.sh"
e2e_require_tools xvfb-run xdotool
e2e_under_xvfb 720x1280x24 "$@"
e2e_make_work

mod_id=2
e2e_shipped_pack "$mod_id"

mkdir -p "$work/downloads" "$work/game"
e2e_start_app
e2e_wait_window
echo "window $window"

tap MainMenu/toModsButton 60
tap "ModSelectionScreen/ModItem$mod_id"
wait_active "AppDescriptionScreen$mod_id/installButton"
# Full-screen ads are paced (5 s after an interstitial): let the pause pass, so that the watch-ad
# answer is followed by an ad.
sleep 6
tap "AppDescriptionScreen$mod_id/installButton"
tap WatchAdScreen/yesButton

close_watch_ad_ad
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
