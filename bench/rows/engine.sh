#!/usr/bin/env bash
# The engine's rows of the table: frame cost, and the staging of a pack, from the Google Benchmark
# programs (build/release/bench/benchmarks), each against its baseline in the same run; the
# repetitions of every benchmark are interleaved with the others', so a slow spell of the machine
# falls on all of them alike.
#
#   bench/rows/engine.sh REPETITIONS OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
reps="$1"
out="$2"
build/release/bench/benchmarks --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$out/engine.json" --benchmark_out_format=json >/dev/null
python3 bench/rows/engine.py "$out/engine.json"
