#pragma once
#include <string>

// Puts source in target's place in one step, replacing target if it exists. False on failure,
// leaving target as it was.
bool ReplaceFileWith(const std::string& source, const std::string& target);
