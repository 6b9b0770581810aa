#!/usr/bin/env bash
# Runs every measure side by side in one go and prints the table that docs/performance.md keeps,
# each measure against its baseline in the same run, with its median, spread and limit. Each group
# of rows comes from its own script under bench/rows/ (engine: the Google Benchmark programs;
# process: bench/startup.sh's whole-process timings; install: bench/install.sh's command-line
# installs; session: bench/session.sh's long window session); bench/table.py gives them one shape.
#
#   bench/run.sh [REPETITIONS]      (default 21; builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-21}"
scripts/build release benchmarks window_benchmarks minimal_sdl present_probe catalogue_layout addon-installer >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

python3 bench/table.py header
bench/rows/engine.sh "$reps" "$out"
bench/rows/process.sh "$reps" "$out"
bench/rows/install.sh "$reps" "$out"
bench/rows/session.sh "$reps" "$out"
