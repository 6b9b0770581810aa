#!/usr/bin/env bash
# Start-up, frame pacing and memory of the desktop app under Xvfb, measured from outside:
#   - start-up: process start to the first presented frame, against bench/minimal_sdl (a window of
#     the same size and one frame), the median of RUNS runs of each, taken in turns;
#   - the embedded JVM: the longest gap between turns of the app's frame loop in its first 3 s (less
#     any time the loop slept with nothing to do), when the game plugin's bridge (and with it the
#     JVM) comes into use, against the display's period;
#   - memory: the app's resident size on the main menu, against the bare SDL2 window of the same size
#     (bench/minimal_sdl --stay), each read 2 s after its window is up, in turns, with the last run's
#     share of each kind of mapping (the VM, the graphics driver, the C heap...); and after an
#     automatic install.
# Frames are timed by bench/present_probe (preloaded; it notes presents and frame-loop turns).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build/release, 15 runs)
#
# Prints one "name value unit" line per measure; bench/run.sh turns them into the table.
set -euo pipefail

build="$(cd "${1:-build/release}" && pwd)"
runs="${2:-15}"
app="$build/addon-installer"
minimal="$build/bench/minimal_sdl"
probe="$build/bench/libpresent_probe.so"
query="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/ui_report.py"
for file in "$app" "$minimal" "$probe"; do
  [ -e "$file" ] || { echo "startup.sh: $file is missing; build the release preset first" >&2; exit 1; }
done
# shellcheck source=bench/window_session.sh
source "$(dirname "$0")/window_session.sh"
# One data folder for every run, as a user's starts share theirs: only the first run starts empty.
app_args=(--data "$work/data" --game-dir "$work/game" --downloads "$work/downloads")

# Start-up, and the frame gaps of one longer run, timed in Python on the same monotonic clock the
# probe writes.
python3 - "$runs" "$probe" "$work" "$minimal" "$app" "${app_args[@]}" <<'EOF'
import os, statistics, subprocess, sys, time

runs, probe, work, minimal, app, *app_args = sys.argv[1:]
runs = int(runs)

def events(argv, frames, timeout):
    """Runs argv until it has presented `frames` frames: its start, presents and frame-loop turns."""
    log = os.path.join(work, "frames.log")
    env = dict(os.environ, LD_PRELOAD=probe, ADDON_PRESENT_LOG=log, ADDON_PRESENT_EXIT_AFTER=str(frames))
    start = time.monotonic_ns()
    try:
        subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        pass
    presents, loops, cpu, waits = [], [], [], []
    with open(log) as f:
        for line in f:
            kind, stamp, used = line.split()
            if kind == "present":
                presents.append(int(stamp))
                cpu.append(int(used))
            elif kind == "loop":
                loops.append(int(stamp))
            elif kind == "wait":
                waits.append([int(stamp), None])
            elif kind == "woke" and waits:
                waits[-1][1] = int(stamp)
    if not presents:
        sys.exit(f"startup.sh: {argv[0]} presented no frame")
    events.cpu_to_first = cpu[0] / 1e6
    events.waits = [(a, b) for a, b in waits if b is not None]
    return start, presents, loops

minimal_ms, app_ms, minimal_cpu, app_cpu = [], [], [], []
events([app, *app_args], 1, 60)  # the first start, which also makes the data folder
for _ in range(runs):
    start, presents, _ = events([minimal], 1, 30)
    minimal_ms.append((presents[0] - start) / 1e6)
    minimal_cpu.append(events.cpu_to_first)
    start, presents, _ = events([app, *app_args], 1, 60)
    app_ms.append((presents[0] - start) / 1e6)
    app_cpu.append(events.cpu_to_first)
m, a = statistics.median(minimal_ms), statistics.median(app_ms)
print(f"startup_minimal_sdl {m:.1f} ms")
print(f"startup_app {a:.1f} ms")
print(f"startup_ratio {a / m:.2f} x")
# The processor time both used until their first frame: a loaded machine stretches the wall-clock
# times, and so flattens their ratio, far more than it changes these.
mc, ac = statistics.median(minimal_cpu), statistics.median(app_cpu)
print(f"startup_cpu_minimal_sdl {mc:.1f} ms")
print(f"startup_cpu_app {ac:.1f} ms")
print(f"startup_load {os.getloadavg()[0]:.1f} x")
# The runs themselves, for the spread: "name ms,ms,..." lines.
print(f"startup_minimal_sdl_runs {','.join(f'{v:.1f}' for v in minimal_ms)} ms")
print(f"startup_app_runs {','.join(f'{v:.1f}' for v in app_ms)} ms")

# The first 3 s of frame-loop turns (the app presents only frames that changed): the bridge, and
# with it the JVM, comes 0.5 s in. A loop with nothing to do sleeps in SDL_WaitEventTimeout until
# its next timed work or an event: a gap counts without that sleep, which holds no frame up, and
# the frame period is the median of the gaps with none.
start, presents, loops = events([app, *app_args], 10**9, 3)
loops = [t for t in loops if t >= presents[0]]
def asleep(a, b):
    return sum(max(0, min(b, w1) - max(a, w0)) for w0, w1 in events.waits)
