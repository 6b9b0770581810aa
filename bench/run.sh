#!/usr/bin/env bash
# Runs every measure side by side in one go and prints the table that docs/performance.md keeps:
# the Google Benchmark programs (frame cost, staging) and bench/startup.sh (start-up, frame gaps and
# memory of the desktop window under Xvfb), each against its baseline and its limit.
#
#   bench/run.sh [REPETITIONS]      (default 5; builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-5}"
scripts/build release benchmarks minimal_sdl present_probe addon-installer >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

build/release/bench/benchmarks --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out/bench.json" --benchmark_out_format=json >/dev/null
bench/startup.sh build/release 15 >"$out/startup.txt"

python3 - "$out/bench.json" "$out/startup.txt" <<'EOF'
import json, sys

bench = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
         if b.get("aggregate_name") == "median"}
startup = {}
for line in open(sys.argv[2]):
    name, value, unit = line.split()
    startup[name] = float(value)

def ns(name):
    b = bench[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale

def fmt(value_ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value_ns >= scale:
            return f"{value_ns / scale:.3g} {unit}"
    return f"{value_ns:.3g} ns"

rows = []
def row(measure, value, baseline, ratio, limit, holds):
    rows.append((measure, value, baseline, ratio, limit, "" if holds is None else "yes" if holds else "**no**"))

empty = ns("BM_FrameEmptyLayout")
for name, page in (("BM_FrameMainMenu", "main menu"), ("BM_FrameModList", "mod list"),
                   ("BM_FrameResultWithNativeAd", "result page, native ad")):
    r = ns(name) / empty
    row(f"frame: {page}", fmt(ns(name)), f"{fmt(empty)} (empty layout)", f"{r:.1f}x", "≤ 3x", r <= 3)
rate = bench["BM_FrameResultWithNativeAd"]["sim_s_per_wall_s"]
row("frame rate, slowest page", f"{rate:,.0f} sim s / wall s", "", "", "≥ 1000", rate >= 1000)

stage, cp = ns("BM_StageMoveModToPersistFolder"), ns("BM_StageCp")
row("staging 64 MiB", fmt(stage), f"{fmt(cp)} (cp)", f"{stage / cp:.2f}x", "≤ 1.3x", stage / cp <= 1.3)
rise = bench["BM_StageMoveModToPersistFolder"]["peak_rise_MiB"]
row("staging peak memory rise", f"{rise:.1f} MiB", "64 MiB pack", "", "≤ 104 MiB", rise <= 104)

s = startup
row("start-up to first frame (Xvfb)", f"{s['startup_app']:.0f} ms", f"{s['startup_minimal_sdl']:.0f} ms (minimal SDL2)",
    f"{s['startup_ratio']:.2f}x", "≤ 1.5x", s["startup_ratio"] <= 1.5)
row("longest frame gap at the JVM's start", f"{s['bridge_frame_gap']:.1f} ms", f"{s['frame_period']:.1f} ms (frame)",
    f"{s['bridge_frame_gap'] / s['frame_period']:.2f} frames", "≤ 2 frames", s["bridge_frame_gap"] <= 2 * s["frame_period"])
row("longest frame gap, first 3 s", f"{s['longest_frame_gap']:.1f} ms", f"{s['frame_period']:.1f} ms (frame)",
    f"{s['longest_frame_gap'] / s['frame_period']:.2f} frames", "", None)
row("resident memory, main menu", f"{s['rss_main_menu']:.0f} MiB", "", "", "", None)
row("resident memory, after an install", f"{s['rss_after_install']:.0f} MiB", "", "", "", None)

print("| measure | value | baseline | ratio | limit | holds |")
print("|---|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
EOF
