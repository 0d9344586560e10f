#pragma once
#include <windows.h>

#include "base/HandlesWin32.h"

// A DLL loaded from the system folder only, never by the default search order, so a
// same-named file planted beside the program or in the working folder is never loaded.
// Unloaded when the object goes, unless kept.
class SystemLibrary {
 public:
  explicit SystemLibrary(const char* name);

  bool Loaded() const { return static_cast<bool>(module_); }
  // Leaves the DLL loaded for the rest of the process: for a library in an unknown state, whose
  // windows or threads may still run its code.
  void KeepLoaded() { module_.Release(); }
  // The entry point as the given function pointer type, or nullptr when absent.
  template <typename F>
  F Entry(const char* name) const {
    return module_ ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)))
                   : nullptr;
  }

 private:
  ModuleHandle module_;
};
