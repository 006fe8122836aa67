// A headless engine whose progress store lives in a throw-away file, for the
// survival tests: build objects in code, step frames, read the saved keys.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/engine.h"
#include "common/store.h"
#include "common/ui.h"
#include "survival/progress_keys.h"

namespace wh::test {

inline EngineConfig TempStoreConfig(std::string& dir) {
    char tmpl[] = "/tmp/wh-surv-XXXXXX";
    dir = mkdtemp(tmpl);
    EngineConfig c;
    c.headless = true;
    c.storePath = dir + "/progress.db";
    return c;
}

class SurvivalTest : public ::testing::Test {
  protected:
    SurvivalTest() : engine(TempStoreConfig(dir_)) {}
    ~SurvivalTest() override { std::filesystem::remove_all(dir_); }

    ProgressStore& store() {
        ProgressStore* s = ProgressStore::Of(engine);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    int Int(const std::string& k) { return store().GetInt(k); }
    float Float(const std::string& k) { return store().GetFloat(k); }

    Scene& scene() { return *engine.scene(); }
    // A text label object (hidden or shown) under `parent`.
    Text* Label(const std::string& name, SceneObject* parent = nullptr) {
        return scene().CreateObject(name, parent)->AddComponent<Text>();
    }
    Image* Picture(const std::string& name) { return scene().CreateObject(name)->AddComponent<Image>(); }
    // Loads a scene of one object made from the content template `name`;
    // a failure carries the loader's first error.
    ::testing::AssertionResult LoadTemplate(const std::string& name) {
        std::vector<std::string> errors;
        const std::string text = R"({"name": "T", "objects": [{"template": ")" + name + R"("}]})";
        if (engine.LoadSceneFromText(text, name + "_template_test.json", &errors))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (errors.empty() ? "no error reported" : errors[0]);
    }

    std::string dir_;
    Engine engine;
};

}  // namespace wh::test
