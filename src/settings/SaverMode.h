#pragma once
#include <cstdint>

// The mode the program was started in; one byte, values fixed by the command line letters.
enum TSaverMode : std::uint8_t {
  smShow = 0,      // S
  smConfig = 1,    // C, and anything unrecognised
  smPassword = 2,  // A
  smPreview = 3,   // P
};

// Set once at start-up, read by the screen form and the password check.
inline TSaverMode SaverMode = smConfig;
