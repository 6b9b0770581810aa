"""Rows of bench/startup.sh's measures (bench/rows/process.sh)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import read_measures, row, spread  # noqa: E402

s, runs = read_measures(sys.argv[1])

row("start-up to first frame (Xvfb)", f"{s['startup_minimal_sdl']:.0f} ms (minimal SDL2, same window)",
    f"{s['startup_app']:.0f} ms", spread(runs["startup_app"]), f"{s['startup_ratio']:.2f}x", "≤ 1.3x",
    s["startup_ratio"] <= 1.3)
row("start-up to first frame, processor time", f"{s['startup_cpu_minimal_sdl']:.0f} ms (minimal SDL2, same window)",
    f"{s['startup_cpu_app']:.0f} ms", "", f"{s['startup_cpu_app'] / s['startup_cpu_minimal_sdl']:.2f}x", "", None)
row("machine load during start-up runs", "", f"{s['startup_load']:.1f}", "", "", "", None)
row("longest frame gap at the JVM's start", f"{s['frame_period']:.1f} ms (frame)", f"{s['bridge_frame_gap']:.1f} ms",
    "", f"{s['bridge_frame_gap'] / s['frame_period']:.2f} frames", "≤ 2 frames",
    s["bridge_frame_gap"] <= 2 * s["frame_period"])
row("longest frame gap, first 3 s", f"{s['frame_period']:.1f} ms (frame)", f"{s['longest_frame_gap']:.1f} ms",
    "", f"{s['longest_frame_gap'] / s['frame_period']:.2f} frames")
rise = s["rss_main_menu"] - s["rss_bare_window"]
row("resident memory, main menu", f"{s['rss_bare_window']:.0f} MiB (bare SDL2 window, same size)",
    f"{s['rss_main_menu']:.0f} MiB", spread(runs["rss_main_menu"]), f"+{rise:.0f} MiB", "≤ +50 MiB", rise <= 50)
row("resident memory, after an install", "", f"{s['rss_after_install']:.0f} MiB")
row("machine load during memory runs", "", f"{s['rss_load']:.1f}", "", "", "", None)
