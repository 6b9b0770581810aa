#!/usr/bin/env bash
# The engine's rows of the table: frame cost (the desktop window's, under Xvfb, and the headless
# host's as a second line), the catalogue of 1000 mods against 10 (load, first frame, teardown),
# and the staging of a pack, from the Google Benchmark programs (build/release/bench/benchmarks and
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
python3 bench/rows/engine.py "$out/engine.json" "$out/window.json"
