/*
 * Turns the text of a composition into an XM module. The text is split into numbered lines of
 * words; Composer.Read then files each line under the song, instrument, track or pattern block it
 * stands in, and Composer.Build resolves the names and fills the module. Building waits for the
 * whole text, so patterns may use tracks, and tracks instruments, that are defined further down.
 * Faults at any depth are thrown as a Failure with a line number, and ComposeModule turns the
 * first one into an Error.
 */
#include "Composition.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Synth.h"

namespace {

struct Failure {
  int Line;
  std::string Why;
};

[[noreturn]] void Fail(int line, std::string why) { throw Failure{line, std::move(why)}; }

// One line that has words: SplitLines drops the others, so Words[0] can be read without a check.
struct Line {
  int Number = 0;
  std::vector<std::string> Words;
};

// Comments are cut before the words are split, so // ends a line even in the middle of a word.
// Number counts dropped lines too, which keeps messages in step with the text.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view body = text.substr(start, end - start);
    ++number;
    start = end + 1;
    if (const std::size_t comment = body.find("//"); comment != std::string_view::npos) body = body.substr(0, comment);
    Line line{number, {}};
    std::size_t i = 0;
    while (i < body.size()) {
      while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r')) ++i;
      std::size_t j = i;
      while (j < body.size() && body[j] != ' ' && body[j] != '\t' && body[j] != '\r') ++j;
      if (j > i) line.Words.emplace_back(body.substr(i, j - i));
      i = j;
    }
    if (!line.Words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Checks the word's first character itself, because strtol would skip leading blanks and take an
// empty word as 0. The empty word does occur: "5:" in an envelope or a bare "^" after a track name
// gives one. *end catches a tail as in "12x", and errno a number too big for long.
long WholeNumber(const std::string& word, long low, long high, const std::string& what, int line) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(word.c_str(), &end, 10);
  const bool digits = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+');
  if (!digits || *end != '\0' || errno != 0 || value < low || value > high)
    Fail(line, what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                   ", not '" + word + "'");
  return value;
}

// No sign is accepted, and the first-character test keeps out "inf" and "nan", which strtod would
// read. A lone "." converts nothing, so end still points at it and the word is refused.
double RealNumber(const std::string& word, double low, double high, const std::string& what, int line) {
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  const bool digits = !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.');
  if (!digits || *end != '\0' || !(value >= low && value <= high)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    Fail(line, what + " must be a number from " + range + ", not '" + word + "'");
  }
  return value;
}

// Two hex digits, or -1.
int HexByte(std::string_view text) {
  // Both characters are tested first, since strtol alone would read "+1" and "1g" as 1.
  if (text.size() != 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
      !std::isxdigit(static_cast<unsigned char>(text[1])))
    return -1;
  return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 16));
}

void Expect(const Line& line, std::size_t low, std::size_t high, const std::string& form) {
  const std::size_t given = line.Words.size() - 1;
  if (given < low || given > high) Fail(line.Number, "expected '" + form + "'");
}

// Leaves out + ^ = > and *, which Expand uses to split a pattern's items; a name holding one of
// them could not be looked up whole.
bool IsName(const std::string& word) {
  return std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '\'' || c == '.';
  });
}

// ---- cells --------------------------------------------------------------------------------

// 1..96 for C-0..B-7, 97 for a key release, 0 when the word is no note.
int NoteValue(const std::string& word, int line) {
  if (word == "off" || word == "===") return 97;
  // Words of another shape return 0 so that ParseRow can try the other fields. Once the shape is a
  // note's, a bad octave, E# or B# is a fault of its own.
  if (word.size() != 3 || word[0] < 'A' || word[0] > 'G' || (word[1] != '-' && word[1] != '#')) return 0;
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const int semitone = semitones[word[0] - 'A'] + (word[1] == '#' ? 1 : 0);
  if (word[1] == '#' && (word[0] == 'E' || word[0] == 'B')) Fail(line, "there is no note " + word);
  if (word[2] < '0' || word[2] > '7') Fail(line, "the octave of " + word + " must be 0 to 7");
  // A-4 gives 4 * 12 + 9 + 1 = 58; the added 1 keeps 0 free for a cell without a note.
  return (word[2] - '0') * 12 + semitone + 1;
}

struct Row {
  XmCell Cell{};
  int Line = 0;  // where the cell was written; 0 for a rest
};

