#!/usr/bin/env bash
# pixellary in a window under a private Xvfb: how soon its first frame is up,
# and how much of one core it takes while it sits idle.
#
#   bench/editor_idle_cpu.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build (the release build of ./run); its bin/pixellary
# is run. Best on a release build.
#
# First frame: from just before the process is started until its window is
# mapped, and until the window shows the finished editor screen (the blue
# drawing colour swatch and the white block of the last COLORS item, read
# back from the X server a pixel at a time every millisecond). Five starts;
# each ends through the editor's own Quit (q, y, Enter) with exit code 0.
# Idle: after the first start, the editor left alone for five seconds; its
# user + system CPU time over that span (/proc/PID/stat), as a share of one
# core. Targets: first frame within 150 ms, idle under 2 % of a core.
# Then, under a second Xvfb of 3840 x 2160, the CPU share while the pointer
# moves and the time a click takes to show (bench/editor_pointer.py).
set -euo pipefail

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 77; }
done
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")
pixellary=$build/bin/pixellary
[ -x "$pixellary" ] || { echo "pixellary not found at $pixellary (build it, or name the build)" >&2; exit 1; }
if [ -z "${PX_IN_XVFB:-}" ]; then
  PX_IN_XVFB=1 "$top/tools/xvfb-run.sh" -s 1280x1024x24 bash "${BASH_SOURCE[0]}" "$build" || exit
  exec "$top/tools/xvfb-run.sh" -w -s 3840x2160x24 python3 "$top/bench/editor_pointer.py" "$build/bin/pixellary"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/px-editor-idle.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
unset SDL_VIDEODRIVER

python3 - "$pixellary" <<'EOF'
import ctypes, os, statistics, subprocess, sys, time

pixellary = sys.argv[1]
starts = 5
idle_s = 5.0

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                   ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(WindowAttributes)]
IS_VIEWABLE = 2
Z_PIXMAP = 2
XA_CARDINAL = 6

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
# A window that goes away between the listing and the look at it (SDL's own
# helper windows, an editor that just quit) is no error worth stopping for.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda _display, _event: 0)
x11.XSetErrorHandler.argtypes = [ErrorHandler]
x11.XSetErrorHandler(ignore_errors)
root = x11.XDefaultRootWindow(display)
net_wm_pid = x11.XInternAtom(display, b"_NET_WM_PID", 0)


def pid_of(window):
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, net_wm_pid, 0, 1, 0, XA_CARDINAL, ctypes.byref(kind),
                              ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data.value:
        return None
    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
    x11.XFree(data)
    return pid


def mapped_window(pid):
    """The viewable top-level window of the process, with its attributes."""
    root_back, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_back), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        window = children[i]
        if pid_of(window) != pid:
            continue
        attributes = WindowAttributes()
        if x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) and \
                attributes.map_state == IS_VIEWABLE:
            found = (window, attributes)
            break
    if children:
        x11.XFree(children)
    return found


def window_pixel(window, x, y):
    image = x11.XGetImage(display, window, x, y, 1, 1, 0xFFFFFFFF, Z_PIXMAP)
    if not image:
        return None
    pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XDestroyImage(image)
    return pixel


def picture_point(attributes, x, y):
    """The window pixel at the centre of screen pixel (x, y) of the 640 x 480
    screen, shown as the largest centred 4:3 picture."""
    w, h = attributes.width, attributes.height
    pw, ph = (w, w * 3 // 4) if w * 3 <= h * 4 else (h * 4 // 3, h)
    return ((w - pw) // 2 + (2 * x + 1) * pw // 1280, (h - ph) // 2 + (2 * y + 1) * ph // 960)


def screen_done(window, attributes):
    # The swatch (15, 108)-(93, 126) in colour 1 is drawn with the readouts;
    # the COLORS item of colour 15, a white block from (582, 258), is the
    # last thing DrawScreen draws.
    return window_pixel(window, *picture_point(attributes, 54, 117)) == 0x0000AA and \
        window_pixel(window, *picture_point(attributes, 585, 262)) == 0xFFFFFF


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def quit_editor(process, window):
    subprocess.run(["xdotool", "windowfocus", str(window)], check=False)
    for key in ("q", "y", "Return"):
        subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(0.2)
    try:
        code = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit("pixellary did not end after q, y, Enter")
    if code != 0:
        sys.exit(f"pixellary ended with exit code {code}")


def start():
    """Starts the editor; returns it, its window, and the milliseconds until
    that window was first seen mapped and until it showed the screen. SDL may
    replace its first window when it sets up the renderer, so the window is
    looked up afresh at every poll."""
    began = time.monotonic()
    process = subprocess.Popen([pixellary], stdout=subprocess.DEVNULL)
    first_seen = {}
    while True:
        now = time.monotonic()
        if process.poll() is not None:
            sys.exit(f"pixellary ended at start with exit code {process.returncode}")
        if now - began > 20:
            process.kill()
            sys.exit("the editor screen never appeared")
        found = mapped_window(process.pid)
        if found is not None:
            window, attributes = found
            first_seen.setdefault(window, now)
            if screen_done(window, attributes):
                break
        time.sleep(0.001)
    drawn_ms = (time.monotonic() - began) * 1000
    return process, window, (first_seen[window] - began) * 1000, drawn_ms


mapped, drawn = [], []
for run in range(starts):
    process, window, mapped_ms, drawn_ms = start()
    mapped.append(mapped_ms)
    drawn.append(drawn_ms)
    if run == 0:
        time.sleep(0.5)
        cpu_before, at_before = cpu_seconds(process.pid), time.monotonic()
        time.sleep(idle_s)
        cpu_after, at_after = cpu_seconds(process.pid), time.monotonic()
        idle_share = (cpu_after - cpu_before) / (at_after - at_before)
    quit_editor(process, window)


def summary(values, target_ms=None):
    median = statistics.median(values)
    verdict = "" if target_ms is None or median <= target_ms else "  OVER TARGET"
    return f"median {median:6.1f} ms, min {min(values):6.1f}, max {max(values):6.1f}{verdict}"


print(f"first frame over {starts} starts (target: drawn within 150 ms)")
print(f"  window mapped:  {summary(mapped)}")
print(f"  screen drawn:   {summary(drawn, 150)}")
verdict = "" if idle_share < 0.02 else "  OVER TARGET"
print(f"idle CPU over {idle_s:.0f} s: {100 * idle_share:.2f} % of one core "
      f"(target: under 2 %){verdict}")
EOF
