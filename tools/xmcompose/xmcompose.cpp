// xmcompose: turns a composition written as text into an XM module, with every sample
// synthesised from the numbers the text gives.
//
//   xmcompose SONG.txt OUT.xm
//
// The text is made of blocks. A block starts with a line whose first word is song, instrument,
// track or pattern; the lines after it, up to the next block, belong to it. Words are separated
// by spaces; everything after // on a line is a comment, and blank lines are skipped. Numbers in
// blocks are decimal; the fields of a cell are hex, as a tracker shows them.
//
//   song                          first, exactly once
//     title Morning               at most 20 characters (default: blank)
//     channels lead bass drum     the channels' names in channel order (1 to 32 channels)
//     speed 6                     ticks per row, 1 to 31 (default 6)
//     bpm 125                     32 to 255 (default 125)
//     frequencies linear          or amiga (default linear)
//     restart 0                   the order position the song loops back to (default 0)
//     order intro verse verse     the patterns in play order; more order lines append
//
//   instrument 01 bright lead     number (two hex digits, 01, 02, ... in turn) and a name of
//                                 at most 22 characters; one sample, played on every note
//     wave pulse 25               first line: the sample's wave, one of
//                                   pulse DUTY (percent of the cycle high), square (= pulse 50),
//                                   triangle, saw, sine: one cycle, looped;
//                                   noise, kick: a one-shot
//     cycle 64                    tonal waves: samples in the cycle, 2 to 4096 (default 64)
//     rate 22050                  one-shots: the rate the sample is computed at, 1000 to 96000
//                                 Hz (default 22050)
//     length 200                  one-shots: milliseconds, the last 2 fading out (default 200)
//     decay 50                    one-shots: the level falls by e in this many ms (default 50)
//     filter high 4000            noise: a one-pole low- or high-pass at this many Hz
//     tone 180 30                 noise: a sine of this many Hz mixed in at this percentage
//     seed 7                      noise: where the noise generator starts (default 1)
//     pitch 160 45                kick: a sine falling from the first pitch to the second (Hz)
//     drop 25                     kick: ... by e in this many ms (default 30)
//     amplitude 80                the sample's peak in percent of full scale (default 100)
//     volume 48                   the sample's volume, 0 to 64 (default 64)
//     panning 96                  0 (left) to 255 (right) (default 128)
//     bits 8                      the sample's depth in the file, 8 or 16 (default 16): noise
//                                 loses nothing worth its size at 8
//     envelope 0:64 4:40 20:32 sustain 2 loop 1 2
//                                 volume envelope: 2 to 12 points TICK:VALUE (ticks rising from
//                                 0, values 0 to 64), then optional sustain and loop points
//                                 (point numbers from 0); no envelope: full volume until released
//     fadeout 512                 volume fall per tick after a release, 0 to 32767
//     vibrato sine 20 6 28        automatic vibrato: wave (sine, square, rampdown, rampup),
//                                 sweep 0-255 ticks, depth 0-15, rate 0-63
//
//   Tonal waves are tuned so that C-4 sounds at 261.63 Hz (A-4 at 440); a one-shot plays at its
//   own rate on C-4. Every sample is scaled to its amplitude; a pulse's two levels balance so
//   that the wave has no DC.
//
//   track NAME                    a channel's rows, one row a line; any length
//     C-4 01 v40 0C7              a cell: up to four fields in this order, each optional:
//                                   note C-0..B-7 with - or # (C#4), or off (=== too) to release
//                                   instrument, two hex digits (01 = the first)
//                                   volume, v and two hex digits, v00 to v40
//                                   effect, number 0-9 or A-X and two hex digits (0C7: arpeggio
//                                   +12 +7; 4A4 vibrato; F03 speed 3)
//     .                           an empty row; dots also stand for an empty field (... 01)
//
//   pattern NAME 64               a pattern of 1 to 256 rows (default 64)
//     lead lead1+lead2^5          a line per channel: its name, then items joined by + (no
//                                 spaces) that fill the channel's rows from row 0 on; channels
//                                 without a line stay empty, rows after the items too.
//                                 An item is a track, or rest (one empty row), followed by
//                                 modifiers applied in the order written:
//                                   ^N  transpose its notes by N semitones (^-3 down)
//                                   =NN play it on instrument NN (hex) where it names one
//                                   >N  delay it by N rows within its own length (the last N
//                                       rows fall off): an echo
//                                   *N  repeat it N times
//
// Blocks may come in any order after the song block; pattern numbers follow the order in which
// the patterns are written. Any error prints "xmcompose: FILE: line N: why" to stderr and exits
// with status 1; no output file is written then.
#include <string>

#include "Composition.h"
#include "base/Files.h"
#include "console/ToolConsole.h"

namespace {

const ToolConsole Tool{"xmcompose",
                       "usage: xmcompose SONG.txt OUT.xm\n"
                       "Turns a composition written as text into an XM module; the text's format is described at\n"
                       "the top of tools/xmcompose/xmcompose.cpp.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (ToolWantsHelp(argc, argv)) return ToolHelp(Tool);
  if (argc != 3) return ToolBadUsage(Tool, argc < 3 ? "a song text and an output file are needed" : "too many arguments");
  const std::string source = argv[1];
  const std::string output = argv[2];
  Result<std::string> text = ReadWholeFile(source);
  if (!text.Ok()) return ToolFail(Tool, source, text.Failure());
  Result<XmWriterModule> module = ComposeModule(text.Value());
  if (!module.Ok()) return ToolFail(Tool, source, module.Failure().Message);
  // A failed write never leaves a half file that looks finished.
  if (Status written = WriteFileAtomically(output, ByteView(XmWriteModule(module.Value()))); !written.Ok())
    return ToolFail(Tool, output, written.Failure());
  return 0;
}