// Tells the fields apart by their shape, with no fixed columns: "C-4 01 v40 A0F" is a note, an
// instrument, a volume and an effect, and "01 A0F" leaves note and volume empty. Whether the
// instrument is defined is checked only in Build.
Row ParseRow(const Line& line) {
  Row row;
  row.Line = line.Number;
  XmCell& cell = row.Cell;
  // The order of these names is the order the fields must have in a row, since last and field are
  // compared as numbers; names[] follows the same order.
  enum Field { None, Note, Instrument, Volume, Effect };
  static const char* const names[] = {"", "note", "instrument", "volume", "effect"};
  Field last = None;
  for (const std::string& word : line.Words) {
    if (word.find_first_not_of('.') == std::string::npos) continue;  // a placeholder
    Field field = None;
    // Notes and effects may start with the same letter; the second character decides. "A-4" is a
    // note, while "A04" fails that shape and ends up as effect 10 with parameter 4.
    if (const int note = NoteValue(word, line.Number); note != 0) {
      field = Note;
      cell.CellNote = static_cast<std::uint8_t>(note);
    } else if (const int instrument = HexByte(word); instrument >= 0) {
      field = Instrument;
      // 0 in a cell stands for no instrument, so 00 cannot name one.
      if (instrument == 0) Fail(line.Number, "instruments are numbered from 01");
      cell.CellInstrument = static_cast<std::uint8_t>(instrument);
    } else if (word.size() == 3 && word[0] == 'v' && HexByte(word.substr(1)) >= 0) {
      field = Volume;
      const int volume = HexByte(word.substr(1));
      if (volume > 0x40) Fail(line.Number, "volume " + word + " is above v40");
      // XM's volume column sets a volume with the values 0x10 to 0x50, so v00 is stored as 0x10
      // and v40 as 0x50; 0 means the column is empty.
      cell.CellVolume = static_cast<std::uint8_t>(0x10 + volume);
    } else if (word.size() == 3 && HexByte(word.substr(1)) >= 0 &&
               ((word[0] >= '0' && word[0] <= '9') || (word[0] >= 'A' && word[0] <= 'Z'))) {
      field = Effect;
      // Digits give 0 to 9 and letters go on from 10, so X is 33, the last one accepted; Y and Z
      // are refused. The comparison with '9' works because ASCII puts digits before letters.
      const int number = word[0] <= '9' ? word[0] - '0' : word[0] - 'A' + 10;
      if (number > 33) Fail(line.Number, "there is no effect " + word.substr(0, 1));
      cell.CellEffect = static_cast<std::uint8_t>(number);
      cell.CellParam = static_cast<std::uint8_t>(HexByte(word.substr(1)));
    } else {
      Fail(line.Number, "'" + word + "' is no note, instrument, volume or effect");
    }
    // Equality is refused as well, which catches a field given twice, such as two notes in one
    // row.
    if (field <= last)
      Fail(line.Number, std::string("the ") + names[field] + " '" + word + "' comes after the " + names[last] +
                            " (order: note, instrument, volume, effect)");
    last = field;
  }
  return row;
}

// ---- blocks -------------------------------------------------------------------------------

struct Track {
  int Line = 0;
  std::vector<Row> Rows;
};

// Channel is an index into the song's channel list. Items stays as written until Build, when the
// tracks are all known.
struct ChannelLine {
  int Channel = 0;
  std::string Items;
  int Line = 0;
};

struct Pattern {
  std::string Name;
  int Line = 0;
  int Rows = 64;
  std::vector<ChannelLine> Channels;
};

struct Instrument {
  int Line = 0;
  std::string Name;
  SynthParameters Synth;
  bool HasWave = false;
  std::uint8_t Volume = 64;
  std::uint8_t Panning = 128;
  bool EightBit = false;
  XmWriterEnvelope Envelope;
  std::uint16_t Fadeout = 0;
  std::uint8_t VibType = 0, VibSweep = 0, VibDepth = 0, VibRate = 0;
  std::set<std::string> Keys;
};

struct NameAt {
  std::string Name;
  int Line = 0;
};

struct Song {
  int Line = 0;
  std::string Title;
  std::vector<std::string> Channels;
  int Speed = 6;
  int Bpm = 125;
  bool Linear = true;
  int Restart = 0;
  // Kept because restart may be read before the order that limits it, so the test waits for Build.
  int RestartLine = 0;
  std::vector<NameAt> Order;
  std::set<std::string> Keys;
};

