#!/usr/bin/env bash
# Whole-process time of the command-line installs against what they cannot do without, in alternating
# runs on the same machine state:
#   - `install 0 --manual`: against `cp` of the pack and then `java -version` (the least a manual
#     install does: copy the pack and start a Java VM);
#   - `install 0` (automatic): against `cp` of the pack and then starting the opener, the same stub
#     opener the app starts (first on PATH as xdg-open, so no real program is opened); and, since the
#     automatic install asks the Java plugin whether the game is there, against those two with
#     `java -version` between them.
# Each sample is one process start to its exit (for the baselines, both processes one after the other).
#
#   bench/install.sh [BUILD_DIR] [RUNS]      (default build/release, 21 runs)
#
# Prints one JSON object: {"name": [milliseconds, ...], ..., "load": [load averages]}; bench/rows/install.py
# makes the rows.
set -euo pipefail

build="$(cd "${1:-build/release}" && pwd)"
runs="${2:-21}"
app="$build/addon-installer"
[ -x "$app" ] || { echo "install.sh: $app is missing; build the release preset first" >&2; exit 1; }
command -v java >/dev/null || { echo "install.sh: java is not on PATH" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/game" "$work/downloads" "$work/copies"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

python3 - "$runs" "$work" "$app" <<'EOF'
import json, os, subprocess, sys, time

runs, work, app = int(sys.argv[1]), sys.argv[2], sys.argv[3]
common = ["--data", f"{work}/data", "--game-dir", f"{work}/game", "--downloads", f"{work}/downloads"]
line = subprocess.run([app, "mods", *common], check=True, capture_output=True, text=True).stdout.split("\n")[0]
pack = os.path.join(os.path.dirname(app), "assets", "addons", line.split("\t")[1])
copy = os.path.join(work, "copies", "pack.mcpack")

def run(*argv):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

measures = {
    "manual_baseline": lambda: (run("cp", pack, copy), run("java", "-version")),
    "manual_app": lambda: run(app, "install", "0", "--manual", *common),
    "automatic_baseline": lambda: (run("cp", pack, copy), run("xdg-open", copy)),
    "automatic_app": lambda: run(app, "install", "0", *common),
    "automatic_jvm_baseline": lambda: (run("cp", pack, copy), run("java", "-version"), run("xdg-open", copy)),
}
for measure in measures.values():  # one unmeasured turn: the data folder is made, files are cached
    measure()
samples = {name: [] for name in measures}
load = [os.getloadavg()[0]]  # the one-minute load average, before and after each turn
for _ in range(runs):
    for name, measure in measures.items():
        start = time.monotonic_ns()
        measure()
        samples[name].append((time.monotonic_ns() - start) / 1e6)
    load.append(os.getloadavg()[0])
samples["load"] = load
print(json.dumps(samples))
EOF
