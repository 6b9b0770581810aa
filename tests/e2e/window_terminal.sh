#!/usr/bin/env bash
# The window's terminal and log file, as a user meets them: without a display the first line says
# what to do; under a display the terminal stays quiet (errors only) while every debug line goes to
# the log file in $XDG_STATE_HOME/addon-installer, and -v puts every line on the terminal too. The
# app makes one window for its run: anything that finds it by its title finds the one that stays.
#   tests/e2e/window_terminal.sh PROGRAM
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run or xdotool is not installed (under
# CI=true a missing tool fails).
set -euo pipefail
app="${1:?usage: window_terminal.sh PROGRAM}"
# shellcheck source=tests/e2e/e2e_common.sh
source "${0%/*}/e2e_common.sh"
e2e_require_tools xvfb-run xdotool xev
fail() { echo "FAIL: $*" >&2; exit 1; }
e2e_no_leak_check

if [ -z "${ADDON_E2E_DISPLAY_READY:-}" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR XDG_STATE_HOME="$work/state" \
    "$app" --data "$work/data" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -ne 0 ] || fail "without a display the window run exited 0"
  grep -q "no display was found.*--headless" <(head -n 1 "$work/err") || { cat "$work/err"; fail "the first line does not say what to do"; }
  [ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; fail "more than that one line without a display"; }
  echo "no display: $(cat "$work/err")"
  e2e_under_xvfb 720x1280x24 "$@"
fi

e2e_make_work
export XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset XDG_RUNTIME_DIR

# Opens the window, lets the app start (ads load, the loading screen counts), then closes it the way
# a session manager does (SIGTERM, which SDL turns into a quit).
run_window() {  # name, then options
  local name="$1"
  shift
  "$app" --data "$work/data" --game-dir "$work/game" --downloads "$work/downloads" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  timeout 30 xdotool search --sync --name 'Add-on Installer' >/dev/null || fail "no window appeared ($name)"
  sleep 3
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || { cat "$work/$name.err"; fail "the window run ($name) exited $status on SIGTERM"; }
}

log="$XDG_STATE_HOME/addon-installer/addon-installer.log"
# Every window made on the display during the first run, as the root window's events tell it.
xev -root -event substructure >"$work/xev.log" 2>&1 &
xev_pid=$!
sleep 0.5
run_window quiet
kill "$xev_pid"
wait "$xev_pid" 2>/dev/null || true
# The windows made larger than the 32x32 ones the graphics driver makes and drops for its own checks.
made="$(awk '/^CreateNotify/ { getline; size = $0; getline; size = size " " $0; print size }' "$work/xev.log" |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "width") w = $(i + 1) + 0; if (w > 32) n++ } END { print n + 0 }')"
[ "$made" -eq 1 ] || { cat "$work/xev.log"; fail "the app made $made windows of its size, not one"; }
[ ! -s "$work/quiet.out" ] && [ ! -s "$work/quiet.err" ] ||
  { cat "$work/quiet.out" "$work/quiet.err"; fail "the terminal was not quiet"; }
[ -f "$log" ] || fail "no log file at $log"
grep -q '^\[warning\] LOAD REWARDED$' "$log" || { cat "$log"; fail "the log file lacks the app's debug lines"; }
echo "quiet run: nothing on the terminal, $(($(wc -l <"$log") - 1)) lines in the log file"

run_window verbose -v
grep -q '^\[warning\] LOAD REWARDED$' "$work/verbose.err" || { cat "$work/verbose.err"; fail "-v did not print every line"; }
[ -f "$XDG_STATE_HOME/addon-installer/addon-installer.1.log" ] || fail "the first run's log was not kept as addon-installer.1.log"
echo "verbose run: $(wc -l <"$work/verbose.err") lines on the terminal; the earlier run's log kept"
