#!/usr/bin/env bash
# The window's terminal and log file, as a user meets them: without a display the first line says
# what to do; under a display the terminal stays quiet (errors only) while every debug line goes to
# the log file in $XDG_STATE_HOME/addon-installer, and -v puts every line on the terminal too.
#   tests/e2e/window_terminal.sh PROGRAM
# Exit 0 on success, 1 on failure, 77 (skipped) when xvfb-run or xdotool is not installed (under
# CI=true a missing tool fails, as in desktop_manual_install.sh).
set -euo pipefail
app="${1:?usage: window_terminal.sh PROGRAM}"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [ "${CI:-}" != "true" ] || { echo "FAIL: $tool is not installed, and under CI this test may not be skipped" >&2; exit 1; }
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
fail() { echo "FAIL: $*" >&2; exit 1; }
# See desktop_manual_install.sh: the X and GL libraries' own allocations, not ours.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi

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
  export ADDON_E2E_DISPLAY_READY=1
  exec xvfb-run -a -e /dev/stderr -s "-screen 0 720x1280x24" "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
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
run_window quiet
[ ! -s "$work/quiet.out" ] && [ ! -s "$work/quiet.err" ] ||
  { cat "$work/quiet.out" "$work/quiet.err"; fail "the terminal was not quiet"; }
[ -f "$log" ] || fail "no log file at $log"
grep -q '^\[warning\] LOAD REWARDED$' "$log" || { cat "$log"; fail "the log file lacks the app's debug lines"; }
echo "quiet run: nothing on the terminal, $(($(wc -l <"$log") - 1)) lines in the log file"

run_window verbose -v
grep -q '^\[warning\] LOAD REWARDED$' "$work/verbose.err" || { cat "$work/verbose.err"; fail "-v did not print every line"; }
[ -f "$XDG_STATE_HOME/addon-installer/addon-installer.1.log" ] || fail "the first run's log was not kept as addon-installer.1.log"
echo "verbose run: $(wc -l <"$work/verbose.err") lines on the terminal; the earlier run's log kept"
