#!/usr/bin/env bash
# End to end with the keyboard alone, as a user without a mouse would do it: starts the real desktop
# program under Xvfb and drives it with real X key presses (xdotool): Tab to "Browse mods", Enter,
# the arrows to an entry, Enter, Tab to Install, Enter, Tab to the watch-ad answer, Enter, Enter to
# close the ad once it offers its close button (any other ad, Escape), Tab to "Install manually", Enter; the saved pack
# must then be byte-identical to the shipped one. The focus comes back with no key: the watch-ad
# question (which takes the focus on its first answer) answered "No" leaves it on Install again. On
# the result page Tab reaches the native ad's button and the banner's, and Enter clicks each (the
# clicks are read from the report); "Rate us" opens the store's
# rating card, which is rated and submitted with the keys alone while the app beneath hears none of
# them. Escape then leads back from the result page to the mod list, the focus on the installed
# entry, and from the mod list to the main menu, the focus on "Browse mods"; Ctrl+Q then quits. The focus is read from the window's UI
# report (ADDON_UI_REPORT); the mouse pointer only rests on the window, so that it gets the keys.
#
#   tests/e2e/desktop_keyboard_install.sh PROGRAM     (CTest passes the built addon-installer)
#
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run or xdotool is not installed; under CI
# (CI=true) a missing tool is a failure, since a skip there would pass a run that tested nothing.
set -euo pipefail

app="${1:?usage: desktop_keyboard_install.sh PROGRAM}"
# shellcheck source=tests/e2e/e2e_common.sh
source "${0%/*}/e2e_common.sh"
e2e_require_tools xvfb-run xdotool
e2e_under_xvfb 720x1280x24 "$@"
e2e_make_work
e2e_fail_report=focus

mod_id=2
e2e_shipped_pack "$mod_id"

mkdir -p "$work/downloads" "$work/game"
e2e_start_app
e2e_wait_window
echo "window $window"
# Without a window manager the keys go to the window under the pointer: it rests in a corner of the
# window (never pressed), and the window is given the focus where the server allows it.
xdotool mousemove --window "$window" --sync 2 2
xdotool windowfocus --sync "$window" 2>/dev/null || true

report() { python3 "$query" "$work/report.json" "$@"; }

