#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// A file that could not be created, read or written. The message names the file and says why in
// the system's words: "<sentence>: <the system's text for the error>."
class FileError : public std::runtime_error {
 public:
  // `sentence` names the file and what failed, without a full stop; `code` is the system's error
  // number from LastFileErrorCode (0 when unknown: the sentence stands alone).
  FileError(const std::string& sentence, const std::string& path, std::uint32_t code);
  const std::string& Path() const { return path_; }
  std::uint32_t Code() const { return code_; }

 private:
  std::string path_;
  std::uint32_t code_;
};

// The system's error number for a C file call (fopen, fread) that has just failed: the Win32 error
// code the runtime got from the system on Windows, errno elsewhere. Writes report through
// WriteWholeFile.
std::uint32_t LastFileErrorCode();

// The system's text for such a number.
std::string FileErrorText(std::uint32_t code);
