#!/usr/bin/env bash
# The engine's rows of the table: frame cost (the desktop window's, under Xvfb, and the headless
# host's as a second line), the catalogue of 1000 mods against 10 (load, first frame, teardown),
# the processor time of an idle window on the main menu (bench/idle_cpu.sh), and the staging of a pack, from the Google Benchmark programs (build/release/bench/benchmarks and
# window_benchmarks), each against its baseline in the same run; the repetitions of every benchmark
# are interleaved with the others', so a slow spell of the machine falls on all of them alike.
#
#   bench/rows/engine.sh REPETITIONS OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
reps="$1"
out="$2"
interleaved=(--benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true --benchmark_format=json
  --benchmark_out_format=json)
build/release/bench/benchmarks "${interleaved[@]}" --benchmark_out="$out/engine.json" >/dev/null
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 720x1280x24" \
  build/release/bench/window_benchmarks "${interleaved[@]}" --benchmark_out="$out/window.json" >/dev/null
bench/idle_cpu.sh build/release 10 >"$out/idle.txt"
python3 bench/rows/engine.py "$out/engine.json" "$out/window.json"
python3 - "$out/idle.txt" <<'ROWS'
import os, sys
sys.path.insert(0, "bench")
from table import row
_, value, _ = open(sys.argv[1]).read().split()
row("idle window, main menu: processor time", "", f"{float(value):.2f} % of a core", "", "", "< 1 %", float(value) < 1)
ROWS
