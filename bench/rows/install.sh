#!/usr/bin/env bash
# The command-line installs' rows of the table, from bench/install.sh's alternating whole-process runs.
#
#   bench/rows/install.sh REPETITIONS OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
bench/install.sh build/release "$1" >"$2/install.json"
python3 bench/rows/install.py "$2/install.json"
