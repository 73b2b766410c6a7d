"""Writes a corpus of varied ICS icons for the PNG size benchmark:
   python3 bench/icon_corpus.py DIR [COUNT]

COUNT (default 200) icons, I000.ICS ..., of five kinds in turn, each 2 to 50
cells wide and high, from a fixed seed so every run gets the same corpus:
random cells, one flat colour, two colours in blocks, all 16 colours in
stripes, and gradients (colour numbers rising across or down).

ICS layout: width, height (int16 LE); description (length byte, 25
characters); 50 x 50 colour numbers, column by column.
"""
import os
import random
import struct
import sys

KINDS = ("random", "flat", "two", "sixteen", "gradient")


def cells_of(kind, w, h, rng):
    if kind == "random":
        return lambda c, r: rng.randrange(16)
    if kind == "flat":
        colour = rng.randrange(16)
        return lambda c, r: colour
    if kind == "two":
        a, b = rng.sample(range(16), 2)
        block = rng.randrange(1, 6)
        return lambda c, r: a if (c // block + r // block) % 2 == 0 else b
    if kind == "sixteen":
        return lambda c, r: (c + 3 * r) % 16
    across = rng.random() < 0.5
    return lambda c, r: (c * 16 // w) if across else (r * 16 // h)


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    os.makedirs(out, exist_ok=True)
    rng = random.Random(2026)
    for i in range(count):
        kind = KINDS[i % len(KINDS)]
        w, h = rng.randrange(2, 51), rng.randrange(2, 51)
        colour = cells_of(kind, w, h, rng)
        grid = bytearray(2500)
        for c in range(w):
            for r in range(h):
                grid[c * 50 + r] = colour(c, r)
        description = kind.encode()
        head = struct.pack("<hhB", w, h, len(description)) + description.ljust(25, b" ")
        with open(os.path.join(out, "I%03d.ICS" % i), "wb") as f:
            f.write(head + bytes(grid))


main()
