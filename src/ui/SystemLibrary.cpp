#include "ui/SystemLibrary.h"

namespace ui {

SystemLibrary::SystemLibrary(const char* name)
    : module_(LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

}  // namespace ui
