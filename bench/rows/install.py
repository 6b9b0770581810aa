"""Rows of bench/install.sh's measures (bench/rows/install.sh): each command-line install against its
baseline, median of the alternating runs, the spread of the app's runs and the ratio of the medians.
The automatic install must ask the plugin, and so a VM, whether the game is there: its limit is
against the baseline that starts one too; the row against `cp` and the opener alone has none."""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import row, spread  # noqa: E402

samples = json.load(open(sys.argv[1]))
for app_name, base_name, measure, baseline, limit in (
        ("manual_app", "manual_baseline", "`install 0 --manual`, whole process", "`cp` + `java -version`", 1.6),
        ("automatic_app", "automatic_jvm_baseline", "`install 0` (automatic), whole process",
         "`cp` + `java -version` + the opener", 1.3),
        ("automatic_app", "automatic_baseline", "↳ `install 0` (automatic), against a baseline with no VM",
         "`cp` + starting the opener", None)):
    app, base = samples[app_name], samples[base_name]
    m, b = statistics.median(app), statistics.median(base)
    row(measure, f"{b:.0f} ms ({baseline})", f"{m:.0f} ms", spread(app), f"{m / b:.2f}x",
        f"≤ {limit}x" if limit else "", m / b <= limit if limit else None)
if "load" in samples:
    row("machine load during the install runs", median=f"{statistics.median(samples['load']):.1f}")
