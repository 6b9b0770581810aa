#!/usr/bin/env bash
# The whole-process rows of the table: start-up, frame gaps at the JVM's start and resident memory of
# the desktop window under Xvfb, from bench/startup.sh.
#
#   bench/rows/process.sh REPETITIONS OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$2"
bench/startup.sh build/release "$1" >"$out/startup.txt"
python3 bench/rows/process.py "$out/startup.txt"
