#pragma once
// A composition in text (the format is described at the top of xmcompose.cpp) turned into a
// module for the XM writer, its samples synthesised.
#include <string>
#include <string_view>

#include "base/Status.h"
#include "xmwriter/XmWriter.h"

// A refusal says "line N: why".
[[nodiscard]] Result<XmWriterModule> ComposeModule(std::string_view text);
