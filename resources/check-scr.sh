#!/bin/bash
# What ships: out/kestrune.scr is a PE32+ GUI program, stripped, importing only Windows system
# DLLs (no MinGW runtime DLL sneaks in), and carries the icon, manifest, version info and music.
set -u
scr=${1:?kestrune.scr}
objdump=x86_64-w64-mingw32-objdump
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$scr" ] || fail "no $scr"
headers=$($objdump -p "$scr") || fail "$scr is not a PE file"
grep -q 'Magic[[:space:]]*020b' <<< "$headers" || fail "not PE32+"
grep -q 'Subsystem[[:space:]]*00000002' <<< "$headers" || fail "not a GUI program"
system="advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32 uxtheme version winmm"
for dll in $(sed -n 's/.*DLL Name: //p' <<< "$headers" | tr 'A-Z' 'a-z'); do
  [[ " $system " == *" ${dll%.dll} "* ]] || fail "imports $dll, which is not a Windows system DLL"
done
$objdump -h "$scr" | grep -q '\.debug' && fail "carries debug sections"
$objdump -t "$scr" | grep -q 'no symbols' || fail "not stripped"
resources=$(x86_64-w64-mingw32-windres -i "$scr" -O rc 2> /dev/null) || fail "no resources"
for kind in MAINICON VERSIONINFO RT_MANIFEST '"MUSIC" RCDATA'; do
  grep -q "$kind" <<< "$resources" || fail "no $kind resource"
done
# The manifest is stored as its UTF-8 text.
grep -qa 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$scr" || fail "manifest without common controls 6.0"
grep -qa 'level="asInvoker"' "$scr" || fail "manifest without asInvoker"
echo "PASS"
