#pragma once
// A sound device and threads for running playback natively: the device plays the looping
// buffer on a thread of its own and keeps a copy of every block it played; the threads are
// std::threads whose sleeps can be shortened. Used by the playback tests and the benchmark.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "xmplayer/XmPlayback.h"

// Plays one block per period. A block's bytes are taken when the device enters it, and it must
// still hold them when the device leaves it (anything else counts as a fault). The device
// enters the next block only after its position has been asked at least once in the current
// one: a renderer that polls then always finishes the blocks behind the device before the
// device comes round to them again, so the copy shows exactly what the renderer made.
class FakeDevice final : public XmOutputDevice {
public:
  static constexpr std::uint32_t BlockBytes = 4096;
  static constexpr std::uint32_t BufferBlocks = 16;

  bool openFails = false;
  bool writeFails = false;
  std::chrono::microseconds period{500};

  ~FakeDevice() override { StopPlaying(); }

  std::uintptr_t Open() override {
    std::lock_guard lock(mutex_);
    ++opens_;
    if (openFails) return 0;
    open_ = true;
    return handle_ = 0x1000 + static_cast<std::uintptr_t>(opens_);
  }

  void Prepare(std::uintptr_t device, std::int16_t* buffer, std::uint32_t bytes) override {
    std::lock_guard lock(mutex_);
    Check(device);
    if (bytes != BlockBytes * BufferBlocks) ++faults_;
    buffer_ = reinterpret_cast<const std::uint8_t*>(buffer);
  }

  bool Write(std::uintptr_t device) override {
    {
      std::lock_guard lock(mutex_);
      Check(device);
      ++writes_;
      if (writeFails || buffer_ == nullptr) return false;
      if (playing_) {
        ++faults_;
        return false;
      }
      captured_.clear();
      atWrite_.assign(buffer_, buffer_ + BlockBytes * BufferBlocks);
      entered_ = 0;
      asked_ = false;
      playing_ = true;
      Enter();
    }
    player_ = std::thread([this] { Play(); });
    return true;
  }

  std::uint32_t Position(std::uintptr_t device) override {
    std::lock_guard lock(mutex_);
    Check(device);
    asked_ = true;
    wake_.notify_all();
    return playing_ ? static_cast<std::uint32_t>(entered_ * BlockBytes) : 0;
  }

  void Reset(std::uintptr_t device) override {
    {
      std::lock_guard lock(mutex_);
      Check(device);
      ++resets_;
    }
    StopPlaying();
  }

  void Unprepare(std::uintptr_t device) override {
    std::lock_guard lock(mutex_);
    Check(device);
    ++unprepares_;
    buffer_ = nullptr;
  }

  void Close(std::uintptr_t device) override {
    std::lock_guard lock(mutex_);
    Check(device);
    ++closes_;
    open_ = false;
    closedBy_ = std::this_thread::get_id();
  }

  // The device stays in block `block` (counted from the write) until told otherwise.
  void HoldAt(std::uint64_t block) {
    std::lock_guard lock(mutex_);
    holdAt_ = block;
    wake_.notify_all();
  }
  void Go() { HoldAt(std::numeric_limits<std::uint64_t>::max()); }

  // Blocks entered since the write, the one playing included.
  std::uint64_t Entered() const {
    std::lock_guard lock(mutex_);
    return captured_.size() / BlockBytes;
  }
  // Every block played, in order, as bytes.
  std::vector<std::uint8_t> Captured() const {
    std::lock_guard lock(mutex_);
    return std::vector<std::uint8_t>(captured_.begin(), captured_.end());
  }
  // The whole buffer as it was when it was written.
  std::vector<std::uint8_t> AtWrite() const {
    std::lock_guard lock(mutex_);
    return atWrite_;
  }

