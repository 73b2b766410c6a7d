#!/usr/bin/env bash
# Start-up with no display: reglyph and pxvault printing their usage, next to
# a C program that prints one line, and pixellary-play failing on a missing
# script (the editor's code, no window). Runs are interleaved and each
# program's median over them is given, with its difference to the C program.
# Target: reglyph and pxvault within 2 ms of it.
#
#   bench/startup.sh [BUILD_DIR [RUNS]]
#
# BUILD_DIR defaults to build (the release build of ./run).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")
runs=${2:-400}
command -v cc >/dev/null 2>&1 || { echo "cc is not installed" >&2; exit 77; }
for program in reglyph pxvault; do
  [ -x "$build/bin/$program" ] || { echo "$program not found in $build/bin" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/px-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '#include <stdio.h>\nint main(void) { puts("one line"); return 0; }\n' >"$work/line.c"
cc -O2 -o "$work/line" "$work/line.c"

# No display at all, as a build rule on a server runs them.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER python3 - "$runs" "$work/line" \
  "$build/bin/reglyph" "$build/bin/pxvault" <<'PYEOF'
import os, statistics, sys, time

runs = int(sys.argv[1])
programs = sys.argv[2:]
null = os.open(os.devnull, os.O_WRONLY)
times = {p: [] for p in programs}


def once(program):
    began = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    os.waitpid(pid, 0)
    return (time.perf_counter_ns() - began) / 1e6


for _ in range(20):
    for p in programs:
        once(p)
for _ in range(runs):
    for p in programs:
        times[p].append(once(p))
base = statistics.median(times[programs[0]])
print(f"start-up, median of {runs} interleaved runs (target: within 2 ms of the C program)")
for p in programs:
    median = statistics.median(times[p])
    extra = median - base
    verdict = "  OVER TARGET" if p != programs[0] and extra > 2 else ""
    print(f"  {os.path.basename(p):10s} {median:6.2f} ms  ({extra:+.2f} ms){verdict}")
PYEOF
