// CPUs without vector kernels: the scalar loops do all the work, and the vector entry points
// are never called (XmBestKernel is the scalar kernel).
#include <cstdlib>

#include "xmplayer/XmKernels.h"

XmKernel XmBestKernel() { return XmKernel::Scalar; }

void XmMixSegmentsAvx2(XmVoice&, std::int32_t*, std::int32_t) { std::abort(); }
void XmMixSegmentsAvx512(XmVoice&, std::int32_t*, std::int32_t) { std::abort(); }
void XmConvertBlockAvx2(const std::int32_t*, std::int16_t*, std::int32_t, std::uint32_t, std::uint32_t&,
                        std::uint32_t&) {
  std::abort();
}
void XmConvertBlockAvx512(const std::int32_t*, std::int16_t*, std::int32_t, std::uint32_t, std::uint32_t&,
                          std::uint32_t&) {
  std::abort();
}