// Read must finish before Build is called: Build dereferences song_, which Read leaves set
// whenever it returns.
class Composer {
public:
  void Read(const std::vector<Line>& lines);
  XmWriterModule Build() const;

private:
  void SongKey(const Line& line);
  void InstrumentKey(const Line& line);
  void PatternLine(const Line& line);
  void Envelope(const Line& line, Instrument& instrument);
  std::vector<Row> Expand(const ChannelLine& use) const;
  void CheckInstrument(int number, int line) const;

  enum class Block { None, Song, Instrument, Track, Pattern };
  Block block_ = Block::None;
  std::optional<Song> song_;
  std::vector<Instrument> instruments_;
  std::map<std::string, Track> tracks_;
  std::vector<Pattern> patterns_;
  // Points at the track being read, inside tracks_. Map elements stay where they are when others
  // are added; a vector in its place would leave this dangling.
  Track* track_ = nullptr;
};

// Four words open a block wherever they stand at the start of a line, and any other line goes to
// the block that is open. After the song check below, block_ can no longer be None, as the song
// line sets both.
void Composer::Read(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    const std::string& key = line.Words[0];
    if (key == "song") {
      if (song_) Fail(line.Number, "a second song block (the first is at line " + std::to_string(song_->Line) + ")");
      Expect(line, 0, 0, "song");
      song_.emplace();
      song_->Line = line.Number;
      block_ = Block::Song;
      continue;
    }
    if (!song_) Fail(line.Number, "the song block comes first");
    if (key == "instrument") {
      if (line.Words.size() < 2) Fail(line.Number, "expected 'instrument NN name'");
      const int number = HexByte(line.Words[1]);
      // A malformed number is -1 from HexByte and fails here as well, since the next number is at
      // least 1. With nine instruments read, the next must be 0A.
      if (number != static_cast<int>(instruments_.size()) + 1) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "%02X", static_cast<unsigned>(instruments_.size() + 1));
        Fail(line.Number, "instrument " + std::string(expected) + " comes next: the numbers are two hex digits, from 01 in order");
      }
      if (number > 128) Fail(line.Number, "more than 128 instruments");
      Instrument instrument;
      instrument.Line = line.Number;
      for (std::size_t i = 2; i < line.Words.size(); ++i) instrument.Name += (i > 2 ? " " : "") + line.Words[i];
      if (instrument.Name.size() > 22) Fail(line.Number, "an instrument name has at most 22 characters");
      instruments_.push_back(std::move(instrument));
      block_ = Block::Instrument;
    } else if (key == "track") {
      Expect(line, 1, 1, "track name");
      const std::string& name = line.Words[1];
      // Expand takes 'rest' for an empty row before it looks for tracks, so a track of that name
      // could not be reached.
      if (!IsName(name) || name == "rest")
        Fail(line.Number, "'" + name + "' cannot name a track (letters, digits, _ - ' . and not 'rest')");
      auto [at, added] = tracks_.try_emplace(name);
      if (!added) Fail(line.Number, "a second track '" + name + "' (the first is at line " + std::to_string(at->second.Line) + ")");
      at->second.Line = line.Number;
      track_ = &at->second;
      block_ = Block::Track;
    } else if (key == "pattern") {
      Expect(line, 1, 2, "pattern name [rows]");
      if (!IsName(line.Words[1])) Fail(line.Number, "'" + line.Words[1] + "' cannot name a pattern (letters, digits, _ - ' .)");
      for (const Pattern& other : patterns_)
        if (other.Name == line.Words[1])
          Fail(line.Number, "a second pattern '" + other.Name + "' (the first is at line " + std::to_string(other.Line) + ")");
      // Orders store a pattern's position in one byte, so 0 to 255 is all that can be addressed.
      if (patterns_.size() == 256) Fail(line.Number, "more than 256 patterns");
      Pattern pattern;
      pattern.Name = line.Words[1];
      pattern.Line = line.Number;
      if (line.Words.size() == 3) pattern.Rows = static_cast<int>(WholeNumber(line.Words[2], 1, 256, "rows", line.Number));
      patterns_.push_back(std::move(pattern));
      block_ = Block::Pattern;
    } else {
      switch (block_) {
        case Block::Song: SongKey(line); break;
        case Block::Instrument: InstrumentKey(line); break;
        case Block::Track: track_->Rows.push_back(ParseRow(line)); break;
        case Block::Pattern: PatternLine(line); break;
        case Block::None: break;
      }
    }
  }
  // Reached only by a text without any words, as a first line other than 'song' has failed
  // already; there is no line to blame, hence 1.
  if (!song_) Fail(1, "no song block");
}

