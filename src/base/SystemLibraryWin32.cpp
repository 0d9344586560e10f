/*
 * Loads a DLL from System32 only; failure leaves module_ empty.
 */
#include "base/SystemLibraryWin32.h"

SystemLibrary::SystemLibrary(const char* name)
    : module_(LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
