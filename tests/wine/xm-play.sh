#!/bin/bash
# xmplay.exe plays through XmPlay on Wine's ALSA output, made a file over the null device: the
# bytes the device received are the offline renderer's, block for block (the device runs 4x
# fast, so after the first blocks the late output thread lets it replay whole-lap-old or torn
# slots, and on a busy machine the device may run dry; xm-capture-check.py knows what it may
# then receive). File, memory and resource kinds, --volume, --paused, and a play-once song that
# ends by itself.
. "$(dirname "$0")/lib.sh"
capture=$WT_ARTIFACTS/capture.raw
rm -f "$capture"
wt_start --alsa-capture "$capture"
xmplay=$KESTRUNE_OUT/xmplay.exe
xmrender=$KESTRUNE_OUT/tools/xmrender
check=$WT_HERE/xm-capture-check.py
songs=$KESTRUNE_SOURCE/../shared/xm/songs
[ -f "$xmplay" ] || fail "no $xmplay"
[ -x "$xmrender" ] || fail "no $xmrender"
work=$WT_DRIVE/xm
mkdir -p "$work"
cp "$songs/bit_loader.xm" "$songs/zb-tnt.xm" "$songs/villgust.xm" "$KESTRUNE_OUT/music.xm" "$work/"
cp "$KESTRUNE_OUT/kestrune.scr" "$work/"
seconds=3

# play LABEL XMPLAY-ARGS...: runs xmplay (as $runner), keeps its capture and output as LABEL.raw
# and LABEL.out.
runner=(wine "$xmplay")
play() {
  local label=$1; shift
  rm -f "$capture"
  wt_run --timeout 90 -- "${runner[@]}" "$@" > "$WT_ARTIFACTS/$label.txt" 2>&1
  local rc=$?
  tr -d '\r' < "$WT_ARTIFACTS/$label.txt" > "$WT_ARTIFACTS/$label.out"
  [ $rc = 0 ] || fail "$label: xmplay exited $rc: $(cat "$WT_ARTIFACTS/$label.out")"
  [ -f "$capture" ] || fail "$label: the device received nothing"
  mv "$capture" "$WT_ARTIFACTS/$label.raw"
}

# render NAME XMRENDER-ARGS...: the offline render of a module in $work, as NAME.wav.
render() {
  local name=$1; shift
  "$xmrender" "$@" "$WT_ARTIFACTS/$name.wav" > "$WT_ARTIFACTS/$name.render.txt" || fail "xmrender $* failed"
}

# The device plays 4x fast: $seconds of waiting is about 4 x $seconds of song.
long=$((4 * seconds + 20))
for song in bit_loader zb-tnt; do
  render "$song" --seconds $long "$work/$song.xm"
  play "$song" --seconds $seconds "C:\\xm\\$song.xm"
  python3 "$check" "$WT_ARTIFACTS/$song.raw" "$WT_ARTIFACTS/$song.wav" --min-seconds $((seconds - 1)) ||
    fail "$song: the device did not receive the render"
  title=$(sed -n 's/^title: //p' "$WT_ARTIFACTS/$song.render.txt")
  grep -qxF "title: $title" "$WT_ARTIFACTS/$song.out" || fail "$song: title differs from xmrender's '$title'"
  elapsed=$(sed -n 's/^elapsed_ms: //p' "$WT_ARTIFACTS/$song.out")
  [ "${elapsed:-0}" -ge $(((seconds - 1) * 1000)) ] || fail "$song: elapsed_ms ${elapsed:-none}"
done

render volume --volume 12 --seconds $long "$work/bit_loader.xm"
play volume --volume 12 --seconds $seconds 'C:\xm\bit_loader.xm'
python3 "$check" "$WT_ARTIFACTS/volume.raw" "$WT_ARTIFACTS/volume.wav" --min-seconds $((seconds - 1)) ||
  fail "--volume 12 differs from xmrender --volume 12"

play paused --paused --seconds $seconds 'C:\xm\bit_loader.xm'
python3 "$check" "$WT_ARTIFACTS/paused.raw" --silent --min-seconds $((seconds - 1)) || fail "--paused is not silent"
grep -qx 'elapsed_ms: 0' "$WT_ARTIFACTS/paused.out" || fail "--paused: time went on"

# The play-once song ends by itself well within the limit; the device lost at most what was
# queued ahead of it (15 blocks) and what Wine drops at the reset (up to 20 KB).
render once --once "$work/villgust.xm"
start=$(date +%s)
play once --once 'C:\xm\villgust.xm'
python3 "$check" "$WT_ARTIFACTS/once.raw" "$WT_ARTIFACTS/once.wav" --tail $((15 * 4096 + 20480)) ||
  fail "--once: the capture is not the xmrender --once render"
echo "once: ended by itself after $(($(date +%s) - start)) s"

# Memory and resource kinds: the composed music, read from out/music.xm and from the MUSIC
# resource of kestrune.scr. The first with a WINMM.DLL planted beside xmplay.exe, and preferred
# by Wine as Windows prefers a DLL beside the program: the player takes winmm from the system
# folder only, so it is never loaded.
render music --seconds $long "$work/music.xm"
cp "$xmplay" "$KESTRUNE_OUT/fixtures/planted/WINMM.DLL" "$work/"
runner=(env "WINEDLLOVERRIDES=$WINEDLLOVERRIDES;winmm=n,b" 'KESTRUNE_PLANTED_MARKER=C:\planted-marker'
        wine 'C:\xm\xmplay.exe')
play memory --memory --seconds $seconds 'C:\xm\music.xm'
[ ! -e "$WT_DRIVE/planted-marker" ] || fail "the WINMM.DLL beside xmplay.exe was loaded: $(cat "$WT_DRIVE/planted-marker")"
runner=(wine "$xmplay")
play resource --resource MUSIC --seconds $seconds 'C:\xm\kestrune.scr'
for kind in memory resource; do
  python3 "$check" "$WT_ARTIFACTS/$kind.raw" "$WT_ARTIFACTS/music.wav" --min-seconds $((seconds - 1)) ||
    fail "$kind kind: the device did not receive the render of music.xm"
done

# Refusals: one line and exit 1; bad arguments: usage and exit 2.
wt_run --timeout 30 -- wine "$xmplay" 'C:\xm\none.xm' > "$WT_ARTIFACTS/missing.txt" 2>&1
rc=$?
[ $rc = 1 ] || fail "missing file: exit $rc"
grep -q '^xmplay: cannot play' "$WT_ARTIFACTS/missing.txt" || fail "missing file: no reason given"
wt_run --timeout 30 -- wine "$xmplay" --volume loud 'C:\xm\music.xm' > "$WT_ARTIFACTS/usage.txt" 2>&1
rc=$?
[ $rc = 2 ] || fail "bad arguments: exit $rc"
grep -q '^usage: xmplay' "$WT_ARTIFACTS/usage.txt" || fail "bad arguments: no usage text"
echo "xm-play: ok"
