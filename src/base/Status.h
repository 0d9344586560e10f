#pragma once
// How the program reports an expected failure: as a value. An operation that can fail returns a
// Status (nothing to give back) or a Result<T> (a value); the caller decides what to do with the
// Error, and only the forms show one to the user. Exceptions are left for the unexpected (an
// allocation that fails), which the window layer reports the same way.
#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

// What went wrong, as a whole sentence that names the file or value at fault.
struct Error {
  std::string Message;
  // The system's error code (from SystemErrorCode) or the refusing part's own reason; 0 when
  // there is none.
  std::uint32_t Code = 0;
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // done
  Status(Error error) : error_(std::move(error)), failed_(true) {}

  bool Ok() const { return !failed_; }
  const Error& Failure() const {
    assert(failed_ && "only a failed status has an error");
    return error_;
  }

 private:
  Error error_;
  bool failed_ = false;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool Ok() const { return state_.index() == 0; }
  T& Value() & { return Checked(); }
  const T& Value() const& { return const_cast<Result*>(this)->Checked(); }
  T&& Value() && { return std::move(Checked()); }
  const Error& Failure() const {
    assert(!Ok() && "only a failed result has an error");
    return std::get<1>(state_);
  }
  // The error as a Status, or Ok.
  Status AsStatus() const { return Ok() ? Status() : Status(Failure()); }

 private:
  T& Checked() {
    assert(Ok() && "a failed result has no value");
    return std::get<0>(state_);
  }

  std::variant<T, Error> state_;
};
