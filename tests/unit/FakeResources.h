#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/Resources.h"

// Resources as a test gives them: a lookup by name and type, or none at all.
class FakeResources final : public ResourceReader {
 public:
  using Lookup = std::function<std::optional<ResourceBytes>(const std::string& name, std::uint32_t type)>;
  explicit FakeResources(Lookup lookup = nullptr) : lookup_(std::move(lookup)) {}
  std::optional<ResourceBytes> Read(std::uintptr_t, const char* name, std::uint32_t type) override {
    return lookup_ ? lookup_(name, type) : std::nullopt;
  }

 private:
  Lookup lookup_;
};
