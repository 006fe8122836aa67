/*
 * Passes if a default-constructed Engine can be created and destroyed without crashing.
 */
#include <gtest/gtest.h>
#include "common/engine.h"
TEST(Smoke, Builds) { wh::Engine e; SUCCEED(); }
