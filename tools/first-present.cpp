// Preloaded into a program (LD_PRELOAD), ends it right after its first SDL_RenderPresent, so
// that timing the whole process times exec to the first picture shown and nothing after it
// (no teardown, no joined threads). Used by tools/startup-time.sh.
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(void* renderer) {
  auto real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real) real(renderer);
  _exit(0);
}
