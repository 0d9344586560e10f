#pragma once
// Whole-file input and output, the one idiom of the program and its tools. Every failure comes
// back as an Error whose sentence names the file and gives the system's reason.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

// Bytes made as a vector, seen as the text the file calls take.
inline std::string_view ByteView(const std::vector<std::uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The file's bytes, or its first atMost bytes. Fails with "Cannot read the file ..." when it
// cannot be opened or a read fails part way (what was read is not the file).
[[nodiscard]] Result<std::string> ReadWholeFile(const std::string& path,
                                                std::size_t atMost = std::numeric_limits<std::size_t>::max());
// Whether a failed read or open found no file at all (as opposed to one it may not read).
[[nodiscard]] bool IsMissingFile(const Error& error);

// Creates `path`, replacing any content, and writes all of `bytes` to it, in place. Fails with
// "Cannot create the file ..." or "Cannot write the file ..." and the system's own reason, taken
// from the system's file calls themselves, so a disk that fills up mid-write says so. What was
// written stays. With flushToDisk the data has reached the disk when it returns Ok.
[[nodiscard]] Status WriteWholeFile(const std::string& path, std::string_view bytes, bool flushToDisk = false);

// Writes `bytes` beside `path` (as path + ".tmp"), flushes them to the disk, then puts that file
// in path's place in one step: afterwards `path` is either the old file, untouched, or the new
// one, whole, whatever fails or cuts the program off. An existing file that may not be changed
// (read-only, locked) is refused and left as it is. Errors name `path`.
[[nodiscard]] Status WriteFileAtomically(const std::string& path, std::string_view bytes);

// Renames `from` to `to` in one step, never replacing an existing `to`.
[[nodiscard]] Status MoveFileNoReplace(const std::string& from, const std::string& to);
// Puts `from` in `to`'s place in one step, replacing `to` if it exists.
[[nodiscard]] Status MoveFileReplacing(const std::string& from, const std::string& to);
// Deletes the file (never a folder); a file that is not there is no error.
void RemoveFile(const std::string& path);

// The system's code for the C file call (fopen, fread, fwrite, fclose) that has just failed.
std::uint32_t LastFileErrorCode();
