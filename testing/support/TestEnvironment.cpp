// Compiled into every test executable: the environment each test process starts with. ctest's
// ENVIRONMENT property keeps only the first of several variables given to gtest_discover_tests,
// so the process sets the rest itself; a value set from outside wins.

#include <cstdlib>

namespace {

const bool environmentSet = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ZELK_SOURCE_DIR", ZELK_TEST_SOURCE_DIR, 0);
    return true;
}();

} // namespace
