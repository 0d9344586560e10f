#!/bin/bash
# xmplay.exe plays through XmPlay on Wine's ALSA output, made a file over the null device: the
# bytes the device received are the offline renderer's, block for block (the device runs 4x
# fast, so after the first blocks the late output thread lets it replay whole-lap-old or torn
# slots, and on a busy machine the device may run dry; xm-capture-check.py knows what it may
# then receive). Our own music from file, memory and resource, with --volume and --paused, a
# short composed song that ends by itself under --once, and the tool's command line; with the
# argument "corpus", songs of the outside corpus instead.
WT_PART=${1:-}
. "$(dirname "$0")/lib.sh"
[ "$WT_PART" != corpus ] || wt_need_corpus
capture=$WT_ARTIFACTS/capture.raw
rm -f "$capture"
wt_start --alsa-capture "$capture"
xmplay=$KESTRUNE_OUT/xmplay.exe
xmrender=$KESTRUNE_OUT/tools/xmrender
check=$WT_HERE/xm-capture-check.py
[ -f "$xmplay" ] || fail "no $xmplay"
[ -x "$xmrender" ] || fail "no $xmrender"
work=$WT_DRIVE/xm
mkdir -p "$work"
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

# played SONG: xmplay --seconds on the module file received xmrender's render, and shows its title.
played() {
  local song=$1
  render "$song" --seconds $long "$work/$song.xm"
  play "$song" --seconds $seconds "C:\\xm\\$song.xm"
  python3 "$check" "$WT_ARTIFACTS/$song.raw" "$WT_ARTIFACTS/$song.wav" --min-seconds $((seconds - 1)) ||
    fail "$song: the device did not receive the render"
  title=$(sed -n 's/^title: //p' "$WT_ARTIFACTS/$song.render.txt")
  grep -qxF "title: $title" "$WT_ARTIFACTS/$song.out" || fail "$song: title differs from xmrender's '$title'"
  elapsed=$(sed -n 's/^elapsed_ms: //p' "$WT_ARTIFACTS/$song.out")
  [ "${elapsed:-0}" -ge $(((seconds - 1) * 1000)) ] || fail "$song: elapsed_ms ${elapsed:-none}"
}

# played_once SONG: the play-once song ends by itself well within the limit; the device lost at
# most what was queued ahead of it (15 blocks) and what Wine drops at the reset (up to 20 KB).
played_once() {
  local song=$1
  render "$song-once" --once "$work/$song.xm"
  local start; start=$(date +%s)
  play "$song-once" --once "C:\\xm\\$song.xm"
  python3 "$check" "$WT_ARTIFACTS/$song-once.raw" "$WT_ARTIFACTS/$song-once.wav" \
    --tail $((15 * 4096 + 20480)) || fail "$song --once: the capture is not the xmrender --once render"
  grep -q '^stopped' "$WT_ARTIFACTS/$song-once.out" && fail "$song --once: stopped at its bound"
  echo "$song --once: ended by itself after $(($(date +%s) - start)) s"
}

if [ "$WT_PART" = corpus ]; then
  cp "$KESTRUNE_CORPUS"/songs/{bit_loader,zb-tnt,villgust}.xm "$work/"
  played bit_loader
  played zb-tnt
  played_once villgust
  echo "xm-play.corpus: ok"
  exit 0
fi

cp "$KESTRUNE_OUT/music.xm" "$KESTRUNE_OUT/kestrune.scr" "$work/"
played music

render volume --volume 12 --seconds $long "$work/music.xm"
play volume --volume 12 --seconds $seconds 'C:\xm\music.xm'
python3 "$check" "$WT_ARTIFACTS/volume.raw" "$WT_ARTIFACTS/volume.wav" --min-seconds $((seconds - 1)) ||
  fail "--volume 12 differs from xmrender --volume 12"

play paused --paused --seconds $seconds 'C:\xm\music.xm'
python3 "$check" "$WT_ARTIFACTS/paused.raw" --silent --min-seconds $((seconds - 1)) || fail "--paused is not silent"
grep -qx 'elapsed_ms: 0' "$WT_ARTIFACTS/paused.out" || fail "--paused: time went on"

# A song of under four seconds that ends at its last order position (the music loops back).
cat > "$WT_ARTIFACTS/ending.txt" <<'EOF'
song
  channels a
  speed 3
  order p p
instrument 01 tone
  wave square
  volume 40
track t
  C-4 01
  .
  E-4 01
  .
  G-4 01
  .
  C-5 01
  off
pattern p 32
  a t*4
EOF
"$KESTRUNE_OUT/tools/xmcompose" "$WT_ARTIFACTS/ending.txt" "$work/ending.xm" || fail "xmcompose ending.txt failed"
played_once ending

# Memory and resource kinds: the composed music, read from out/music.xm and from the MUSIC
# resource of kestrune.scr. The first with a WINMM.DLL planted beside xmplay.exe, and preferred
# by Wine as Windows prefers a DLL beside the program: the player takes winmm from the system
# folder only, so it is never loaded.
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

# The command line: LABEL STATUS STREAM PATTERN ARGS...: xmplay ARGS ends with STATUS and its
# standard output or error (STREAM) has a line matching PATTERN; nothing is played.
command_line() {
  local label=$1 status=$2 stream=$3 pattern=$4; shift 4
  local out=$WT_ARTIFACTS/cli-$label
  wt_run --timeout 30 -- wine "$xmplay" "$@" > "$out.stdout" 2> "$out.stderr"
  local rc=$?
  tr -d '\r' < "$out.$stream" > "$out.txt"
  [ $rc = "$status" ] || fail "xmplay $*: exit $rc, not $status"
  grep -qE "$pattern" "$out.txt" || fail "xmplay $*: no line '$pattern' on standard $stream: $(cat "$out.txt")"
}
command_line help 0 stdout '^usage: xmplay ' --help
command_line missing 1 stderr '^xmplay: C:\\xm\\none\.xm: ' 'C:\xm\none.xm'
command_line missing-resource 1 stderr '^xmplay: C:\\xm\\kestrune\.scr \(resource NONE\): ' --resource NONE 'C:\xm\kestrune.scr'
command_line not-a-number 2 stderr '^usage: xmplay ' --volume loud 'C:\xm\music.xm'
command_line volume 2 stderr '^xmplay: --volume 99: out of range, 0 to 25$' --volume 99 'C:\xm\music.xm'
command_line seconds 2 stderr '^xmplay: --seconds 90000: out of range, 0 to 86400$' --seconds 90000 'C:\xm\music.xm'
command_line unknown 2 stderr '^xmplay: --loud: unknown option$' --loud 'C:\xm\music.xm'
echo "xm-play: ok"
