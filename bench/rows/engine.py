"""Rows of the Google Benchmark programs' results (bench/rows/engine.sh)."""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import fmt_ns, row, spread  # noqa: E402

runs = {}      # name -> wall time of each repetition, ns
counters = {}  # name -> {counter: [values]}
for b in [b for f in sys.argv[1:] for b in json.load(open(f))["benchmarks"]]:
    if b.get("run_type") != "iteration" or b.get("error_occurred"):
        continue
    # The name without the repetition and iteration parts: "BM_X" or "BM_X/ARG".
    name = "/".join(p for p in b["run_name"].split("/") if not p.startswith(("iterations:", "manual_time", "min_time:",
                                                                               "real_time", "repeats:")))
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    runs.setdefault(name, []).append(b["real_time"] * scale)
    for key, value in b.items():
        if isinstance(value, (int, float)) and key not in (
                "real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
                "per_family_instance_index", "family_index"):
            counters.setdefault(name, {}).setdefault(key, []).append(value)


def med(name):
    return statistics.median(runs[name])


def counter(name, key):
    return statistics.median(counters[name][key])


def against(measure, name, base, base_label, limit_ratio):
    if name not in runs or base not in runs:
        row(measure, base_label, "did not run", "", "", f"≤ {limit_ratio:g}x", False)
        return
    r = med(name) / med(base)
    row(measure, f"{fmt_ns(med(base))} ({base_label})", fmt_ns(med(name)), spread(runs[name]),
        f"{r:.2f}x", f"≤ {limit_ratio:g}x", r <= limit_ratio)


# Idle frames of the window, each page against the empty layout; the headless frame below each.
for page, window, headless in (("main menu", "BM_WindowFrameMainMenu", "BM_FrameMainMenu"),
                               ("mod list", "BM_WindowFrameModList", "BM_FrameModList"),
                               ("result page, native ad", "BM_WindowFrameResultWithNativeAd",
                                "BM_FrameResultWithNativeAd")):
    against(f"idle window frame: {page}", window, "BM_WindowFrameEmptyLayout", "empty layout, window", 1.5)
    against(f"↳ headless frame: {page}", headless, "BM_FrameEmptyLayout", "empty layout, headless", 3)
against("idle window frame: mod list, 1000 mods", "BM_WindowModList/1000/0", "BM_WindowModList/10/0", "10 mods", 2)
against("drawn window frame: mod list, 1000 mods", "BM_WindowModList/1000/1", "BM_WindowModList/10/1", "10 mods", 2)
against("first window frame, 1000 mods", "BM_WindowFirstFrame/1000", "BM_WindowFirstFrame/10", "10 mods", 1.3)
against("click on the mod list (drawn), 1000 mods", "BM_WindowModListInput/1000/1", "BM_WindowModListInput/10/1",
        "10 mods", 2)
# A key orders every reachable entry of the list for the focus: linear in the list, far under a frame.
key, key_base = "BM_WindowModListInput/1000/0", "BM_WindowModListInput/10/0"
if key in runs and key_base in runs:
    row("arrow key on the mod list (drawn), 1000 mods", f"{fmt_ns(med(key_base))} (10 mods)", fmt_ns(med(key)),
        spread(runs[key]), f"{med(key) / med(key_base):.2f}x")
rate = counter("BM_FrameResultWithNativeAd", "sim_s_per_wall_s")
row("frame rate, slowest page", "", f"{rate:,.0f} sim s / wall s", "", "", "≥ 1000", rate >= 1000)

stage, cp = med("BM_StageMoveModToPersistFolder"), med("BM_StageCp")
row("staging 64 MiB", f"{fmt_ns(cp)} (cp)", fmt_ns(stage), spread(runs["BM_StageMoveModToPersistFolder"]),
    f"{stage / cp:.2f}x", "≤ 1.3x", stage / cp <= 1.3)
rise = counter("BM_StageMoveModToPersistFolder", "peak_rise_MiB")
row("staging peak memory rise", "64 MiB pack", f"{rise:.1f} MiB",
    spread(counters["BM_StageMoveModToPersistFolder"]["peak_rise_MiB"]), "", "≤ 104 MiB", rise <= 104)

# The catalogue grown to 1000 mods against the shipped 10 (bench/catalogue_bench.cpp).
def catalogue(phase):
    return f"BM_Catalogue{phase}/10", f"BM_Catalogue{phase}/1000"


small, large = catalogue("Load")
if small in runs and large in runs:
    per_mod = (med(large) - med(small)) / 990
    row("app load, 1000 mods", f"{fmt_ns(med(small))} (10 mods)", fmt_ns(med(large)), spread(runs[large]),
        f"{fmt_ns(per_mod)} per mod", "≤ 0.1 ms per mod", per_mod <= 1e5)
small_t, large_t = catalogue("Teardown")
if large_t in runs and large in runs:
    r = med(large_t) / med(large)
    row("app teardown, 1000 mods", f"{fmt_ns(med(large))} (its load)", fmt_ns(med(large_t)), spread(runs[large_t]),
        f"{r:.2f}x", "≤ 2x", r <= 2)
    row("app teardown, 10 mods", f"{fmt_ns(med(small))} (its load)", fmt_ns(med(small_t)), spread(runs[small_t]),
        f"{med(small_t) / med(small):.2f}x", "", None)
small_f, large_f = catalogue("FirstFrame")
if small_f in runs and large_f in runs:
    against("↳ first headless frame, 1000 mods", large_f, small_f, "10 mods", 1.3)

# What the game holds: the whole scan (which runs on a thread of its own) and the main thread's share.
scan, reads = med("BM_GameScan200Packs"), med("BM_GameScanBareReads")
row("game folder scan, 200 packs (off the main thread)", f"{fmt_ns(reads)} (bare reads)", fmt_ns(scan),
    spread(runs["BM_GameScan200Packs"]), f"{scan / reads:.1f}x", "", None)
share, idle = med("BM_GameScanMainThreadShare"), med("BM_GameScanIdleFrames")
row("game folder scan: main thread's share", f"{fmt_ns(idle)} (two idle frames)", fmt_ns(share),
    spread(runs["BM_GameScanMainThreadShare"]), "", "< 2 ms", share < 2e6)
