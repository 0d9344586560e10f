#pragma once
// A composition in text (the format is described at the top of xmcompose.cpp) turned into a
// module for the XM writer, its samples synthesised.
#include <string>
#include <string_view>

#include "xmwriter/XmWriter.h"

// On failure returns false and sets error to "line N: why".
[[nodiscard]] bool ComposeModule(std::string_view text, XmWriterModule& out, std::string& error);
