"""Rows of bench/startup.sh's measures (bench/rows/process.sh)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import row  # noqa: E402

s = {}
for line in open(sys.argv[1]):
    name, value, _unit = line.split()
    s[name] = float(value)

row("start-up to first frame (Xvfb)", f"{s['startup_minimal_sdl']:.0f} ms (minimal SDL2)",
    f"{s['startup_app']:.0f} ms", "", f"{s['startup_ratio']:.2f}x", "≤ 1.5x", s["startup_ratio"] <= 1.5)
row("longest frame gap at the JVM's start", f"{s['frame_period']:.1f} ms (frame)", f"{s['bridge_frame_gap']:.1f} ms",
    "", f"{s['bridge_frame_gap'] / s['frame_period']:.2f} frames", "≤ 2 frames",
    s["bridge_frame_gap"] <= 2 * s["frame_period"])
row("longest frame gap, first 3 s", f"{s['frame_period']:.1f} ms (frame)", f"{s['longest_frame_gap']:.1f} ms",
    "", f"{s['longest_frame_gap'] / s['frame_period']:.2f} frames")
row("resident memory, main menu", "", f"{s['rss_main_menu']:.0f} MiB")
row("resident memory, after an install", "", f"{s['rss_after_install']:.0f} MiB")