# Closes a full-screen ad with Escape, the way out, once it offers its close button (an app-open ad
# can come at any time); the watch-ad answer's ad is closed with Enter.
ad_close_key=Escape
escape_closes=0
close_ad_if_open() {
  if report close >/dev/null; then
    echo "closing the $(report ad || true) ad with $ad_close_key"
    xdotool key "$ad_close_key"
    [ "$ad_close_key" != Escape ] || escape_closes=$((escape_closes + 1))
    ads_seen=$((ads_seen + 1))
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

# Waits, pressing no key, until the focus is on PATH: where it returns, or a pop-up puts it.
focus_comes() {
  local path="$1" deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if report focus "$path"; then
      echo "focus on $path with no key"
      return 0
    fi
    sleep 0.1
  done
  fail "the focus is on '$(report focus || echo nothing)', not on $path, with no key pressed"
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
# The question takes the focus on its first answer; "No" closes it and gives the focus back to
# Install, which asks again afresh.
press_to Return WatchAdScreen/yesButton
focus_comes WatchAdScreen/yesButton
press Tab WatchAdScreen/noButton
xdotool key Return
focus_comes "AppDescriptionScreen$mod_id/installButton"
report active WatchAdScreen/noButton && fail "No left the watch-ad question up"
press_to Return WatchAdScreen/yesButton
focus_comes WatchAdScreen/yesButton

xdotool key Return
ad_close_key=Return
close_watch_ad_ad
ad_close_key=Escape
sleep 1
! report ad >/dev/null || fail "Enter did not close the $format ad"

wait_usable InstallScreen/installModManuallyButton
press Tab InstallScreen/installModButton
press Tab InstallScreen/installModManuallyButton
press_to Return InstallScreenResult/backToModsButton

saved="$work/downloads/$save_name"
[ -f "$saved" ] || fail "no pack was saved as '$save_name' in the download folder: $(ls -A "$work/downloads")"
cmp "$shipped" "$saved" || fail "the saved pack differs from the shipped $pack_file"

# The rating card: its focus starts on the stars (it was opened from the keyboard), the arrows and
# digits rate, Tab and the arrows move its focus, Enter submits; the app's focus stays on Rate us.
card_key() {
  local key="$1" want="$2" deadline=$((SECONDS + 10))
  [ "$key" = - ] || xdotool key "$key"
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$(report review || true)" = "$want" ]; then
      echo "${key/#-/card}: card focus and rating $want"
      return 0
    fi
    sleep 0.1
  done
  fail "after $key the rating card shows '$(report review || echo nothing)', not '$want'"
}
# The ads are in the order as buttons: the native ad's button once it has loaded, between the
# page's text and its buttons, and the banner's "Open", last. Enter on either is a click on it,
# as a tap is, and leaves the page as it is.
clicks_come() {
  local format="$1" want="$2" deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(report clicks "$format")" = "$want" ] && { echo "$format clicks: $want"; return 0; }
    sleep 0.1
  done
  fail "the $format ad has $(report clicks "$format") clicks, not $want"
}
deadline=$((SECONDS + 20))
while report active InstallScreenResult/nativeAdGoOver >/dev/null || ! report active SandboxBanner >/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the native ad or the banner never came on the result page"
  sleep 0.2
done
press Tab InstallScreenResult/nativeAdGo/buttonText
xdotool key Return
clicks_come native 1
press Tab InstallScreenResult/backToModsButton
press Tab InstallScreenResult/rateUsButton
press Tab SandboxBanner
xdotool key space
clicks_come banner 1
report focus SandboxBanner || fail "the banner's click moved the focus to '$(report focus || echo nothing)'"
press Tab InstallScreenResult/nativeAdGo/buttonText
press Tab InstallScreenResult/backToModsButton
press Tab InstallScreenResult/rateUsButton
xdotool key Return
card_key - "stars 0"
card_key Right "stars 1"
card_key 5 "stars 5"
card_key Left "stars 4"
card_key Tab "notNow 4"
card_key Tab "submit 4"
card_key Up "stars 4"
card_key Down "submit 4"
report focus InstallScreenResult/rateUsButton ||
  fail "keys meant for the rating card reached the app: its focus is on '$(report focus || echo nothing)'"
xdotool key Return
deadline=$((SECONDS + 10))
while report review >/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Enter on Submit did not close the rating card"
  sleep 0.1
done
report focus InstallScreenResult/rateUsButton || fail "the focus did not come back to Rate us after the card"
report active InstallScreenResult/backToModsButton || fail "submitting the card left the result page"

# The back key: from the result page to the mod list, where the focus is back on the entry that
# was installed, and from the mod list to the main menu, back on "Browse mods".
press_to Escape ModSelectionScreen/ModItem0
report active InstallScreenResult/Title && fail "Escape left the result page up"
focus_comes "ModSelectionScreen/ModItem$mod_id"
press_to Escape MainMenu/toModsButton
report active ModSelectionScreen/ModItem0 && fail "Escape left the mod list up"
focus_comes MainMenu/toModsButton

# Ctrl+Q ends the program, as the window's close button does.
xdotool key ctrl+q
deadline=$((SECONDS + 15))
while kill -0 "$pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Ctrl+Q did not end the program"
  sleep 0.1
done
wait "$pid" || fail "the program did not end cleanly on Ctrl+Q"
pid=""
echo "PASS: '$save_name' saved byte for byte and the app rated with the keyboard alone, $ads_seen ads closed ($escape_closes with Escape, the rest with Enter)"
