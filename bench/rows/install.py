"""Rows of bench/install.sh's measures (bench/rows/install.sh): each command-line install against its
baseline, median of the alternating runs, the spread of the app's runs and the ratio of the medians."""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from table import row, spread  # noqa: E402

samples = json.load(open(sys.argv[1]))
for kind, measure, baseline, limit in (
        ("manual", "`install 0 --manual`, whole process", "`cp` + `java -version`", 1.6),
        ("automatic", "`install 0` (automatic), whole process", "`cp` + starting the opener", 1.3)):
    app, base = samples[f"{kind}_app"], samples[f"{kind}_baseline"]
    m, b = statistics.median(app), statistics.median(base)
    row(measure, f"{b:.0f} ms ({baseline})", f"{m:.0f} ms", spread(app), f"{m / b:.2f}x", f"≤ {limit}x",
        m / b <= limit)
app, base = samples["automatic_app"], samples["automatic_jvm_baseline"]
m, b = statistics.median(app), statistics.median(base)
row("`install 0` (automatic), against a baseline with a VM", f"{b:.0f} ms (`cp` + `java -version` + the opener)",
    f"{m:.0f} ms", spread(app), f"{m / b:.2f}x")
