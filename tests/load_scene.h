// Loads a scene of the content's scene list by name, as the tests that play
// real scenes start: the assertion's message is the first load error. And
// the engine such tests play it in: no window, fixed frame times, progress
// in memory.
//
//   Engine engine(HeadlessConfig());
//   ASSERT_TRUE(LoadsScene(engine, "Playground"));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine.h"

namespace wh {

inline EngineConfig HeadlessConfig() {
    EngineConfig c;
    c.headless = true;
    c.fixedDelta = true;
    c.storePath = ":memory:";
    return c;
}

inline ::testing::AssertionResult LoadsScene(Engine& engine, const std::string& name) {
    std::vector<std::string> errors;
    if (engine.LoadSceneNow(name, &errors)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << (errors.empty() ? "did not load" : errors[0]);
}

}  // namespace wh
