#!/usr/bin/env python3
"""Checks the bytes a sound device received against the offline render of the same module.

    xm-capture-check.py CAPTURE.raw RENDER.wav [--exact N] [--min-seconds S] [--tail BYTES]
    xm-capture-check.py CAPTURE.raw --silent [--min-seconds S]

The capture is cut into 4096-byte blocks (the device's slots of the looping buffer). Block i
must equal the render's block i, or a block an exact number of laps (16 blocks) earlier, which
the device played again because the output thread was late; or be torn: its front from an older
lap, the rest from a newer one. The last block may end in the silence the device adds when it
is stopped, and a device that ran dry may have inserted less than a block of silence anywhere
after the first N blocks. The first N blocks must be exactly in order. --min-seconds asks for at least that
much audio, and for the song to have got that far in it (an output thread that never rendered
again would leave the first 16 blocks looping); --tail says the capture may lack at most that many bytes of the
whole render (a play-once song). --silent: every byte is zero.
"""
import argparse
import re
import sys

BLOCK = 4096
LAP = 16
BYTES_PER_SECOND = 192000


def fail(message):
    print("capture check: " + message, file=sys.stderr)
    sys.exit(1)


def common_prefix(a, b):
    """Length of the longest common prefix of two byte strings, in whole 4-byte frames."""
    low, high = 0, min(len(a), len(b)) // 4
    while low < high:
        mid = (low + high + 1) // 2
        if a[: mid * 4] == b[: mid * 4]:
            low = mid
        else:
            high = mid - 1
    return low * 4


def common_suffix(a, b):
    n = min(len(a), len(b))
    return common_prefix(a[:n][::-1], b[:n][::-1])


def read_render(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[36:40] != b"data":
        fail(path + " is not the 44-byte-header WAV file xmrender writes")
    return data[44:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("capture")
    parser.add_argument("render", nargs="?")
    parser.add_argument("--exact", type=int, default=0)
    parser.add_argument("--min-seconds", type=float, default=0)
    parser.add_argument("--tail", type=int)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    capture = open(args.capture, "rb").read()
    seconds = len(capture) / BYTES_PER_SECOND
    if len(capture) < args.min_seconds * BYTES_PER_SECOND:
        fail("%.2f s captured, wanted at least %.2f s" % (seconds, args.min_seconds))
    if args.silent:
        if capture.count(0) != len(capture):
            fail("not silent: first non-zero byte at %d" % next(i for i, b in enumerate(capture) if b))
        print("capture check: %.2f s of silence" % seconds)
        return
    if args.render is None:
        fail("no render given")
    render = read_render(args.render)
    if args.tail is not None and len(capture) < len(render) - args.tail:
        fail("%d bytes captured of a render of %d: more than %d missing" % (len(capture), len(render), args.tail))

    def render_block(index, length):
        if index < 0 or (index + 1) * BLOCK > len(render):
            return None
        return render[index * BLOCK : index * BLOCK + length]

    def classify(i, got):
        """How block i of the device's stream matches the render: (kind, render index), or None."""
        if render_block(i, len(got)) == got:
            return "in order", i
        laps = [(m, render_block(i - LAP * m, len(got))) for m in range(1, i // LAP + 1)]
        laps = [(m, block) for m, block in laps if block is not None]
        same = [m for m, block in laps if block == got]
        if same:
            return "stale", i - LAP * min(same)
        current = render_block(i, len(got))
        if current is not None:
            laps.append((0, current))
        prefixes = {m: common_prefix(got, block) for m, block in laps}
        suffixes = {m: common_suffix(got, block) for m, block in laps}
        newer = [b for a in prefixes for b in suffixes if a > b and prefixes[a] + suffixes[b] >= len(got)]
        if newer:
            return "torn", i - LAP * min(newer)
        return None

    counts = {"in order": 0, "stale": 0, "torn": 0}
    gaps = []
    newest = -1  # the latest block of the render that reached the device
    shift = 0  # bytes of silence the device inserted so far
    i = 0
    while i * BLOCK + shift < len(capture):
        start = i * BLOCK + shift
        got = capture[start : start + BLOCK]
        last = start + BLOCK >= len(capture)
        if last and i >= args.exact:
            # Stopping the device fills the rest of its last period with silence.
            kept = len(got.rstrip(b"\0"))
            got = got[: kept + (-kept % 4)]
        found = classify(i, got)
        if found is None and i >= args.exact:
            # A device that ran dry inserts a stretch of silence (less than a block) and plays
            # on from where it was: take the silence out and look again.
            window = capture[start : start + 3 * BLOCK]
            for run in re.finditer(b"\0{64,}", window):
                if run.start() >= BLOCK or run.start() % 4:
                    continue
                for length in range(min(run.end() - run.start(), BLOCK - 4) // 4 * 4, 0, -4):
                    joined = window[: run.start()] + window[run.start() + length :]
                    found = classify(i, joined[: len(got)])
                    if found is not None:
                        gaps.append((start + run.start(), length))
                        shift += length
                        break
                if found is not None:
                    break
        if found is None:
            if i < args.exact:
                fail("block %d is not the render's block %d (the first %d must be in order)" % (i, i, args.exact))
            fail("block %d (byte %d) matches no block of the render at its index or whole laps before it"
                 % (i, start))
        counts[found[0]] += 1
        newest = max(newest, found[1])
        i += 1
    reached = (newest + 1) * BLOCK / BYTES_PER_SECOND
    print("capture check: %.2f s, %d blocks in order, %d a lap or more stale, %d torn; the song reached %.2f s"
          % (seconds, counts["in order"], counts["stale"], counts["torn"], reached))
    for at, length in gaps:
        print("capture check: the device inserted %d bytes of silence at byte %d" % (length, at))
    if reached < args.min_seconds:
        fail("the song reached only %.2f s of the render, wanted at least %.2f s" % (reached, args.min_seconds))

if __name__ == "__main__":
    main()
