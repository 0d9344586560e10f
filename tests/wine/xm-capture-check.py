#!/usr/bin/env python3
"""Checks the bytes a sound device received against the offline render of the same module.

    xm-capture-check.py CAPTURE.raw RENDER.wav [--min-seconds S] [--tail BYTES]
    xm-capture-check.py CAPTURE.raw --silent [--min-seconds S]

What the device may have received. The player loops one buffer of 16 slots of 4096 bytes and
renders the song into it in order, render block n into slot n mod 16 once the device has left
that slot. The device reads the buffer as one stream: its block i comes from slot i mod 16, in
one or more pieces read at different times, while the output thread may be late or be writing
that very slot. So each 2-byte sample at offset o of stream block i is sample o of a render
block n with
  - n = i - 16 m, m >= 0: the slot's lap or an older one, never a later one, since the thread
    renders n only after the device's position has entered block n - 15, and the device reads
    the buffer ahead of the position it reports;
  - n >= newest - 16, newest being the latest render block seen before: once block newest has
    begun, every slot holds a block at most one lap older.
The device may also run dry. Then either it inserts silence (whole zero frames) and the stream
goes on where it was, or it loses a piece of at most 20480 bytes (what it holds in flight between
the buffer and the capture) and the stream goes on after it; either way the later blocks start
at another byte offset of the capture. At the end the capture lacks what was in flight, and may
hold less than a block of added silence. Nothing else may appear: a sample that is neither such
silence nor the render at its place fails.

--min-seconds asks for at least that much audio, and for the song to have got that far in it
(an output thread that never rendered again would leave the first 16 blocks looping); --tail
says the stream may end at most that many bytes before the end of the render (a play-once
song). --silent: every byte is zero.
"""
import argparse
import sys

BLOCK = 4096
LAP = 16
SAMPLE = 2
FRAME = 4
BYTES_PER_SECOND = 192000
IN_FLIGHT = 20480  # the most a device loses at once, as at its reset
END_SILENCE = BLOCK  # a stopped device adds less silence than this
RESUME = 256  # bytes of stream that must follow a gap for the stream to count as found there
ZERO = bytes(FRAME)


class CaptureError(Exception):
    pass


def common_prefix(a, b, unit):
    """Length of the longest common prefix of two byte strings, in whole units."""
    low, high = 0, min(len(a), len(b)) // unit
    while low < high:
        mid = (low + high + 1) // 2
        if a[: mid * unit] == b[: mid * unit]:
            low = mid
        else:
            high = mid - 1
    return low * unit


