// Every test program starts with the same surroundings, whoever runs it
// (ctest, make test, a developer running one binary): sound goes to OpenAL's
// null device, and an engine made without a store path keeps its progress in
// memory, so no test reads or writes the player's own saved game. Child
// processes (the game binary started by the end-to-end and fault tests)
// inherit both. A value already set in the environment is kept.
#include <cstdlib>

namespace {

const bool kSurroundingsSet = [] {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("WH_STORE_PATH", ":memory:", 0);
    return true;
}();

}  // namespace
