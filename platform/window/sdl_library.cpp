#include "platform/window/private/sdl_library.h"

#include <dlfcn.h>

namespace px::sdl {

bool Load() {
  static const bool loaded = [] {
    // The run-time library's own name, as the Debian package installs it.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool all = true;
#define PX_SDL_RESOLVE(name)                                             \
  name = reinterpret_cast<decltype(name)>(dlsym(library, "SDL_" #name)); \
  all = all && name != nullptr;
    PX_SDL_FUNCTIONS(PX_SDL_RESOLVE)
#undef PX_SDL_RESOLVE
    return all;
  }();
  return loaded;
}

}  // namespace px::sdl
