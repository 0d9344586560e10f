#pragma once
// Playing a song on the sound device: XmPlay loads it and fills the device's one looping
// buffer, an output thread re-renders every block the device has left, XmStop ends it all;
// the host's control and query entries while it plays.
// The device and the threads come through the two small interfaces below: waveOut and Win32
// threads in the program (XmPlayWin32.cpp), fakes in the tests.
#include <cstdint>

#include "xmplayer/XmSharedWord.h"

struct XmPlayer;

// The wave-out device as the player uses it: one buffer, played in an endless loop, whose
// position is polled. Device handles are 0 for none.
class XmOutputDevice {
public:
  virtual ~XmOutputDevice() = default;
  // The default device, opened for 48,000 Hz 16-bit stereo; 0 when it could not be opened.
  virtual std::uintptr_t Open() = 0;
  // Prepares the only buffer the device ever gets, to loop for ever once written.
  virtual void Prepare(std::uintptr_t device, std::int16_t* buffer, std::uint32_t bytes) = 0;
  // Starts playing the prepared buffer; false when the device refused it.
  [[nodiscard]] virtual bool Write(std::uintptr_t device) = 0;
  // Bytes played since the write.
  virtual std::uint32_t Position(std::uintptr_t device) = 0;
  // Stops playing and gives the buffer back.
  virtual void Reset(std::uintptr_t device) = 0;
  virtual void Unprepare(std::uintptr_t device) = 0;
  virtual void Close(std::uintptr_t device) = 0;
};

// Threads as the player uses them. Thread handles are 0 for none.
class XmThreadSystem {
public:
  virtual ~XmThreadSystem() = default;
  // Runs procedure(argument) on a new thread of time-critical priority; 0 when none started.
  virtual std::uintptr_t Start(void (*procedure)(void*), void* argument) = 0;
  // Waits until the thread has ended, then closes its handle.
  virtual void Join(std::uintptr_t thread) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// XmPlay's flags. Neither XmFromMemory nor XmFromFile: source names an RT_RCDATA resource of
// the module whose handle is param (0: the program). Memory wins over file; other bits are
// ignored.
constexpr std::uint32_t XmFromMemory = 1;  // source points to the module's bytes, param is their count
constexpr std::uint32_t XmFromFile = 2;    // source is a zero-terminated file name
constexpr std::uint32_t XmPlayOnce = 8;    // at the song's end release everything instead of looping
constexpr std::uint32_t XmStartPaused = 16;

// Stops any song, then loads and starts the one given. Returns the address of the device
// handle, which turns 0 when a play-once song has ended and released itself; null when
// source is null or the song could not be started (nothing is then held).
const XmSharedWord<std::uintptr_t>* XmPlay(XmPlayer& player, XmOutputDevice& device, XmThreadSystem& threads,
                                           const void* source, std::uintptr_t param, std::uint32_t flags);
// Ends the output thread and releases the device, the song's heap, its statistics and its
// title. Does nothing when nothing plays. Call it from the thread that calls XmPlay.
void XmStop(XmPlayer& player);

// The output thread's procedure (argument: the player); XmPlay starts it.
void XmOutputThread(void* argument);

// Output scale per level 0..25: 2 dB steps up to XmMasterVolumeUnity; level 0 all but silences.
constexpr std::uint32_t XmMaxVolumeLevel = 25;
extern const std::uint32_t VolumeTable[XmMaxVolumeLevel + 1];

// The host's control and queries, from any thread while a song plays. A change takes effect
// at the renderer's next use of it; the position and the levels read are those of the block
// being heard. A level above 25 counts as 25; a jump goes to row 0 of the order (of order 0
// when the order lies past the song) when the next row starts.
void XmSetVolume(XmPlayer& player, std::uint32_t level);
void XmJumpToOrder(XmPlayer& player, std::uint32_t order);
void XmPause(XmPlayer& player);
void XmResume(XmPlayer& player);
std::uint32_t XmGetLevels(const XmPlayer& player);
std::uint32_t XmGetPosition(const XmPlayer& player);
std::uint32_t XmGetElapsedMs(const XmPlayer& player);
const char* XmGetTitle(const XmPlayer& player);

// The program's one player, played on the system's device and threads.
const XmSharedWord<std::uintptr_t>* XmPlay(const void* source, std::uintptr_t param, std::uint32_t flags);
void XmStop();
// Its control and queries.
void XmSetVolume(std::uint32_t level);
void XmJumpToOrder(std::uint32_t order);
void XmPause();
void XmResume();
std::uint32_t XmGetLevels();
std::uint32_t XmGetPosition();
std::uint32_t XmGetElapsedMs();
const char* XmGetTitle();
