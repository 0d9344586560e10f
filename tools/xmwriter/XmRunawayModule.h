#pragma once
// A hostile module for the render test and the fuzzer's seeds: ticks of one frame and slides
// that never stop drive periods and pannings past the signed 32-bit range within a minute of
// rendering (2FF does so after about 46 s of audio).
#include "xmwriter/XmWriter.h"

XmWriterModule XmRunawaySlidesModule();
