#!/usr/bin/env bash
# The headless demo as a user runs it: in a data folder of their choosing (kept, with the saved pack
# in it) or in a temporary one that it removes; the same seed tells the same session, another seed
# may not; the narration is all it prints, and the run's log goes to the log file.
#   tests/e2e/demo_session.sh PROGRAM
set -euo pipefail
app="${1:?usage: demo_session.sh PROGRAM}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Only the demo writes in here, so whatever is left behind is the demo's.
export TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state"
mkdir -p "$TMPDIR"

# Without the folder's name, two runs of one seed must tell the same story.
narration() { sed -e 's|in /.*|in FOLDER|' -e 's|^  /.*/downloads/|  DOWNLOADS/|' "$1"; }

"$app" --headless --demo --seed 5 --data "$work/mine" >"$work/a.txt" 2>"$work/a.err" || { cat "$work/a.txt" "$work/a.err"; fail "the demo with --data failed"; }
[ ! -s "$work/a.err" ] || { cat "$work/a.err"; fail "the demo printed to stderr"; }
grep -q "with seed 5, in $work/mine\$" "$work/a.txt" || { cat "$work/a.txt"; fail "the demo did not run in the --data folder"; }
ls "$work/mine/downloads/"*.mcpack >/dev/null 2>&1 || fail "no saved pack in the --data folder's downloads"
[ -f "$work/mine/prefs.json" ] || fail "no preferences in the --data folder"

"$app" --headless --demo --seed 5 >"$work/b.txt" 2>&1 || { cat "$work/b.txt"; fail "the demo in a temporary folder failed"; }
grep -q "(removed at the end)" "$work/b.txt" || fail "the demo does not say that its folder goes"
[ -z "$(ls -A "$TMPDIR")" ] || { ls -la "$TMPDIR"; fail "the demo left its temporary folder behind"; }
diff <(narration "$work/a.txt") <(narration "$work/b.txt") || fail "one seed told two stories"

# Whether an ad comes between pages is drawn from the seed: some seed among a few must differ.
differs=0
for seed in 1 2 3 4; do
  "$app" --headless --demo --seed "$seed" >"$work/s.txt" 2>&1 || { cat "$work/s.txt"; fail "the demo with seed $seed failed"; }
  if ! diff -q <(narration "$work/a.txt") <(narration "$work/s.txt") >/dev/null; then differs=1; fi
done
[ "$differs" = 1 ] || fail "seeds 1 to 5 all told the same story: --seed is not used"
[ -z "$(ls -A "$TMPDIR")" ] || fail "a demo left its temporary folder behind"

log="$XDG_STATE_HOME/addon-installer/addon-installer.log"
[ -f "$log" ] || fail "no log file at $log"
grep -q '^\[warning\] LOAD REWARDED$' "$log" || { cat "$log"; fail "the log file lacks the app's debug lines"; }
echo "demo: --data, --seed, the temporary folder and the log file as expected"