spans = [(a, b, asleep(a, b)) for a, b in zip(loops, loops[1:])]
gaps = [(b - a - slept) / 1e6 for a, b, slept in spans]
period = statistics.median([(b - a) / 1e6 for a, b, slept in spans if slept == 0] or gaps)
worst = max(gaps)
at = (loops[gaps.index(worst)] - presents[0]) / 1e9
print(f"frame_period {period:.1f} ms")
print(f"longest_frame_gap {worst:.1f} ms")
print(f"longest_frame_gap_at {at:.2f} s")
# The longest gap from 0.3 s to 0.9 s after the first frame is the bridge's cost.
near = [g for g, t in zip(gaps, loops) if 0.3e9 <= t - presents[0] <= 0.9e9]
print(f"bridge_frame_gap {max(near):.1f} ms")
EOF

# Memory: the bare window and the app on its main menu, in turns; the last app run then walks an
# automatic install through the window.
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
# The resident size of each kind of mapping, in MiB, as "rss_PREFIX_KIND value MiB" lines: where the
# difference between the two programs lies.
rss_parts() {
  python3 - "$1" "/proc/$pid/smaps" <<'PARTS'
import re, sys
prefix, smaps = sys.argv[1:]
kinds = [  # the first pattern that matches a mapping's name names its kind
    ("vm_library", r"/libjvm\.so$"),
    ("class_archive", r"\.jsa$"),
    ("vm_other", r"/jvm/|/lib/modules$"),
    ("graphics_driver", r"libLLVM|_dri\.so$|libgallium|libGL|libglapi|libEGL|libgbm|libdrm|mesa_shader_cache"),
    ("tls_network", r"lib(curl|ssl|crypto|gnutls|nettle|hogweed|p11-kit|tasn1|krb5|k5crypto|gssapi|ldap|lber|"
                    r"ssh|nghttp|rtmp|psl|idn2|sasl|brotli|gmp|unistring|keyutils|com_err|resolv)"),
    ("text", r"lib(freetype|harfbuzz|fontconfig|SDL2_ttf|graphite|glib|gobject|pcre)|\.ttf$|fontconfig/"),
    ("program", r"/addon-installer$|/minimal_sdl$"),
    ("c_heap", r"^\[heap\]$"),
    ("anonymous", r"^$|^\[(stack|anon)"),
    ("other_files", r""),
]
sizes = {kind: 0 for kind, _ in kinds}
name = None
for line in open(smaps):
    if re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
        fields = line.split(None, 5)
        name = fields[5].strip() if len(fields) > 5 else ""
    elif line.startswith("Rss:"):
        kind = next(k for k, pattern in kinds if re.search(pattern, name))
        sizes[kind] += int(line.split()[1])
for kind, _ in kinds:
    print(f"rss_{prefix}_{kind} {sizes[kind] / 1024:.1f} MiB")
PARTS
}
memory_runs="${ADDON_BENCH_MEMORY_RUNS:-5}"
bare_rss=()
menu_rss=()
for ((turn = 1; turn <= memory_runs; turn++)); do
  "$minimal" --stay >/dev/null 2>&1 &
  pid=$!
  timeout 30 xdotool search --sync --name '^minimal$' >/dev/null
  sleep 2
  bare_rss+=("$(rss)")
  [ "$turn" -eq "$memory_runs" ] && rss_parts bare_window >"$work/parts_bare.txt"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -f "$work/report.json"
  ADDON_UI_REPORT="$work/report.json" "$app" "${app_args[@]}" >"$work/app.log" 2>&1 &
  pid=$!
  deadline=$((SECONDS + 60))
  until python3 "$query" "$work/report.json" active MainMenu/toModsButton 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "startup.sh: the main menu never came up" >&2; exit 1; }
    sleep 0.1
  done
  sleep 2
  menu_rss+=("$(rss)")
  [ "$turn" -eq "$memory_runs" ] && { rss_parts main_menu >"$work/parts_menu.txt"; break; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "rss_bare_window $(median "${bare_rss[@]}") MiB"
echo "rss_main_menu $(median "${menu_rss[@]}") MiB"
echo "rss_bare_window_runs $(IFS=,; echo "${bare_rss[*]}") MiB"
echo "rss_main_menu_runs $(IFS=,; echo "${menu_rss[*]}") MiB"
cat "$work/parts_bare.txt" "$work/parts_menu.txt"
echo "rss_load $(cut -d' ' -f1 /proc/loadavg) x"
window="$(timeout 30 xdotool search --sync --name 'Add-on Installer' | head -n 1)"
click() { xdotool mousemove --window "$window" --sync "$1" "$2" click 1; }
close_ad() {
  local at
  if at="$(python3 "$query" "$work/report.json" close)"; then
    # shellcheck disable=SC2086
    click $at
    sleep 0.5
    return 0
  fi
  return 1
}
tap() {
  local at deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    close_ad && continue
    if at="$(python3 "$query" "$work/report.json" tap "$1")"; then
      # shellcheck disable=SC2086
      click $at
      sleep 0.5
      return 0
    fi
    sleep 0.2
  done
  echo "startup.sh: $1 never became tappable" >&2
  exit 1
}
wait_active() {
  local deadline=$((SECONDS + 60))
  until python3 "$query" "$work/report.json" active "$1"; do
    close_ad || true
    [ "$SECONDS" -lt "$deadline" ] || { echo "startup.sh: $1 never became active" >&2; exit 1; }
    sleep 0.2
  done
}
tap MainMenu/toModsButton
tap ModSelectionScreen/ModItem0
tap AppDescriptionScreen0/installButton
tap WatchAdScreen/yesButton
tap InstallScreen/installModButton
wait_active InstallScreenResult/backToModsButton
sleep 2
[ -n "$(ls -A "$work/data/addons" 2>/dev/null)" ] || { echo "startup.sh: nothing was staged" >&2; exit 1; }
echo "rss_after_install $(rss) MiB"
