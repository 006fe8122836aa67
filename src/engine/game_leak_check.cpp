// Leak-checker settings of the game binary in sanitizer builds. The GL
// driver keeps a few allocations for the life of the process and is unloaded
// before the leak check, which then reports them (240 bytes, from an unnamed
// module) at the end of every windowed run. The driver is kept loaded, so
// what it holds stays reachable and any report names it, and leaks inside
// the DRI drivers alone are suppressed; everything else is still checked.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n";
}

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keep;
}  // namespace
#endif
