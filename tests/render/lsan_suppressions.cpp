// Leak-checker settings for the GL tests in sanitizer builds. Mesa, X11 and
// D-Bus keep allocations for the life of the process (and the GL driver is
// unloaded before the leak check, which hides its frames): the driver is kept
// loaded so its frames have names, and those libraries' leaks are suppressed.
// Our own code is still checked.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libGLX.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libdbus-1.so\n"
           "leak:libSDL2\n";
}

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keep;
}  // namespace
#endif