class Walk:
    """The capture read as the device's stream: pieces of the render's laps, and gaps."""

    def __init__(self, capture, render):
        self.capture = capture
        self.render = render
        self.newest = -1  # the latest render block seen so far
        self.laps_seen = {}  # stream block -> render blocks its pieces came from
        self.silence = []  # (capture byte, bytes of silence inserted)
        self.lost = []  # (capture byte, bytes of stream lost)

    def laps(self, s):
        """Render blocks that stream byte s may come from, oldest first."""
        i, o = divmod(s, BLOCK)
        low = max(0, self.newest - LAP)
        first = i - (i - low) // LAP * LAP if i >= low else i + LAP
        return [n for n in range(first, i + 1, LAP) if n * BLOCK + o < len(self.render)]

    def piece(self, c, s):
        """The longest run of the capture from c that is the stream from s, up to the stream
        block's end: (bytes, render block), the oldest block of the longest."""
        o = s % BLOCK
        got = self.capture[c : c + BLOCK - o]
        best, lap = 0, None
        for n in self.laps(s):
            length = common_prefix(got, self.render[n * BLOCK + o : (n + 1) * BLOCK], SAMPLE)
            if length > best:
                best, lap = length, n
        return best, lap

    def stream_zero(self, s):
        """Whether the frame at stream byte s may be silence of the render."""
        o = s % BLOCK
        return any(self.render[n * BLOCK + o : n * BLOCK + o + FRAME] == ZERO for n in self.laps(s))

    def resumes(self, c, s):
        """Whether the capture from c goes on as the stream from s for RESUME bytes (or to its end)."""
        end = min(len(self.capture), c + RESUME)
        newest = self.newest
        try:
            while c < end:
                length, n = self.piece(c, s)
                if not length:
                    return False
                self.newest = max(self.newest, n)
                c += length
                s += length
            return True
        finally:
            self.newest = newest

    def take(self, s, n):
        self.laps_seen.setdefault(s // BLOCK, set()).add(n)
        self.newest = max(self.newest, n)

    def run(self):
        capture = self.capture
        if len(capture) % FRAME:
            raise CaptureError("%d bytes captured: not whole frames" % len(capture))
        c = s = 0
        floor = 0  # where the last gap ended: a run of silence is not looked at before it
        while c < len(capture):
            length, n = self.piece(c, s)
            if length:
                self.take(s, n)
                c += length
                s += length
                continue
            # A gap: the device inserted silence or lost a piece. Silence the stream itself has
            # just before or after it looks the same, so take the whole run of zero frames
            # around c, from the stream byte where it began.
            c -= s % FRAME
            s -= s % FRAME
            c0 = c
            while c0 > floor and capture[c0 - FRAME : c0] == ZERO:
                c0 -= FRAME
            s0 = s - (c - c0)
            c1 = c
            while c1 < len(capture) and capture[c1 : c1 + FRAME] == ZERO:
                c1 += FRAME
            zeros = c1 - c0
            if c1 == len(capture):
                own = 0
                while own < zeros and self.stream_zero(s0 + own):
                    own += FRAME
                if zeros - own >= END_SILENCE:
                    raise CaptureError("the capture ends in %d bytes of silence from byte %d, not all of it the"
                                       " render's: a device that stops adds less than %d" % (zeros, c0, END_SILENCE))
                if zeros > own:
                    self.silence.append((c0 + own, zeros - own))
                s = s0 + own
                break
            found = self.resume(c0, s0, c1, zeros)
            if found is None:
                i, o = divmod(s, BLOCK)
                raise CaptureError(
                    "byte %d of the capture (block %d of the stream, byte %d in it) is neither the render there"
                    " (block %d or whole laps before it, back to block %d) nor silence or a lost piece of at most"
                    " %d bytes after which the stream goes on" % (c, i, o, i, max(0, self.newest - LAP), IN_FLIGHT))
            s, inserted, lost = found
            if inserted:
                self.silence.append((c0, inserted))
            if lost:
                self.lost.append((c0 + zeros - inserted, lost))
            c = floor = c1
        return s

    def resume(self, c0, s0, c1, zeros):
        """Where the stream goes on after a gap: the capture holds zeros from c0 to c1, the stream
        was at s0 at c0. Returns (stream byte at c1, bytes of silence inserted, bytes lost)."""
        ahead = 0  # stream silence from s0 on
        while ahead < zeros and self.stream_zero(s0 + ahead):
            ahead += FRAME
        first = self.capture[c1 : c1 + FRAME]
        for s1 in range(s0, s0 + zeros + IN_FLIGHT + FRAME, FRAME):
            o = s1 % BLOCK
            if all(self.render[n * BLOCK + o : n * BLOCK + o + FRAME] != first for n in self.laps(s1)):
                continue
            if not self.resumes(c1, s1):
                continue
            # The zeros are the stream's own silence after s0 and before s1, and inserted silence.
            behind = 0
            while behind < zeros - ahead and s1 - behind > s0 and self.stream_zero(s1 - behind - FRAME):
                behind += FRAME
            own = min(zeros, ahead + behind, s1 - s0)
            inserted, lost = zeros - own, s1 - s0 - own
            if lost <= IN_FLIGHT and not (inserted and lost):
                return s1, inserted, lost
        return None


def check_capture(capture, render, min_seconds=0, tail=None):
    """Raises CaptureError when the capture is not what a device may receive of the render;
    returns the report's lines otherwise."""
    seconds = len(capture) / BYTES_PER_SECOND
    if len(capture) < min_seconds * BYTES_PER_SECOND:
        raise CaptureError("%.2f s captured, wanted at least %.2f s" % (seconds, min_seconds))
    walk = Walk(capture, render)
    stream_end = walk.run()
    counts = {"in order": 0, "stale": 0, "torn": 0}
    for i, laps in walk.laps_seen.items():
        counts["torn" if len(laps) > 1 else "in order" if i in laps else "stale"] += 1
    reached = (walk.newest + 1) * BLOCK / BYTES_PER_SECOND
    report = ["%.2f s, stream blocks: %d in order, %d a lap or more stale, %d torn; the song reached %.2f s"
              % (seconds, counts["in order"], counts["stale"], counts["torn"], reached)]
    report += ["the device inserted %d bytes of silence at byte %d" % (length, at) for at, length in walk.silence]
    report += ["the device lost %d bytes of the stream at byte %d" % (length, at) for at, length in walk.lost]
    if reached < min_seconds:
        raise CaptureError("the song reached only %.2f s of the render, wanted at least %.2f s" % (reached, min_seconds))
    if tail is not None and stream_end < len(render) - tail:
        raise CaptureError("the stream ends %d bytes before the render's end (%d): more than %d"
                           % (len(render) - stream_end, len(render), tail))
    return report


def read_render(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[36:40] != b"data":
        raise CaptureError(path + " is not the 44-byte-header WAV file xmrender writes")
    return data[44:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("capture")
    parser.add_argument("render", nargs="?")
    parser.add_argument("--min-seconds", type=float, default=0)
    parser.add_argument("--tail", type=int)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()
    capture = open(args.capture, "rb").read()
    try:
        if args.silent:
            seconds = len(capture) / BYTES_PER_SECOND
            if len(capture) < args.min_seconds * BYTES_PER_SECOND:
                raise CaptureError("%.2f s captured, wanted at least %.2f s" % (seconds, args.min_seconds))
            if capture.count(0) != len(capture):
                raise CaptureError("not silent: first non-zero byte at %d" % next(i for i, b in enumerate(capture) if b))
            report = ["%.2f s of silence" % seconds]
        elif args.render is None:
            raise CaptureError("no render given")
        else:
            report = check_capture(capture, read_render(args.render), args.min_seconds, args.tail)
    except CaptureError as error:
        print("capture check: %s" % error, file=sys.stderr)
        sys.exit(1)
    for line in report:
        print("capture check: " + line)


if __name__ == "__main__":
    main()
