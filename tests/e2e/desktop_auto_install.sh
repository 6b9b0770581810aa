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
# shellcheck source=tests/e2e/e2e_common.sh
source "${0%/*}/e2e_common.sh"
e2e_require_tools xvfb-run xdotool unzip
e2e_under_xvfb 720x1280x24 "$@"
e2e_make_work
e2e_label="$mode"
e2e_fail_report=none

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

e2e_start_app PATH="$work/bin:$PATH"
e2e_wait_window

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