void Composer::SongKey(const Line& line) {
  Song& song = *song_;
  const std::string& key = line.Words[0];
  // A long order may be spread over several lines, which are appended; the other settings may come
  // once.
  if (key != "order" && !song.Keys.insert(key).second) Fail(line.Number, "'" + key + "' is given twice");
  if (key == "title") {
    for (std::size_t i = 1; i < line.Words.size(); ++i) song.Title += (i > 1 ? " " : "") + line.Words[i];
    if (song.Title.size() > 20) Fail(line.Number, "a title has at most 20 characters");
  } else if (key == "channels") {
    if (line.Words.size() < 2 || line.Words.size() > 33) Fail(line.Number, "expected 1 to 32 channel names");
    for (std::size_t i = 1; i < line.Words.size(); ++i) {
      const std::string& name = line.Words[i];
      // A pattern line starts with its channel's name, and Read would take these four words there
      // for the start of a block.
      if (!IsName(name) || name == "song" || name == "instrument" || name == "track" || name == "pattern")
        Fail(line.Number, "'" + name + "' cannot name a channel");
      if (std::find(song.Channels.begin(), song.Channels.end(), line.Words[i]) != song.Channels.end())
        Fail(line.Number, "channel '" + line.Words[i] + "' is named twice");
      song.Channels.push_back(line.Words[i]);
    }
  } else if (key == "speed") {
    Expect(line, 1, 1, "speed ticks");
    song.Speed = static_cast<int>(WholeNumber(line.Words[1], 1, 31, "speed", line.Number));
  } else if (key == "bpm") {
    Expect(line, 1, 1, "bpm beats");
    song.Bpm = static_cast<int>(WholeNumber(line.Words[1], 32, 255, "bpm", line.Number));
  } else if (key == "frequencies") {
    Expect(line, 1, 1, "frequencies linear|amiga");
    if (line.Words[1] != "linear" && line.Words[1] != "amiga") Fail(line.Number, "frequencies are linear or amiga");
    song.Linear = line.Words[1] == "linear";
  } else if (key == "restart") {
    Expect(line, 1, 1, "restart position");
    song.Restart = static_cast<int>(WholeNumber(line.Words[1], 0, 255, "restart", line.Number));
    song.RestartLine = line.Number;
  } else if (key == "order") {
    Expect(line, 1, 256, "order pattern ...");
    for (std::size_t i = 1; i < line.Words.size(); ++i) song.Order.push_back({line.Words[i], line.Number});
    if (song.Order.size() > 256) Fail(line.Number, "more than 256 order positions");
  } else {
    Fail(line.Number, "'" + key + "' is no song setting (title, channels, speed, bpm, frequencies, restart, order)");
  }
}

// Settings of an instrument that take only numbers: the waves they apply to (bit 0 tonal, bit
// 1 noise, bit 2 kick), each number's range, and what they set.
struct NumberRange {
  const char* What;
  double Low, High;
  bool Whole;
};
// One row of the table below. Numbers may hold at most two ranges, because InstrumentKey gathers
// the values in an array of two before it calls Set.
struct NumberSetting {
  const char* Key;
  int Waves;
  std::vector<NumberRange> Numbers;
  void (*Set)(Instrument&, const double*);
};

// Waves is a sum of bits: 6 is noise and kick, 7 is any wave. The casts depend on the ranges: a
// volume up to 64 fits a byte and a fadeout up to 32767 fits 16 bits, so a wider range needs a
// look at the field's type.
const NumberSetting NumberSettings[] = {
    {"amplitude", 7, {{"amplitude", 1, 100, false}}, [](Instrument& i, const double* v) { i.Synth.Amplitude = v[0]; }},
    {"volume", 7, {{"volume", 0, 64, true}}, [](Instrument& i, const double* v) { i.Volume = std::uint8_t(v[0]); }},
    {"panning", 7, {{"panning", 0, 255, true}}, [](Instrument& i, const double* v) { i.Panning = std::uint8_t(v[0]); }},
    {"fadeout", 7, {{"fadeout", 0, 32767, true}}, [](Instrument& i, const double* v) { i.Fadeout = std::uint16_t(v[0]); }},
    {"cycle", 1, {{"cycle", 2, 4096, true}}, [](Instrument& i, const double* v) { i.Synth.Cycle = int(v[0]); }},
    {"rate", 6, {{"rate", 1000, 96000, false}}, [](Instrument& i, const double* v) { i.Synth.Rate = v[0]; }},
    {"length", 6, {{"length", 1, 5000, false}}, [](Instrument& i, const double* v) { i.Synth.LengthMs = v[0]; }},
    {"decay", 6, {{"decay", 0.1, 100000, false}}, [](Instrument& i, const double* v) { i.Synth.DecayMs = v[0]; }},
    {"tone", 2, {{"the tone", 10, 20000, false}, {"the tone's share", 0, 100, false}},
     [](Instrument& i, const double* v) { i.Synth.ToneHz = v[0], i.Synth.TonePercent = v[1]; }},
    {"seed", 2, {{"seed", 1, 2147483647, true}}, [](Instrument& i, const double* v) { i.Synth.Seed = std::uint32_t(v[0]); }},
    {"pitch", 4, {{"the pitch", 10, 20000, false}, {"the pitch", 10, 20000, false}},
     [](Instrument& i, const double* v) { i.Synth.PitchFromHz = v[0], i.Synth.PitchToHz = v[1]; }},
    {"drop", 4, {{"drop", 0.1, 100000, false}}, [](Instrument& i, const double* v) { i.Synth.DropMs = v[0]; }},
};

