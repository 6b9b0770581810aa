#!/usr/bin/env bash
# What an idle window costs: the desktop app's processor time (user and system, every thread, the
# JVM's included) over SECONDS on the main menu with nothing happening, in percent of one core,
# under Xvfb. Any ad that has opened is closed first, as a user would; a banner may stay up.
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]      (default build/release, 10 s)
#
# Prints "idle_cpu_main_menu PERCENT %".
set -euo pipefail

build="$(cd "${1:-build/release}" && pwd)"
seconds="${2:-10}"
app="$build/addon-installer"
query="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/ui_report.py"
[ -x "$app" ] || { echo "idle_cpu.sh: $app is missing; build the release preset first" >&2; exit 1; }
# shellcheck source=bench/window_session.sh
source "$(dirname "$0")/window_session.sh"
ADDON_UI_REPORT="$work/report.json" "$app" --data "$work/data" --game-dir "$work/game" \
  --downloads "$work/downloads" >"$work/app.log" 2>&1 &
pid=$!
window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)"
close_ads() {
  local at
  while at="$(python3 "$query" "$work/report.json" close)"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" --sync $at click 1
    sleep 0.5
  done
}
deadline=$((SECONDS + 60))
until python3 "$query" "$work/report.json" active MainMenu/toModsButton; do
  close_ads || true
  [ "$SECONDS" -lt "$deadline" ] || { echo "idle_cpu.sh: the main menu never came" >&2; exit 1; }
  sleep 0.2
done
# The ads' first loads and the JVM's start settle in the first seconds.
sleep 8
close_ads || true
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
python3 -c "print(f'idle_cpu_main_menu {100 * ($after - $before) / $hz / $seconds:.2f} %')"
