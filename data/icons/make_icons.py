#!/usr/bin/env python3
"""The suite's icon, drawn with the editor itself.

Writes app16.play, app32.play and app48.play beside this file: pixellary-play
scripts that size the grid, paint a pencil over a sheet of squared paper cell
by cell and save it as APP16.ICS, APP32.ICS and APP48.ICS. With the path of a
pixellary-play program as argument it also replays them and puts the ICS
files here:

    data/icons/make_icons.py build/bin/pixellary-play

The positions are those of the editor's VGA screen (640 x 480, 16 colours).
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

MAX_X, MAX_Y = 639, 479
GRID_X, GRID_Y = 122, 5
START_W, START_H = 30, 25
COLORS_X, COLORS_Y = MAX_X - 60, 16  # COLORS panel; item of colour c at y + 16 c
SIZE_X, SIZE_Y = MAX_X - 125, 16  # SIZE panel: up, down, right, left, 15 apart

LIGHT_GREY, DARK_GREY, BROWN, YELLOW, WHITE = 7, 8, 6, 14, 15
LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA = 9, 10, 11, 12, 13


def round_half_away(v):
    return math.floor(v + 0.5) if v >= 0 else -math.floor(-v + 0.5)


def cell_size(m, n):
    return int(round_half_away((m // n) - round_half_away(m / n / 2) + 0.5))


def art(n):
    """The icon as rows of colour numbers: squared paper, a few painted
    squares, and a pencil from the top right down to its point at the bottom
    left, outlined in dark grey."""
    g = n // 4
    cells = [[WHITE] * n for _ in range(n)]
    painted = {(0, 0): LIGHT_RED, (1, 0): LIGHT_BLUE, (0, 1): LIGHT_GREEN,
               (3, 3): LIGHT_CYAN, (2, 3): LIGHT_MAGENTA, (3, 2): LIGHT_BLUE}
    for y in range(n):
        for x in range(n):
            if x in (0, n - 1) or y in (0, n - 1):
                cells[y][x] = DARK_GREY
            elif x % g == 0 or y % g == 0:
                cells[y][x] = LIGHT_GREY
            elif (x // g, y // g) in painted:
                cells[y][x] = painted[(x // g, y // g)]

    tip = (0.16 * n, 0.84 * n)
    end = (0.90 * n, 0.10 * n)
    ax, ay = end[0] - tip[0], end[1] - tip[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    half = max(1.5, 0.11 * n)

    def pencil(x, y):
        px, py = x + 0.5 - tip[0], y + 0.5 - tip[1]
        t = (px * ux + py * uy) / length
        d = px * -uy + py * ux
        if t < 0 or t > 1:
            return None
        cone = 0.22
        if t < cone:
            if abs(d) > half * t / cone:
                return None
            return DARK_GREY if t < cone * 0.45 else BROWN
        if abs(d) > half:
            return None
        if t > 0.86:
            return LIGHT_RED
        if t > 0.78:
            return LIGHT_GREY
        return BROWN if d > half * 0.35 else YELLOW

    shape = {}
    for y in range(n):
        for x in range(n):
            c = pencil(x, y)
            if c is not None:
                shape[(x, y)] = c
    for (x, y), c in shape.items():
        cells[y][x] = c
    for y in range(n):
        for x in range(n):
            if (x, y) in shape:
                continue
            if any((x + dx, y + dy) in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                cells[y][x] = DARK_GREY
    return cells


def click_colour(out, c):
    out.append(f"click {COLORS_X + 4} {COLORS_Y + 16 * c + 4}")


def size_grid(out, n):
    """From the editor's 30 x 25 to n x n: "+" and "-" change both sides by
    the size ratio, the SIZE arrows one side. The editor reads a ratio key
    before the click that uses it only when a few polls pass between them."""
    w, h = START_W, START_H
    up, down, right, left = (f"{SIZE_X + 4} {SIZE_Y + 15 * i + 4}" for i in range(4))
    while w != n or h != n:
        if w > n and h > n:
            r = min(9, w - n, h - n)
            out += [f"key {r}", "key -"]
            w, h = w - r, h - r
        elif w < n and h < n:
            r = min(9, n - w, n - h)
            out += [f"key {r}", "key +"]
            w, h = w + r, h + r
        elif w != n:
            r = min(9, abs(w - n))
            out += [f"key {r}", "wait 5", f"click {right if w < n else left}"]
            w += r if w < n else -r
        else:
            r = min(9, abs(h - n))
            out += [f"key {r}", "wait 5", f"click {down if h < n else up}"]
            h += r if h < n else -r


def script(n):
    cw, ch = cell_size(MAX_X, n), cell_size(MAX_Y, n)
    cells = art(n)
    out = [f"# APP{n}.ICS: the suite's icon, {n} x {n} cells (made by make_icons.py)"]
    size_grid(out, n)
    # The most common colour by Fill, then runs of the others along the rows.
    counts = {}
    for row in cells:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    ground = max(counts, key=counts.get)
    click_colour(out, ground)
    out.append("key f")
    for colour in sorted(counts):
        if colour == ground:
            continue
        click_colour(out, colour)
        for y, row in enumerate(cells):
            x = 0
            while x < n:
                if row[x] != colour:
                    x += 1
                    continue
                cy = GRID_Y + y * ch + ch // 2
                out.append(f"move {GRID_X + x * cw + cw // 2} {cy}")
                out.append("down left")
                while x + 1 < n and row[x + 1] == colour:
                    x += 1
                    out.append(f"move {GRID_X + x * cw + cw // 2} {cy}")
                out.append("up")
                x += 1
    out += ["shot painted.png", "key s", f"type APP{n}", "key enter",
            "type Pixellary", "key enter", "key q", "key y", "key enter"]
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n in (16, 32, 48):
        with open(os.path.join(here, f"app{n}.play"), "w", encoding="ascii") as f:
            f.write(script(n))
    if len(sys.argv) > 1:
        play = os.path.abspath(sys.argv[1])
        for n in (16, 32, 48):
            with tempfile.TemporaryDirectory() as work:
                subprocess.run([play, os.path.join(here, f"app{n}.play")], cwd=work,
                               check=True, stdout=subprocess.DEVNULL)
                shutil.copy(os.path.join(work, f"APP{n}.ICS"), here)


if __name__ == "__main__":
    main()
