#!/usr/bin/env python3
"""Looks at a screenshot read as raw 8-bit RGB (convert PNG -depth 8 rgb:FILE), WIDTH x HEIGHT,
inside the rectangle LEFT TOP W H of it:
  dpi-pixels.py squares RAW WIDTH HEIGHT FACTOR LEFT TOP W H
      every FACTOR x FACTOR square from the rectangle's corner on is of one colour: prints how
      many colours the squares have, or the first square that is not and exits 1
  dpi-pixels.py palette RAW WIDTH HEIGHT LEFT TOP W H ART
      every pixel is a colour of the text picture ART's palette (nothing blended): exits 1 with
      the first one that is not
  dpi-pixels.py ink RAW WIDTH HEIGHT LEFT TOP W H
      prints how many rows hold a dark pixel (text's ink on a light ground)"""
import sys


def reader(path, width, height):
    data = open(path, "rb").read()
    if len(data) != width * height * 3:
        sys.exit(f"{path}: {len(data)} bytes, not {width} x {height} x 3")
    return lambda x, y: data[3 * (y * width + x):3 * (y * width + x) + 3]


def squares(at, factor, left, top, w, h):
    if w % factor or h % factor:
        sys.exit(f"{w} x {h} is not made of {factor} x {factor} squares")
    colours = set()
    for y0 in range(top, top + h, factor):
        for x0 in range(left, left + w, factor):
            colour = at(x0, y0)
            for y in range(y0, y0 + factor):
                for x in range(x0, x0 + factor):
                    if at(x, y) != colour:
                        print(f"the square at {x0},{y0} holds {colour.hex()} and {at(x, y).hex()} at {x},{y}")
                        return 1
            colours.add(colour)
    print(f"colours {len(colours)}")
    return 0


def palette(at, left, top, w, h, art):
    own, listing = set(), False
    for line in open(art, encoding="utf-8"):
        words = line.split()
        if words == ["palette"]:
            listing = True
        elif words == ["pixels"]:
            break
        elif listing and len(words) == 2:
            own.add(bytes.fromhex(words[1]))
    for y in range(top, top + h):
        for x in range(left, left + w):
            if at(x, y) not in own:
                print(f"{at(x, y).hex()} at {x},{y} is none of the {len(own)} colours of {art}")
                return 1
    return 0


def ink(at, left, top, w, h):
    print(sum(1 for y in range(top, top + h) if any(sum(at(x, y)) < 300 for x in range(left, left + w))))
    return 0


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    width, height = int(sys.argv[3]), int(sys.argv[4])
    at = reader(path, width, height)
    if command == "squares":
        sys.exit(squares(at, *[int(n) for n in sys.argv[5:10]]))
    if command == "palette":
        sys.exit(palette(at, *[int(n) for n in sys.argv[5:9]], sys.argv[9]))
    sys.exit(ink(at, *[int(n) for n in sys.argv[5:9]]))
