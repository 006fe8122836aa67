// An engine over a throw-away content folder, and scenes loaded from text
// (as "scenes/t.json", quietly: the loader's errors go to `errors`, not the log).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine.h"
#include "common/log.h"
#include "core/temp_content.h"

namespace wh::test {

class SceneTextTest : public ::testing::Test {
  protected:
    SceneTextTest() : engine(Config()) {}
    EngineConfig Config() {
        EngineConfig c;
        c.contentDir = content.dir();
        return c;
    }
    bool Load(const std::string& json, std::vector<std::string>* errors = nullptr) {
        LogCapture quiet;
        return engine.LoadSceneFromText(json, "scenes/t.json", errors);
    }
    TempContent content;
    Engine engine;
};

}  // namespace wh::test
