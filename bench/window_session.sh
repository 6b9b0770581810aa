# Sourced by the benchmarks that start the desktop app: runs the calling script again on a display of
# its own (Xvfb), then gives it a scratch folder, $work, holding empty game/ and downloads/ folders.
# When the script ends, the app it started in the background ($pid) is stopped and $work removed.
if [ -z "${ADDON_BENCH_DISPLAY_READY:-}" ]; then
  export ADDON_BENCH_DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
mkdir -p "$work/game" "$work/downloads"
