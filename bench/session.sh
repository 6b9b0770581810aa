#!/usr/bin/env bash
# A long session of the desktop app under Xvfb, measured from inside the process: the app in its
# window (every frame drawn, text laid out with the real font, the sandbox ads drawn, the VM started
# by the first manual install) runs CYCLES cycles of bench/session_scenario.py on the virtual clock,
# once on the shipped layout and once on the 1000-mod bench catalogue (bench/catalogue_layout), in
# turns, RUNS times each. Every EVERY cycles the scenario's `memory` command notes what the process
# holds: its resident size, its anonymous memory, the C heap in use (mallinfo2), its open file
# descriptors and its threads. The first WARMUP cycles are the warm-up (pages drawn for the first
# time, caches filled, the VM's compiler, the allocator's arenas); their growth is the baseline that
# the growth per cycle after them is read against, in the same run.
#
#   bench/session.sh [BUILD_DIR] [RUNS]      (default build/release, 3 runs of each layout)
#   ADDON_BENCH_SESSION_CYCLES (default 84), ADDON_BENCH_SESSION_WARMUP (24), ADDON_BENCH_SESSION_EVERY (6)
#
# Prints one "name value unit" line per measure, "name v1,v2,... unit" for the runs of each layout;
# bench/rows/session.sh turns them into the table's rows.
set -euo pipefail

build="$(cd "${1:-build/release}" && pwd)"
runs="${2:-3}"
cycles="${ADDON_BENCH_SESSION_CYCLES:-84}"
warmup="${ADDON_BENCH_SESSION_WARMUP:-24}"
every="${ADDON_BENCH_SESSION_EVERY:-6}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/addon-installer"
layout_tool="$build/bench/catalogue_layout"
for file in "$app" "$layout_tool"; do
  [ -x "$file" ] || { echo "session.sh: $file is missing; build the release preset first" >&2; exit 1; }
done
((warmup % every == 0 && cycles % every == 0 && warmup < cycles)) ||
  { echo "session.sh: the warm-up and the cycles must be multiples of EVERY, the warm-up shorter" >&2; exit 1; }
# shellcheck source=bench/window_session.sh
source "$here/window_session.sh"

"$layout_tool" 1000 "$work/catalogue1000.json"
python3 "$here/session_scenario.py" "$cycles" "$every" >"$work/session.scenario"
for ((run = 1; run <= runs; run++)); do
  for layout in shipped catalogue1000; do
    layout_args=()
    [ "$layout" = catalogue1000 ] && layout_args=(--layout "$work/catalogue1000.json")
    if ! "$app" --scenario "$work/session.scenario" "${layout_args[@]}" --data "$work/data-$layout" --fresh-data \
      >"$work/$layout-$run.txt" 2>"$work/$layout-$run.err"; then
      echo "session.sh: the session on the $layout layout failed:" >&2
      cat "$work/$layout-$run.err" >&2
      exit 1
    fi
  done
done

python3 - "$work" "$runs" "$warmup" <<'EOF'
import os, re, sys

work, runs, warmup = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def samples(file):
    """cycle -> {field: value} from the scenario's `memory CYCLE field=value ...` lines."""
    out = {}
    for line in open(file):
        if line.startswith("memory "):
            words = line.split()
            out[int(words[1])] = {k: int(v) for k, v in (w.split("=") for w in words[2:])}
    return out

def slope(points):
    """Least-squares growth per cycle of (cycle, value) points."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    return sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)

for layout in ("shipped", "catalogue1000"):
    measures = {}
    for run in range(1, runs + 1):
        s = samples(os.path.join(work, f"{layout}-{run}.txt"))
        last = max(s)
        after = [c for c in sorted(s) if c >= warmup]
        found = {
            "warmup_kib": (s[warmup]["resident_kib"] - s[0]["resident_kib"]) / warmup,
            "growth_kib": slope([(c, s[c]["resident_kib"]) for c in after]),
            "anonymous_growth_kib": slope([(c, s[c]["anonymous_kib"]) for c in after]),
            "heap_growth_kib": slope([(c, s[c]["heap_kib"]) for c in after]),
            "resident_start_mib": s[warmup]["resident_kib"] / 1024,
            "resident_end_mib": s[last]["resident_kib"] / 1024,
            "fds_start": s[warmup]["fds"], "fds_end": s[last]["fds"],
            "fds_most": max(s[c]["fds"] for c in after),
            "threads_start": s[warmup]["threads"], "threads_end": s[last]["threads"],
            "threads_most": max(s[c]["threads"] for c in after),
        }
        for name, value in found.items():
            measures.setdefault(name, []).append(value)
    for name, values in measures.items():
        unit = "KiB" if name.endswith("_kib") else "MiB" if name.endswith("_mib") else "count"
        print(f"session_{layout}_{name}_runs {','.join(f'{v:.2f}' for v in values)} {unit}")
print(f"session_cycles {max(samples(os.path.join(work, 'shipped-1.txt')))} cycles")
print(f"session_warmup {warmup} cycles")
print(f"session_load {os.getloadavg()[0]:.1f} x")
EOF
