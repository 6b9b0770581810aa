"""Rows of bench/session.sh's long window session (bench/rows/session.sh).

Growth per cycle is the least-squares slope of the resident size over the samples after the warm-up;
its baseline is the growth per cycle of the warm-up itself, in the same run. The limit: what the
session adds after its warm-up, over the cycles measured, stays within 1 % of the resident size at
the warm-up's end. The open files and threads must not grow at all.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import read_measures, row, spread  # noqa: E402

s, runs = read_measures(sys.argv[1])
cycles, warmup = int(s["session_cycles"]), int(s["session_warmup"])
measured = cycles - warmup
LIMIT = 0.01


def kib_spread(values):
    """Lowest and highest run, in KiB: a growth near zero has no useful percentage."""
    return f"{min(values):+.1f} / {max(values):+.1f} KiB (n={len(values)})" if len(values) > 1 else ""


for layout, title in (("shipped", "shipped layout"), ("catalogue1000", "1000 mods")):
    m = {name[len(f"session_{layout}_"):]: values for name, values in runs.items()
         if name.startswith(f"session_{layout}_")}
    growth = statistics.median(m["growth_kib"])
    start = statistics.median(m["resident_start_mib"])
    share = growth * measured / 1024 / start
    row(f"long window session, {title}: resident growth per cycle after {warmup} cycles",
        f"{statistics.median(m['warmup_kib']):+.0f} KiB per cycle (its first {warmup})",
        f"{growth:+.1f} KiB per cycle", kib_spread(m["growth_kib"]),
        f"{share * 100:+.2f} % over {measured} cycles", "≤ 1 % over the cycles measured",
        all(g * measured / 1024 / r <= LIMIT for g, r in zip(m["growth_kib"], m["resident_start_mib"])))
    row(f"↳ resident after {cycles} cycles", f"{start:.1f} MiB (after {warmup})",
        f"{statistics.median(m['resident_end_mib']):.1f} MiB", spread(m["resident_end_mib"]),
        f"{statistics.median(m['resident_end_mib']) / start:.3f}x")
    row("↳ C heap in use, growth per cycle after the warm-up", "",
        f"{statistics.median(m['heap_growth_kib']):+.2f} KiB per cycle", kib_spread(m["heap_growth_kib"]))
    flat = all(m[f"{kind}_most"][i] <= m[f"{kind}_start"][i]
               for kind in ("fds", "threads") for i in range(len(m["fds_start"])))
    row(f"↳ open files and threads, cycles {warmup} to {cycles}",
        f"{m['fds_start'][0]:.0f} files, {m['threads_start'][0]:.0f} threads (after {warmup})",
        f"at most {max(m['fds_most']):.0f} files, {max(m['threads_most']):.0f} threads", "", "",
        "no growth", flat)
row("machine load during the session runs", "", f"{s['session_load']:.1f}", "", "", "", None)
