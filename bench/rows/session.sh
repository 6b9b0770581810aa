#!/usr/bin/env bash
# The long window session's rows of the table, from bench/session.sh: its session of 84 cycles (24
# of warm-up, then 60 measured: ten rounds of six, two of the thirty after which the sandbox's
# creatives come round again too) on the shipped layout and on the 1000-mod catalogue, in turns, a
# seventh of REPETITIONS times each (at least 3), which keeps it under two minutes at the default 21.
#
#   bench/rows/session.sh REPETITIONS OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=$(($1 / 7 < 3 ? 3 : $1 / 7))
bench/session.sh build/release "$runs" >"$2/session.txt"
python3 bench/rows/session.py "$2/session.txt"
