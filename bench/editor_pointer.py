"""The editor's window while the pointer moves and clicks (run by
bench/editor_idle_cpu.sh under a private Xvfb of 3840 x 2160).

For each window size: the editor started, its window resized (1024 x 768) or
made fullscreen with F11 (3840 x 2160); the pointer moved over the icon grid
1,000 times a second for five seconds (XTest); the editor's user + system
CPU time over that span as a share of one core. Then, fullscreen: ten clicks
on empty grid cells, each timed from the press until the cell shows the
drawing colour in the window (read back from the X server every half
millisecond). Targets: at most 5 % of a core at 1024 x 768, at most 10 % at
3840 x 2160, a click shown within 16 ms.
"""
import ctypes
import os
import statistics
import subprocess
import sys
import time

pixellary = sys.argv[1]
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
Z_PIXMAP = 2

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
root = x11.XDefaultRootWindow(display)


def root_pixel(x, y):
    image = x11.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, Z_PIXMAP)
    if not image:
        return None
    pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XDestroyImage(image)
    return pixel


def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XFlush(display)


def button(press):
    xtst.XTestFakeButtonEvent(display, 1, 1 if press else 0, 0)
    x11.XFlush(display)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def geometry(wid):
    """The window's inside on the root: x, y, w, h."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], check=True,
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class Window:
    def __init__(self, x, y, w, h):
        pw, ph = (w, w * 3 // 4) if w * 3 <= h * 4 else (h * 4 // 3, h)
        self.x, self.y = x + (w - pw) // 2, y + (h - ph) // 2
        self.pw, self.ph = pw, ph

    def at(self, sx, sy):
        """The root pixel at the centre of screen pixel (sx, sy) of 640 x 480."""
        return (self.x + (2 * sx + 1) * self.pw // 1280, self.y + (2 * sy + 1) * self.ph // 960)


def start(size):
    process = subprocess.Popen([pixellary], stdout=subprocess.DEVNULL)
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                          str(process.pid)], check=True, capture_output=True,
                         text=True).stdout.split()[0]
    time.sleep(1.5)  # the window settles
    subprocess.run(["xdotool", "windowfocus", wid], check=False)
    if size == "fullscreen":
        subprocess.run(["xdotool", "key", "F11"], check=True)
    else:
        w, h = size
        subprocess.run(["xdotool", "windowsize", wid, str(w), str(h)], check=True)
    time.sleep(1.0)
    return process, wid


def stop(process, wid):
    subprocess.run(["xdotool", "windowfocus", wid], check=False)
    for key in ("q", "y", "Return"):
        subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(0.2)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()


# The 30 x 25 grid at (122, 5), cells of 11 x 10 screen pixels.
def cell(c, r):
    return 122 + (c - 1) * 11, 5 + (r - 1) * 10


def pointer_cpu(size):
    process, wid = start(size)
    x, y, w, h = geometry(wid)
    window = Window(x, y, w, h)
    moves, seconds = 0, 5.0
    began = time.monotonic()
    cpu_before = cpu_seconds(process.pid)
    next_at = began
    while time.monotonic() - began < seconds:
        # A slow sweep over the grid: a new screen pixel every few moves.
        i = moves % 2000
        sx = 130 + (i if i < 1000 else 2000 - i) * 320 // 1000
        sy = 20 + (moves // 2000 % 5) * 40
        move(*window.at(sx, sy))
        moves += 1
        next_at += 0.001
        delay = next_at - time.monotonic()
        if delay > 0:
            time.sleep(delay)
    elapsed = time.monotonic() - began
    share = (cpu_seconds(process.pid) - cpu_before) / elapsed
    return process, wid, window, share, moves / elapsed, (w, h)


def click_latency(window):
    latencies = []
    for n in range(10):
        cx, cy = cell(3 + 2 * n, 20)
        # The tip at the cell's lower right; the upper left stays clear of it.
        move(*window.at(cx + 8, cy + 7))
        time.sleep(0.2)
        probe = window.at(cx + 2, cy + 2)
        before = root_pixel(*probe)
        button(True)
        pressed = time.monotonic()
        shown = None
        while time.monotonic() - pressed < 1.0:
            if root_pixel(*probe) != before:
                shown = (time.monotonic() - pressed) * 1000
                break
            time.sleep(0.0005)
        button(False)
        time.sleep(0.1)
        latencies.append(shown if shown is not None else 1000.0)
    return latencies


results = []
for size, target in (((1024, 768), 0.05), ("fullscreen", 0.10)):
    process, wid, window, share, rate, shown_size = pointer_cpu(size)
    verdict = "" if share <= target else "  OVER TARGET"
    results.append(f"pointer moving at {rate:5.0f} moves/s, window {shown_size[0]} x "
                   f"{shown_size[1]}: {100 * share:5.2f} % of one core "
                   f"(target: at most {100 * target:.0f} %){verdict}")
    if size == "fullscreen":
        latencies = click_latency(window)
        median = statistics.median(latencies)
        verdict = "" if median <= 16 else "  OVER TARGET"
        results.append(f"click to cell shown, window {shown_size[0]} x {shown_size[1]}: median "
                       f"{median:5.1f} ms, max {max(latencies):5.1f} (target: within 16 ms)"
                       f"{verdict}")
    stop(process, wid)
print("\n".join(results))
