#!/bin/bash
# The Windows build's mixer and conversion kernels give the scalar loops' results bit for bit,
# checked inside the .exe under Wine on every kernel this CPU runs; the program must detect the
# kernels the host CPU has. The songs: our own music; with the argument "corpus", the outside
# corpus's songs.
WT_PART=${1:-}
. "$(dirname "$0")/lib.sh"
[ "$WT_PART" != corpus ] || wt_need_corpus
wt_start
check=$KESTRUNE_OUT/fixtures/xmkernelcheck.exe
[ -f "$check" ] || fail "no $check"
songs=()
if [ "$WT_PART" = corpus ]; then
  for f in "$KESTRUNE_CORPUS"/songs/*.xm; do songs+=("Z:$(realpath "$f")"); done
else
  songs=("Z:$(realpath "$KESTRUNE_OUT/music.xm")")
fi

flags=$(grep -m1 '^flags' /proc/cpuinfo)
has() { case " $flags " in *" $1 "*) return 0 ;; esac; return 1; }
want="kernels:"
if has avx2; then want="$want AVX2"; fi
if has avx2 && has avx512f && has avx512bw && has avx512dq && has avx512vl; then want="$want AVX-512"; fi

out=$WT_ARTIFACTS/xmkernelcheck.txt
timeout --kill-after=5 240 wine "$check" "${songs[@]}" 2>/dev/null | tr -d '\r' > "$out"
status=${PIPESTATUS[0]}
cat "$out"
[ "$(head -n 1 "$out")" = "$want" ] || fail "the program found other kernels than the CPU has ($want)"
[ "$status" = 0 ] || fail "a kernel differs from the scalar loops (status $status)"
[ "$(grep -c ': ok$' "$out")" = $((3 + ${#songs[@]})) ] || fail "not every comparison ran"
[ "$want" != "kernels:" ] || echo "xm-kernels: this CPU has no vector kernel; only the scalar loops ran"
echo "$WT_NAME: ok"
