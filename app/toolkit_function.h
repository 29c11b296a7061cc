#pragma once

#include <dlfcn.h>

namespace brisel {

// A function of the toolkit the program has already loaded: the program is
// not built against the toolkit's own headers. Null when this toolkit
// version lacks it.
template <class Function>
Function ToolkitFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace brisel