  struct Counts {
    int opens, writes, resets, unprepares, closes, faults;
    bool open;
  };
  Counts Calls() const {
    std::lock_guard lock(mutex_);
    return {opens_, writes_, resets_, unprepares_, closes_, faults_, open_};
  }
  std::thread::id ClosedBy() const {
    std::lock_guard lock(mutex_);
    return closedBy_;
  }

private:
  // A call on a device that is not open, or another device's handle.
  void Check(std::uintptr_t device) {
    if (!open_ || device != handle_) ++faults_;
  }

  void Enter() {
    const std::uint8_t* block = buffer_ + (entered_ % BufferBlocks) * BlockBytes;
    captured_.insert(captured_.end(), block, block + BlockBytes);
    std::memcpy(playingBlock_, block, BlockBytes);
  }

  void Play() {
    std::unique_lock lock(mutex_);
    auto entered = std::chrono::steady_clock::now();
    while (playing_) {
      const auto due = entered + period;
      wake_.wait_until(lock, due, [&] { return !playing_; });
      if (!playing_) break;
      if (!asked_ || entered_ >= holdAt_ || std::chrono::steady_clock::now() < due) {
        wake_.wait_for(lock, std::chrono::milliseconds(1));
        continue;
      }
      const std::uint8_t* left = buffer_ + (entered_ % BufferBlocks) * BlockBytes;
      if (std::memcmp(left, playingBlock_, BlockBytes) != 0) ++faults_;
      ++entered_;
      asked_ = false;
      Enter();
      entered = std::chrono::steady_clock::now();
    }
  }

  void StopPlaying() {
    {
      std::lock_guard lock(mutex_);
      playing_ = false;
      wake_.notify_all();
    }
    if (player_.joinable()) player_.join();
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread player_;
  std::uintptr_t handle_ = 0;
  bool open_ = false;
  bool playing_ = false;
  bool asked_ = false;
  const std::uint8_t* buffer_ = nullptr;
  std::uint64_t entered_ = 0;
  std::uint64_t holdAt_ = std::numeric_limits<std::uint64_t>::max();
  std::uint8_t playingBlock_[BlockBytes] = {};
  std::deque<std::uint8_t> captured_;
  std::vector<std::uint8_t> atWrite_;
  int opens_ = 0, writes_ = 0, resets_ = 0, unprepares_ = 0, closes_ = 0, faults_ = 0;
  std::thread::id closedBy_;
};

// std::threads. Sleep(ms) lasts ms x sleepUnit. Threads whose handle was never joined are
// joined when this object goes.
class FakeThreads final : public XmThreadSystem {
public:
  bool startFails = false;
  std::chrono::microseconds sleepUnit{20};

  ~FakeThreads() override {
    for (auto& t : threads_)
      if (t.thread.joinable()) t.thread.join();
  }

  std::uintptr_t Start(void (*procedure)(void*), void* argument) override {
    std::lock_guard lock(mutex_);
    ++starts_;
    if (startFails) return 0;
    threads_.push_back({std::thread(procedure, argument), false});
    return threads_.size();
  }

  void Join(std::uintptr_t thread) override {
    std::thread* joined = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (thread == 0 || thread > threads_.size() || threads_[thread - 1].closed) {
        ++faults_;
        return;
      }
      threads_[thread - 1].closed = true;
      ++joins_;
      joined = &threads_[thread - 1].thread;
    }
    joined->join();
  }

  void Sleep(std::uint32_t milliseconds) override { std::this_thread::sleep_for(milliseconds * sleepUnit); }

  int Starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
  }
  int Joins() const {
    std::lock_guard lock(mutex_);
    return joins_;
  }
  int Faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
  }
  // CPU seconds the thread has used so far; it must still run.
  double CpuSeconds(std::uintptr_t thread) {
    pthread_t native;
    {
      std::lock_guard lock(mutex_);
      native = threads_.at(thread - 1).thread.native_handle();
    }
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(native, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
    return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
  }

private:
  struct Thread {
    std::thread thread;
    bool closed;
  };
  mutable std::mutex mutex_;
  std::deque<Thread> threads_;  // a deque: joining one never moves another
  int starts_ = 0, joins_ = 0, faults_ = 0;
};
