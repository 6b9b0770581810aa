"""The table that bench/run.sh prints and docs/performance.md keeps: one row per measure with its
baseline, the median, the spread of the runs, the ratio to the baseline, the limit and whether it
holds. Every group of rows (bench/rows/*) formats its rows through here, so the table has one shape.

    python3 bench/table.py header      prints the table's head
"""
import statistics
import sys

HEADER = ("| measure | baseline | median | spread | ratio | limit | holds |\n"
          "|---|---|---|---|---|---|---|")


def fmt_ns(value_ns):
    """A duration in nanoseconds, in the largest unit that keeps it at 1 or more."""
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value_ns >= scale:
            return f"{value_ns / scale:.3g} {unit}"
    return f"{value_ns:.3g} ns"


def spread(samples):
    """Where the runs fell around their median: lowest and highest, in percent of it."""
    if len(samples) < 2:
        return ""
    m = statistics.median(samples)
    if m == 0:
        return ""
    lo, hi = min(samples) / m - 1, max(samples) / m - 1
    return f"{lo * 100:+.0f}% / {hi * 100:+.0f}% (n={len(samples)})"


def read_measures(path):
    """A measure file of lines "NAME VALUE UNIT": the single values by name, and the repetitions of
    the NAME_runs lines (comma-separated) under NAME."""
    values, runs = {}, {}
    for line in open(path):
        name, value, _unit = line.split()
        if name.endswith("_runs"):
            runs[name[:-len("_runs")]] = [float(v) for v in value.split(",")]
        else:
            values[name] = float(value)
    return values, runs


def row(measure, baseline="", median="", spread_text="", ratio="", limit="", holds=None):
    """Prints one row; holds is True, False or None (no limit)."""
    verdict = "" if holds is None else "yes" if holds else "**no**"
    cells = (measure, baseline, median, spread_text, ratio, limit, verdict)
    print("| " + " | ".join(str(c) for c in cells) + " |")


if __name__ == "__main__":
    if sys.argv[1:] == ["header"]:
        print(HEADER)
    else:
        sys.exit("usage: table.py header")
