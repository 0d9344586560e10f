// The program's sound device is the wave mapper through waveOut, with one header whose buffer
// loops for ever; the output thread is a Win32 thread of time-critical priority.
#include <windows.h>
#include <mmsystem.h>

#include "base/HandlesWin32.h"
#include "base/SystemLibraryWin32.h"
#include "xmplayer/XmPlayback.h"
#include "xmplayer/XmPlayer.h"

namespace {

// winmm.dll is not among the DLLs Windows always takes from the system folder, so it is not
// imported (the loader would look beside the program first) but loaded from the system folder
// when the first song starts. Without it no device opens and XmPlay returns null.
struct WaveOutApi {
  SystemLibrary library{"winmm.dll"};
  decltype(&waveOutOpen) Open = library.Entry<decltype(&waveOutOpen)>("waveOutOpen");
  decltype(&waveOutPrepareHeader) PrepareHeader =
      library.Entry<decltype(&waveOutPrepareHeader)>("waveOutPrepareHeader");
  decltype(&waveOutWrite) Write = library.Entry<decltype(&waveOutWrite)>("waveOutWrite");
  decltype(&waveOutGetPosition) GetPosition = library.Entry<decltype(&waveOutGetPosition)>("waveOutGetPosition");
  decltype(&waveOutReset) Reset = library.Entry<decltype(&waveOutReset)>("waveOutReset");
  decltype(&waveOutUnprepareHeader) UnprepareHeader =
      library.Entry<decltype(&waveOutUnprepareHeader)>("waveOutUnprepareHeader");
  decltype(&waveOutClose) Close = library.Entry<decltype(&waveOutClose)>("waveOutClose");

  bool Complete() const {
    return Open && PrepareHeader && Write && GetPosition && Reset && UnprepareHeader && Close;
  }
};

// Never unloaded: an output thread may still be running when the program ends.
const WaveOutApi& WaveOut() {
  static const WaveOutApi& api = *new WaveOutApi;
  return api;
}

// Every call but Open is made only on a device that opened, so its entries are there.
class WaveOutDevice final : public XmOutputDevice {
public:
  std::uintptr_t Open() override {
    PCMWAVEFORMAT format = {};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = XmOutputChannels;
    format.wf.nSamplesPerSec = XmOutputRate;
    format.wf.nAvgBytesPerSec = XmOutputRate * XmFrameBytes;
    format.wf.nBlockAlign = XmFrameBytes;
    format.wBitsPerSample = XmSampleBits;
    if (!WaveOut().Complete()) return 0;
    HWAVEOUT device = nullptr;
    if (WaveOut().Open(&device, WAVE_MAPPER, reinterpret_cast<const WAVEFORMATEX*>(&format), 0, 0, CALLBACK_NULL) !=
        MMSYSERR_NOERROR)
      return 0;
    return reinterpret_cast<std::uintptr_t>(device);
  }

  void Prepare(std::uintptr_t device, std::int16_t* buffer, std::uint32_t bytes) override {
    OutputHeader = WAVEHDR{};
    OutputHeader.lpData = reinterpret_cast<LPSTR>(buffer);
    OutputHeader.dwBufferLength = bytes;
    OutputHeader.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    OutputHeader.dwLoops = 0xFFFFFFFF;
    WaveOut().PrepareHeader(Handle(device), &OutputHeader, sizeof(WAVEHDR));
  }

  bool Write(std::uintptr_t device) override {
    return WaveOut().Write(Handle(device), &OutputHeader, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
  }

  std::uint32_t Position(std::uintptr_t device) override {
    PositionQuery.wType = TIME_BYTES;
    WaveOut().GetPosition(Handle(device), &PositionQuery, sizeof(MMTIME));
    return PositionQuery.u.cb;
  }

  void Reset(std::uintptr_t device) override { WaveOut().Reset(Handle(device)); }
  void Unprepare(std::uintptr_t device) override {
    WaveOut().UnprepareHeader(Handle(device), &OutputHeader, sizeof(WAVEHDR));
  }
  void Close(std::uintptr_t device) override { WaveOut().Close(Handle(device)); }

private:
  static HWAVEOUT Handle(std::uintptr_t device) { return reinterpret_cast<HWAVEOUT>(device); }

  WAVEHDR OutputHeader = {};
  MMTIME PositionQuery = {};  // only the output thread asks
};

struct ThreadStart {
  void (*procedure)(void*);
  void* argument;
};

class Win32Threads final : public XmThreadSystem {
public:
  std::uintptr_t Start(void (*procedure)(void*), void* argument) override {
    // One thread at a time: XmPlay joins the last one before it starts the next.
    start_ = ThreadStart{procedure, argument};
    HANDLE thread = CreateThread(nullptr, 0, &Run, &start_, 0, nullptr);
    if (thread == nullptr) return 0;
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    return reinterpret_cast<std::uintptr_t>(thread);
  }

  void Join(std::uintptr_t thread) override {
    const KernelHandle handle(reinterpret_cast<HANDLE>(thread));
    WaitForSingleObject(handle.Get(), INFINITE);
  }

  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }

private:
  static DWORD WINAPI Run(void* start) {
    const ThreadStart& what = *static_cast<const ThreadStart*>(start);
    what.procedure(what.argument);
    return 0;
  }

  ThreadStart start_ = {};
};

WaveOutDevice Device;
Win32Threads Threads;

}  // namespace

const XmSharedWord<std::uintptr_t>* XmPlay(const void* source, std::uintptr_t param, std::uint32_t flags) {
  return XmPlay(Player, Device, Threads, source, param, flags);
}

void XmStop() { XmStop(Player); }
