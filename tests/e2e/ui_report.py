#!/usr/bin/env python3
"""Answers questions about the desktop window's UI report (ADDON_UI_REPORT) for the end-to-end tests.

  ui_report.py REPORT tap PATH     centre of the object, in window points, if a tap there reaches it
  ui_report.py REPORT active PATH  whether the object is active
  ui_report.py REPORT ad           the open full-screen ad's format, or "none"
  ui_report.py REPORT close        centre of the open ad's close button, once it is offered
  ui_report.py REPORT focus [PATH] the path of the object with the keyboard focus; with PATH,
                                   whether the focus is on that object
  ui_report.py REPORT review       while the rating card is shown: its focused control (stars,
                                   notNow, submit or none) and its rating, "FOCUS RATING"
  ui_report.py REPORT clicks FORMAT  the clicks the sandbox counted on the native ad or the banner

A PATH is matched as scenario files match it: the first name is a root, each later name an object
anywhere below the one before. Exit status 0 when the answer is yes (and printed), 1 otherwise, and
1 while the report is not there yet.
"""
import json
import sys


def matches(path, pattern):
    names = path.split("/")
    wanted = pattern.split("/")
    if not names or names[0] != wanted[0]:
        return False
    at = 1
    for name in wanted[1:]:
        while at < len(names) and names[at] != name:
            at += 1
        if at == len(names):
            return False
        at += 1
    return at == len(names)


def centre(rect):
    x, y, w, h = rect
    return f"{x + w // 2} {y + h // 2}"


def main():
    report_file, question = sys.argv[1], sys.argv[2]
    try:
        with open(report_file, encoding="utf-8") as f:
            report = json.load(f)
    except (OSError, ValueError):
        return 1
    if question in ("tap", "active"):
        found = [o for o in report["objects"] if matches(o["path"], sys.argv[3])]
        if question == "active":
            return 0 if found else 1
        tappable = [o for o in found if o["tappable"]]
        if len(tappable) != 1:
            return 1
        print(centre(tappable[0]["rect"]))
        return 0
    if question == "ad":
        print(report["ad"] or "none")
        return 0 if report["ad"] else 1
    if question == "close":
        if not report["ad"] or not report["adClose"]:
            return 1
        print(centre(report["adClose"]))
        return 0
    if question == "focus":
        focused = report.get("focus")
        if not focused:
            return 1
        if len(sys.argv) > 3:
            return 0 if matches(focused, sys.argv[3]) else 1
        print(focused)
        return 0
    if question == "review":
        if not report["review"]:
            return 1
        print(f"{report.get('reviewFocus') or 'none'} {report.get('reviewRating', 0)}")
        return 0
    if question == "clicks":
        print(report["clicks"][sys.argv[3]])
        return 0
    print(f"ui_report.py: unknown question {question!r}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
