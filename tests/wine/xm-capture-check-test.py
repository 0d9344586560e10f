#!/usr/bin/env python3
"""The capture check against captures made up from a fake render: what a late output thread and
a device that runs dry may leave passes, anything else fails."""
import importlib.util
import os
import random
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "xm-capture-check.py")
module_spec = importlib.util.spec_from_file_location("capture_check", CHECK)
check = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check)

BLOCK = 4096
BLOCKS = 120
IN_FLIGHT = 20480
QUEUED = 15 * BLOCK  # what a play-once song leaves unplayed in the buffer at its end


def make_render():
    """Random samples, none of them zero, but block 40 is silent from byte 1000 to 3000."""
    rng = random.Random(1995)
    samples = bytearray()
    for _ in range(BLOCKS * BLOCK // 2):
        samples += rng.randrange(1, 65536).to_bytes(2, "little")
    samples[40 * BLOCK + 1000 : 40 * BLOCK + 3000] = bytes(2000)
    return bytes(samples)


RENDER = make_render()


def block(n, start=0, end=BLOCK):
    return RENDER[n * BLOCK + start : n * BLOCK + end]


def stream(*laps):
    """The device's stream, block i from render block laps[i]; a pair (n, cut, m) is torn: the
    slot held n up to byte cut and m from there."""
    out = b""
    for lap in laps:
        if isinstance(lap, tuple):
            n, cut, m = lap
            out += block(n, 0, cut) + block(m, cut)
        else:
            out += block(lap)
    return out


def fresh(first, last):
    return list(range(first, last))


def insert(data, at, piece):
    return data[:at] + piece + data[at:]


def cut(data, at, length):
    return data[:at] + data[at + length :]


EXACT = stream(*fresh(0, 64))
# The thread rendered up to block 19 and then nothing until the device had played block 51: the
# slots held blocks 4 to 19, played once and twice again; then it caught up.
LATE = stream(*fresh(0, 20), *[i % 16 + (16 if i % 16 < 4 else 0) for i in range(20, 52)], *fresh(52, 64))

PASS = [
    ("in order", EXACT, {}),
    ("whole laps stale", LATE, {}),
    ("torn: the front from an older lap", stream(*fresh(0, 20), (4, 1240, 20), *fresh(21, 40)), {}),
    ("torn while the thread wrote the slot: the front from the newer lap",
     stream(*fresh(0, 20), (20, 1240, 4), *fresh(21, 40)), {}),
    ("torn between the samples of a frame", stream(*fresh(0, 20), (4, 1242, 20), *fresh(21, 40)), {}),
    ("torn twice in a late stream: the slot rewritten twice while the device read it",
     stream(*fresh(0, 20), *range(4, 20)) + block(4, 0, 1000) + block(20, 1000, 2000) + block(36, 2000), {}),
    # As seen under load: after its first write of 26880 bytes, and later in a late stream.
    ("silence inserted in the first lap", insert(EXACT, 26880, bytes(7680)), {}),
    ("silence inserted, more than two blocks of it", insert(LATE, 21 * BLOCK + 3584, bytes(9600)), {}),
    ("silence inserted before the first block", bytes(1920) + EXACT, {}),
    ("silence inserted twice in one block", insert(insert(EXACT, 9 * BLOCK + 3000, bytes(400)), 9 * BLOCK + 100, bytes(800)), {}),
    ("silence inserted into the render's own silence", insert(stream(*fresh(0, 50)), 40 * BLOCK + 2000, bytes(1500)), {}),
    ("a piece lost", cut(EXACT, 7 * BLOCK + 100, 6000), {}),
    ("a piece lost at the start", EXACT[3000:], {}),
    ("a piece lost, as much as is in flight", cut(EXACT, 30 * BLOCK + 2044, IN_FLIGHT), {}),
    ("a lost piece in a late stream", cut(LATE, 33 * BLOCK + 404, 5000), {}),
    ("silence at the end", EXACT + bytes(BLOCK - 4), {}),
    ("the position ran ahead: the last bytes in flight never came",
     stream(*fresh(0, BLOCKS))[: BLOCKS * BLOCK - QUEUED - IN_FLIGHT], {"tail": QUEUED + IN_FLIGHT}),
    ("the song got far enough", EXACT, {"min_seconds": 64 * BLOCK / 192000}),
]

FAIL = [
    ("a foreign byte", EXACT[: 10 * BLOCK + 777] + bytes([EXACT[10 * BLOCK + 777] ^ 0x40]) + EXACT[10 * BLOCK + 778 :],
     {}, "byte 41736 of the capture"),
    ("a foreign frame in the render's silence",
     insert(stream(*fresh(0, 50)), 40 * BLOCK + 2000, b"\1\0\0\0" + bytes(400)), {}, "byte 165840 of"),
    ("two blocks swapped", stream(*fresh(0, 9), 10, 9, *fresh(11, 20)), {}, "block 11 of the stream"),
    ("a block played twice in one lap", stream(*fresh(0, 11), 10, *fresh(11, 20)), {}, "block 11 of the stream"),
    ("a block of another slot", stream(*fresh(0, 20), 5, *fresh(21, 30)), {}, "block 22 of the stream"),
    ("a block from a later lap", stream(0, 1, 2, 19, *fresh(4, 20)), {}, "block 3 of the stream"),
    ("a block from a later lap in a late stream", LATE[: 40 * BLOCK] + block(56) + LATE[41 * BLOCK :], {},
     "block 40 of the stream"),
    ("a block over a lap older than one seen before", stream(*fresh(0, 41), 9, *fresh(42, 50)), {},
     "block 41 of the stream"),
    ("torn: the back from an older lap than one seen before", stream(*fresh(0, 36), (20, 1240, 4), *fresh(37, 40)),
     {}, "block 36 of the stream"),
    ("every other frame lost: played at twice the rate",
     EXACT[: 10 * BLOCK] + b"".join(EXACT[at : at + 4] for at in range(10 * BLOCK, 11 * BLOCK, 8)) + EXACT[11 * BLOCK :],
     {}, "byte 40964 of"),
    ("a piece lost, more than is in flight", cut(EXACT, 30 * BLOCK + 2044, IN_FLIGHT + 4), {}, "byte 124924"),
    ("silence in place of a lost piece", EXACT[: 12 * BLOCK + 8] + bytes(1920) + EXACT[12 * BLOCK + 3008 :], {},
     "byte 49160 of"),
    ("a block of silence in the stream", EXACT[: 20 * BLOCK] + bytes(BLOCK) + EXACT[21 * BLOCK :], {}, "byte 81920 of"),
    ("a block of silence at the end", EXACT + bytes(BLOCK), {}, "ends in 4096 bytes of silence"),
    ("the song never moved on", stream(*[i % 16 for i in range(64)]), {"min_seconds": 1},
     "the song reached only 0.34 s"),
    ("more than the position's lead missing at the end",
     stream(*fresh(0, BLOCKS))[: BLOCKS * BLOCK - QUEUED - IN_FLIGHT - 4], {"tail": QUEUED + IN_FLIGHT},
     "the stream ends 81924 bytes before"),
    ("too short", EXACT, {"min_seconds": 2}, "1.37 s captured"),
]


class CaptureCheck(unittest.TestCase):
    def test_what_a_device_may_receive_passes(self):
        for name, capture, options in PASS:
            with self.subTest(name):
                check.check_capture(capture, RENDER, **options)

    def test_anything_else_fails(self):
        for name, capture, options, message in FAIL:
            with self.subTest(name):
                with self.assertRaises(check.CaptureError) as caught:
                    check.check_capture(capture, RENDER, **options)
                self.assertIn(message, str(caught.exception))

    def test_the_report_names_the_gaps(self):
        capture = cut(insert(EXACT, 5 * BLOCK + 1236, bytes(1000)), 30 * BLOCK, 6000)
        report = check.check_capture(capture, RENDER)
        self.assertEqual(report[1:], ["the device inserted 1000 bytes of silence at byte 21716",
                                      "the device lost 6000 bytes of the stream at byte 122880"])

    def test_the_command_fails_with_a_reason(self):
        with tempfile.TemporaryDirectory() as folder:
            render = os.path.join(folder, "render.wav")
            with open(render, "wb") as file:
                file.write(b"RIFF" + bytes(32) + b"data" + bytes(4) + RENDER)
            for capture, code in ((LATE, 0), (stream(0, 1, 2, 19), 1)):
                with open(os.path.join(folder, "capture.raw"), "wb") as file:
                    file.write(capture)
                run = subprocess.run([sys.executable, CHECK, os.path.join(folder, "capture.raw"), render],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertTrue((run.stdout if code == 0 else run.stderr).startswith("capture check: "))


if __name__ == "__main__":
    unittest.main()
