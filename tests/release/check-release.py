#!/usr/bin/env python3
"""Runs scripts/release.sh --no-build into a fresh folder and checks what it made: one archive
kestrune-X.Y.Z.zip holding exactly kestrune.scr (byte for byte the built one) and
kestrune-readme.txt, plain ASCII text whose every line ends in CR LF.
Usage: check-release.py RELEASE_SCRIPT SCR"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    script, scr = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        ran = subprocess.run(["bash", script, "--no-build", folder], capture_output=True, text=True)
        if ran.returncode != 0:
            fail("release.sh exited %d: %s" % (ran.returncode, ran.stderr))
        made = os.listdir(folder)
        if len(made) != 1 or not re.fullmatch(r"kestrune-\d+\.\d+\.\d+\.zip", made[0]):
            fail("release.sh made %s, not one kestrune-X.Y.Z.zip" % made)
        with zipfile.ZipFile(os.path.join(folder, made[0])) as archive:
            if archive.testzip() is not None:
                fail("a damaged member: " + archive.testzip())
            names = sorted(archive.namelist())
            if names != ["kestrune-readme.txt", "kestrune.scr"]:
                fail("the archive holds %s" % names)
            with open(scr, "rb") as built:
                if archive.read("kestrune.scr") != built.read():
                    fail("kestrune.scr in the archive is not " + scr)
            text = archive.read("kestrune-readme.txt")
    if not text.endswith(b"\r\n"):
        fail("the read-me's last line has no CR LF")
    if b"\n" in text.replace(b"\r\n", b"") or b"\r" in text.replace(b"\r\n", b""):
        fail("the read-me has a line end that is not CR LF")
    if any(byte > 0x7E or (byte < 0x20 and byte not in (0x0D, 0x0A)) for byte in text):
        fail("the read-me is not plain ASCII text")
    for word in (b"kestrune.scr", b"1995\\", b"kestrune.ini", b"VR78f.bak"):
        if word not in text:
            fail("the read-me never names " + word.decode())
    print("PASS: %s, %d lines of read-me" % (made[0], text.count(b"\r\n")))


main()