// The wave must come first, because it decides which settings are allowed, and it cannot be given
// twice, so accepted settings never end up on another kind of wave. Numeric settings go through
// the table; those with words or points are handled after it.
void Composer::InstrumentKey(const Line& line) {
  Instrument& instrument = instruments_.back();
  SynthParameters& synth = instrument.Synth;
  const std::string& key = line.Words[0];
  const int n = line.Number;
  if (!instrument.HasWave && key != "wave") Fail(n, "an instrument starts with its wave");
  if (!instrument.Keys.insert(key).second) Fail(n, "'" + key + "' is given twice");
  const int wave = SynthIsTonal(synth.Kind) ? 1 : synth.Kind == SynthKind::Noise ? 2 : 4;

  for (const NumberSetting& setting : NumberSettings) {
    if (key != setting.Key) continue;
    // 'cycle' has bit value 1 and noise is 2: 1 & 2 is 0, so cycle is refused for noise.
    if ((setting.Waves & wave) == 0) Fail(n, "'" + key + "' does not apply to this wave");
    const std::size_t count = setting.Numbers.size();
    if (line.Words.size() != count + 1)
      Fail(n, "'" + key + "' takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
    double values[2] = {};
    for (std::size_t k = 0; k < count; ++k) {
      const NumberRange& range = setting.Numbers[k];
      values[k] = range.Whole ? double(WholeNumber(line.Words[k + 1], long(range.Low), long(range.High), range.What, n))
                              : RealNumber(line.Words[k + 1], range.Low, range.High, range.What, n);
    }
    setting.Set(instrument, values);
    return;
  }

  if (key == "wave") {
    Expect(line, 1, 2, "wave pulse DUTY | square | triangle | saw | sine | noise | kick");
    const std::string& name = line.Words[1];
    static const std::map<std::string, SynthKind> kinds = {
        {"pulse", SynthKind::Pulse}, {"square", SynthKind::Pulse}, {"triangle", SynthKind::Triangle},
        {"saw", SynthKind::Saw},     {"sine", SynthKind::Sine},    {"noise", SynthKind::Noise},
        {"kick", SynthKind::Kick}};
    const auto kind = kinds.find(name);
    if (kind == kinds.end()) Fail(n, "'" + name + "' is no wave (pulse, square, triangle, saw, sine, noise, kick)");
    synth.Kind = kind->second;
    // The name is tested, not the kind: 'square' is the pulse kind too, but takes no duty and
    // leaves the default in place.
    if (name == "pulse") {
      if (line.Words.size() != 3) Fail(n, "expected 'wave pulse DUTY' (percent)");
      synth.Duty = RealNumber(line.Words[2], 1, 99, "the duty", n);
    } else if (line.Words.size() != 2) {
      Fail(n, "only a pulse takes a duty");
    }
    instrument.HasWave = true;
  } else if (key == "envelope") {
    Envelope(line, instrument);
  } else if (key == "vibrato") {
    Expect(line, 4, 4, "vibrato sine|square|rampdown|rampup SWEEP DEPTH RATE");
    static const char* const types[] = {"sine", "square", "rampdown", "rampup"};
    const auto type = std::find(std::begin(types), std::end(types), line.Words[1]);
    if (type == std::end(types)) Fail(n, "the vibrato's wave is sine, square, rampdown or rampup");
    // The position in types is the number stored, from sine 0 to rampup 3, so the order of that
    // list matters.
    instrument.VibType = static_cast<std::uint8_t>(type - std::begin(types));
    instrument.VibSweep = static_cast<std::uint8_t>(WholeNumber(line.Words[2], 0, 255, "the sweep", n));
    instrument.VibDepth = static_cast<std::uint8_t>(WholeNumber(line.Words[3], 0, 15, "the depth", n));
    instrument.VibRate = static_cast<std::uint8_t>(WholeNumber(line.Words[4], 0, 63, "the rate", n));
  } else if (key == "bits") {
    Expect(line, 1, 1, "bits 8|16");
    if (line.Words[1] != "8" && line.Words[1] != "16") Fail(n, "a sample has 8 or 16 bits");
    instrument.EightBit = line.Words[1] == "8";
  } else if (key == "filter") {
    if (wave != 2) Fail(n, "'filter' does not apply to this wave");
    Expect(line, 2, 2, "filter low|high Hz");
    if (line.Words[1] != "low" && line.Words[1] != "high") Fail(n, "a filter is low or high");
    synth.Filter = line.Words[1] == "low" ? 1 : 2;
    synth.CutoffHz = RealNumber(line.Words[2], 10, 40000, "the cutoff", n);
  } else {
    Fail(n, "'" + key + "' is no instrument setting");
  }
}

// Reads TICK:VALUE words up to the first word without a colon, then the optional sustain and loop
// in either order. "0:64 10:32 40:0 sustain 1" gives three points and Type 1 + 2 = 3, with the
// sustain at 10:32, as points are numbered from 0.
void Composer::Envelope(const Line& line, Instrument& instrument) {
  XmWriterEnvelope& envelope = instrument.Envelope;
  const int n = line.Number;
  std::size_t i = 1;
  for (; i < line.Words.size() && line.Words[i].find(':') != std::string::npos; ++i) {
    const std::string& point = line.Words[i];
    const std::size_t colon = point.find(':');
    const long x = WholeNumber(point.substr(0, colon), 0, 65535, "an envelope tick", n);
    const long y = WholeNumber(point.substr(colon + 1), 0, 64, "an envelope value", n);
    if (envelope.Points.empty() ? x != 0 : x <= envelope.Points.back().X)
      Fail(n, "envelope point '" + point + "': the first point is at tick 0 and the ticks rise");
    envelope.Points.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
  }
  const std::size_t count = envelope.Points.size();
  if (count < 2 || count > 12) Fail(n, "an envelope has 2 to 12 points TICK:VALUE");
  envelope.Type = 1;
  const auto index = [&](const std::string& word) {
    return static_cast<std::uint8_t>(WholeNumber(word, 0, static_cast<long>(count) - 1, "a point number", n));
  };
  while (i < line.Words.size()) {
    // A bit already set in Type sends a second 'sustain' to the error branch, and so does a
    // missing number; loop works the same way.
    if (line.Words[i] == "sustain" && i + 1 < line.Words.size() && !(envelope.Type & 2)) {
      envelope.Sustain = index(line.Words[i + 1]);
      envelope.Type |= 2;
      i += 2;
    } else if (line.Words[i] == "loop" && i + 2 < line.Words.size() && !(envelope.Type & 4)) {
      envelope.LoopStart = index(line.Words[i + 1]);
      envelope.LoopEnd = index(line.Words[i + 2]);
      if (envelope.LoopStart > envelope.LoopEnd) Fail(n, "an envelope loop runs from a point to a later one");
      envelope.Type |= 4;
      i += 3;
    } else {
      Fail(n, "expected 'envelope TICK:VALUE ... [sustain P] [loop P Q]'");
    }
  }
}

// The channel name is looked up at once, which works because the song block, with its channels,
// comes before any pattern. The items are only stored; Expand reads them during Build.
void Composer::PatternLine(const Line& line) {
  Pattern& pattern = patterns_.back();
  if (line.Words.size() != 2) Fail(line.Number, "expected 'channel track+track...' (no spaces between the items)");
  const auto& channels = song_->Channels;
  const auto at = std::find(channels.begin(), channels.end(), line.Words[0]);
  if (at == channels.end()) Fail(line.Number, "no channel '" + line.Words[0] + "' in the song's channels");
  const int channel = static_cast<int>(at - channels.begin());
  for (const ChannelLine& other : pattern.Channels)
    if (other.Channel == channel) Fail(line.Number, "channel '" + line.Words[0] + "' is given twice in this pattern");
  pattern.Channels.push_back({channel, line.Words[1], line.Number});
}

// Number 0 passes, so Build can hand over rows that name no instrument.
void Composer::CheckInstrument(int number, int line) const {
  if (number > static_cast<int>(instruments_.size())) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(number));
    Fail(line, "instrument " + std::string(text) + " is not defined");
  }
}

