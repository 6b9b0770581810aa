# shellcheck shell=bash
# Shared set-up of the end-to-end scripts that drive the real window under Xvfb: the tool check (skip
# with 77, but fail under CI=true), the re-run under xvfb-run, the work folder that is removed and the
# program that is ended on exit, the failure report, starting the program and finding its window.
# Sourced by path (source "${0%/*}/e2e_common.sh"), never run; each script keeps its own steps and checks.

# Skips (77) when a tool is missing; under CI (CI=true) a missing tool fails, since a skip there
# would pass a run that tested nothing.
e2e_require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      if [ "${CI:-}" = "true" ]; then
        echo "FAIL: $tool is not installed, and under CI the end-to-end test may not be skipped" >&2
        exit 1
      fi
      echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
}

# Runs the calling script again under its own X server, once (SCREEN as Xvfb's -screen 0, then the
# script's arguments). Xvfb's own complaints reach the log: a display that cannot start fails the
# test in a second.
e2e_under_xvfb() {
  local screen="$1"
  shift
  if [ -z "${ADDON_E2E_DISPLAY_READY:-}" ]; then
    export ADDON_E2E_DISPLAY_READY=1
    exec xvfb-run -a -e /dev/stderr -s "-screen 0 $screen" "$0" "$@"
  fi
}

# The work folder ($work), removed on exit together with the program if it still runs ($pid); and
# the UI report query ($query).
e2e_make_work() {
  query="$(cd "${BASH_SOURCE[0]%/*}" && pwd)/ui_report.py"
  work="$(mktemp -d)"
  pid=""
  trap e2e_cleanup EXIT
  trap 'exit 143' INT TERM
}
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# In the sanitizer build: the X and GL libraries that SDL loads at run time and unloads at exit leave
# allocations that LeakSanitizer can no longer attribute to any library, so the window program runs
# without the leak check (address and undefined-behaviour checks stay on); the desktop code's own
# memory is checked by its unit tests.
e2e_no_leak_check() {
  if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
}

# What a failure prints besides its reason: $e2e_label names the variant in the FAIL line;
# $e2e_fail_report says which part of the last UI report to show (none, taps, or focus and taps).
e2e_label=""
e2e_fail_report=taps
fail() {
  echo "FAIL${e2e_label:+ ($e2e_label)}: $*" >&2
  if [ "$e2e_fail_report" != none ] && [ -f "$work/report.json" ]; then
    if [ "$e2e_fail_report" = focus ]; then
      echo "--- last UI report (focus, and the active objects a tap reaches):" >&2
    else
      echo "--- last UI report (active objects a tap reaches):" >&2
    fi
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print("ad:", r["ad"], "review:", r["review"], *(["focus:", r.get("focus")] if sys.argv[2] == "focus" else [])); [print(" ", o["path"]) for o in r["objects"] if o["tappable"]]' "$work/report.json" "$e2e_fail_report" >&2 || true
  fi
  echo "--- program output:" >&2
  tail -n 30 "$work/app.log" >&2 || true
  exit 1
}

# Starts the program ($app) on fresh folders in $work with its UI report, output to $work/app.log;
# any arguments are NAME=VALUE settings for its environment.
# shellcheck disable=SC2120
e2e_start_app() {
  e2e_no_leak_check
  env "$@" ADDON_UI_REPORT="$work/report.json" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "${app:?}" --data "$work/data" --fresh-data --downloads "$work/downloads" --game-dir "$work/game" \
    --seed "${ADDON_E2E_SEED:-3}" >"$work/app.log" 2>&1 &
  pid=$!
}

# The catalogue's mod ID: its pack file ($pack_file), the name it is saved as ($save_name) and the
# pack the build ships ($shipped), which must be there.
e2e_shipped_pack() {
  local line
  line="$("${app:?}" mods | awk -F '\t' -v id="$1" '$1 == id')"
  [ -n "$line" ] || fail "the catalogue has no mod $1"
  pack_file="$(cut -f2 <<<"$line")"
  # shellcheck disable=SC2034 # read by the caller
  save_name="$(cut -f3 <<<"$line")"
  shipped="$(dirname "$app")/assets/addons/$pack_file"
  [ -f "$shipped" ] || fail "the shipped pack $shipped is missing"
}

# Waits for the program's window ($window).
e2e_wait_window() {
  window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)" || fail "no window appeared"
}

click() {  # x y, in window points
  xdotool mousemove --window "$window" --sync "$1" "$2" click 1
}

# Closes any full-screen ad that offers its close button (an app-open ad can come at any time),
# counting them in $ads_seen.
ads_seen=0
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

# After a yes to the watch-ad question: waits for the rewarded or interstitial ad it opens (its
# format left in $format), then closes it with close_ad_if_open (a script may define its own, which
# must count in $ads_seen too).
close_watch_ad_ad() {
  local deadline=$((SECONDS + 15)) before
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