// The rows a pattern line gives its channel: items joined by '+', each a track (or 'rest', one
// empty row) changed by its modifiers in the order written.
std::vector<Row> Composer::Expand(const ChannelLine& use) const {
  // With a lead track of 8 rows, "rest*4+lead^12=02*2" gives 4 empty rows and then lead twice, an
  // octave up and on instrument 2: 4 + 16 = 20 rows. A track without rows adds nothing.
  const int n = use.Line;
  std::vector<Row> all;
  std::size_t start = 0;
  while (start <= use.Items.size()) {
    std::size_t end = use.Items.find('+', start);
    if (end == std::string::npos) end = use.Items.size();
    // A leading, doubled or trailing + leaves an empty item, which fails below as a track without
    // a name.
    const std::string item = use.Items.substr(start, end - start);
    start = end + 1;
    const std::size_t cut = std::min(item.find_first_of("^=>*"), item.size());
    const std::string name = item.substr(0, cut);
    std::vector<Row> rows;
    if (name == "rest") {
      rows.resize(1);
    } else {
      const auto track = tracks_.find(name);
      if (track == tracks_.end()) Fail(n, "no track '" + name + "'");
      // A copy, so the modifiers change this use of the track and not the track itself.
      rows = track->second.Rows;
    }
    std::size_t i = cut;
    while (i < item.size()) {
      const char modifier = item[i];
      std::size_t next = std::min(item.find_first_of("^=>*", i + 1), item.size());
      const std::string argument = item.substr(i + 1, next - i - 1);
      i = next;
      if (modifier == '^') {
        const int by = static_cast<int>(WholeNumber(argument, -95, 95, "a transposition", n));
        for (Row& row : rows) {
          // Empty cells and key releases (97) have no pitch to move. A-4 is 58, so ^12 makes it
          // 70, A-5, while ^39 would make it 97 and fails.
          if (row.Cell.CellNote == 0 || row.Cell.CellNote > 96) continue;
          const int note = row.Cell.CellNote + by;
          if (note < 1 || note > 96)
            Fail(n, "'" + item + "' moves the note of line " + std::to_string(row.Line) + " out of C-0..B-7");
          row.Cell.CellNote = static_cast<std::uint8_t>(note);
        }
      } else if (modifier == '=') {
        const int instrument = HexByte(argument);
        if (instrument < 1) Fail(n, "'=" + argument + "': an instrument is two hex digits from 01");
        CheckInstrument(instrument, n);
        // Rows that name no instrument stay without one; only numbers already written are
        // replaced.
        for (Row& row : rows)
          if (row.Cell.CellInstrument != 0) row.Cell.CellInstrument = static_cast<std::uint8_t>(instrument);
      } else if (modifier == '>') {
        const auto by = static_cast<std::size_t>(WholeNumber(argument, 0, 256, "a delay", n));
        rows.insert(rows.begin(), std::min(by, rows.size()), Row{});
        rows.resize(rows.size() - std::min(by, rows.size()));
      } else {
        const auto times = static_cast<std::size_t>(WholeNumber(argument, 1, 256, "a repeat", n));
        // The copy is needed: a vector's insert must not be given a range of its own elements, and
        // growth would move them.
        const std::vector<Row> once = rows;
        for (std::size_t k = 1; k < times; ++k) rows.insert(rows.end(), once.begin(), once.end());
      }
      // Tested after each modifier, so a chain such as *256*256 stops at its first step past 256
      // rows instead of multiplying on.
      if (rows.size() > 256) Fail(n, "'" + item + "' is longer than any pattern");
    }
    all.insert(all.end(), rows.begin(), rows.end());
    if (all.size() > 256) Fail(n, "more than 256 rows");
  }
  return all;
}

XmWriterModule Composer::Build() const {
  const Song& song = *song_;
  if (song.Channels.empty()) Fail(song.Line, "the song names no channels");
  if (song.Order.empty()) Fail(song.Line, "the song has no order");
  // Restart is 0 unless it was given, and the order is not empty here, so this fails only when
  // RestartLine has been set.
  if (song.Restart >= static_cast<int>(song.Order.size()))
    Fail(song.RestartLine, "the restart position is past the order's end");

  XmWriterModule module;
  module.Title = song.Title;
  module.ChannelWord = static_cast<std::uint16_t>(song.Channels.size());
  module.Flags = song.Linear ? 1 : 0;
  module.Tempo = static_cast<std::uint16_t>(song.Speed);
  module.Bpm = static_cast<std::uint16_t>(song.Bpm);
  module.Restart = static_cast<std::uint16_t>(song.Restart);

  for (const NameAt& entry : song.Order) {
    // Orders hold positions in patterns_, and the loop further down adds the patterns in that same
    // order; the two must stay in step.
    const auto at = std::find_if(patterns_.begin(), patterns_.end(), [&](const Pattern& p) { return p.Name == entry.Name; });
    if (at == patterns_.end()) Fail(entry.Line, "no pattern '" + entry.Name + "'");
    module.Orders.push_back(static_cast<std::uint8_t>(at - patterns_.begin()));
  }

  // Tracks that no pattern uses are checked too. Expand therefore has to check only the numbers
  // that = brings in.
  for (const auto& [name, track] : tracks_)
    for (const Row& row : track.Rows) CheckInstrument(row.Cell.CellInstrument, row.Line);

  for (const Pattern& pattern : patterns_) {
    XmWriterPattern& out = module.AddPattern(static_cast<std::uint16_t>(pattern.Rows));
    for (const ChannelLine& use : pattern.Channels) {
      const std::vector<Row> rows = Expand(use);
      // Fewer rows than the pattern has are accepted; the rest of the channel is left as
      // AddPattern made it.
      if (rows.size() > static_cast<std::size_t>(pattern.Rows))
        Fail(use.Line, std::to_string(rows.size()) + " rows do not fit the pattern's " + std::to_string(pattern.Rows));
      for (std::size_t r = 0; r < rows.size(); ++r) out.At(static_cast<int>(r), use.Channel) = rows[r].Cell;
    }
  }

  for (const Instrument& instrument : instruments_) {
    // Other settings are refused before the wave, so this is an instrument line with nothing under
    // it.
    if (!instrument.HasWave) Fail(instrument.Line, "the instrument has no wave");
    const std::vector<std::int16_t> values = Synthesize(instrument.Synth);
    XmWriterSample sample;
    if (instrument.EightBit) {
      std::vector<std::int8_t> bytes;
      // Adding 128 rounds to the nearest step of 256, and the clamp takes care of the top: 32767 +
      // 128 = 32895, shifted gives 128, which becomes 127. The sum is an int, so it does not
      // overflow 16 bits.
      for (std::int16_t v : values) bytes.push_back(static_cast<std::int8_t>(std::clamp((v + 128) >> 8, -128, 127)));
      sample = XmWriterSample8(bytes);
    } else {
      sample = XmWriterSample16(values);
    }
    // Tonal waves loop over their full length, so a short cycle can fill a long note; noise and
    // kick get no loop here.
    if (SynthIsTonal(instrument.Synth.Kind)) XmWriterSetLoop(sample, 1, 0, static_cast<std::uint32_t>(values.size()));
    SynthTune(SynthRateAtC4(instrument.Synth), sample.RelativeNote, sample.Finetune);
    sample.Volume = instrument.Volume;
    sample.Panning = instrument.Panning;
    sample.Name = instrument.Name;
    XmWriterInstrument out;
    out.Name = instrument.Name;
    out.VolumeEnvelope = instrument.Envelope;
    out.VibType = instrument.VibType;
    out.VibSweep = instrument.VibSweep;
    out.VibDepth = instrument.VibDepth;
    out.VibRate = instrument.VibRate;
    out.Fadeout = instrument.Fadeout;
    out.Samples.push_back(std::move(sample));
    module.Instruments.push_back(std::move(out));
  }
  return module;
}

}  // namespace

// Catches Failure alone; anything else, such as std::bad_alloc, passes on to the caller. Read
// keeps copies of the words, so the temporary list from SplitLines may go once it returns.
Result<XmWriterModule> ComposeModule(std::string_view text) {
  // The reader unwinds from deep inside a block on the first fault; the caller gets it as a value.
  try {
    Composer composer;
    composer.Read(SplitLines(text));
    return composer.Build();
  } catch (const Failure& failure) {
    return Error{"line " + std::to_string(failure.Line) + ": " + failure.Why, 0};
  }
}
