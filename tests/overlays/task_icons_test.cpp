// The pictures a player reads the tasks by: every task of every animal's
// chain announces and completes with a picture of its own, drawn by
// scripts/content/gen_icons.py into content/textures (not a generated tile or
// a plain disc), and the map's markers of the task items are such pictures
// too. "Reads as an icon" is measured: a clear ground around a shape that
// fills a fair part of the square, a dark outline, and several colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/scene.h"
#include "engine/core/content_dir.h"
#include "engine/render/texture_library.h"
#include "load_scene.h"
#include "overlays/binnacle_script.h"
#include "overlays/overlay_fixture.h"
#include "survival/quest_collect.h"
#include "survival/quest_manager.h"

namespace wh::test {
namespace {

namespace fs = std::filesystem;

// Both tests load each of these scenes in turn into the fixture's one engine.
const char* const kAnimalScenes[] = {"Game", "GameDeer", "GameGoose"};

::testing::AssertionResult ReadsAsAnIcon(const std::string& name, int minSize) {
    const fs::path file = fs::path(DefaultContentDir()) / "textures" / (name + ".png");
    // The file is checked before the library is asked, so a name the library can resolve without a
    // PNG in that folder still fails.
    if (!fs::exists(file)) return ::testing::AssertionFailure() << name << ": no picture " << file;
    const ImageData* img = TextureLibrary::Get().Find(name);
    if (!img) return ::testing::AssertionFailure() << name << ": does not load";
    if (img->width < minSize || img->height < minSize)
        return ::testing::AssertionFailure() << name << ": " << img->width << "x" << img->height;
    // Pixels lie row after row, four bytes each with alpha last: in a picture 96 wide, (1, 2)
    // starts at byte (2 * 96 + 1) * 4 = 772.
    auto px = [&](int x, int y) { return &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4]; };
    const int w = img->width, h = img->height;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        if (px(x, y)[3] != 0)
            return ::testing::AssertionFailure() << name << ": no clear ground at its corners";
    int opaque = 0, dark = 0;
    std::map<int, int> colours;  // 4 levels per channel
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px(x, y);
            // Soft, half-transparent edges count neither as cover nor as outline or colour.
            if (p[3] < 250) continue;
            ++opaque;
            // The brightest channel decides, so a strong blue such as (0, 0, 200) is not dark.
            if (std::max({p[0], p[1], p[2]}) < 80) ++dark;
            // The top two bits of each channel give one of 64 bins: (200, 100, 30) falls into 3 *
            // 16 + 1 * 4 + 0 = 52.
            ++colours[(p[0] >> 6) * 16 + (p[1] >> 6) * 4 + (p[2] >> 6)];
        }
    // At 96 x 96 the limits allow 1844 to 8294 opaque pixels. The lower one also keeps the shares
    // below from being taken of an empty picture.
    const float cover = static_cast<float>(opaque) / static_cast<float>(w * h);
    if (cover < 0.2f || cover > 0.9f) return ::testing::AssertionFailure() << name << ": covers " << cover;
    if (dark < opaque / 30) return ::testing::AssertionFailure() << name << ": no outline";
    int kinds = 0;
    // A bin counts from a fiftieth of the opaque pixels, 60 of 3000, so a few stray blended shades
    // do not pass as colours.
    for (const auto& [bin, n] : colours) kinds += n >= opaque / 50;
    if (kinds < 4) return ::testing::AssertionFailure() << name << ": only " << kinds << " colours";
    return ::testing::AssertionSuccess();
}

class TaskIconsTest : public OverlayTest {
  protected:
    // The marker list is static and outlives the scene, so it is emptied for the next test.
    ~TaskIconsTest() override { BinnacleScript::radarMarkers.clear(); }
};

TEST_F(TaskIconsTest, EveryTaskOfEveryAnimalsChainHasAPictureOfItsOwn) {
    for (const char* name : kAnimalScenes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(LoadsScene(engine, name));
        auto* quests = scene().FindFirst<QuestManager>();
        ASSERT_NE(quests, nullptr);
        ASSERT_GE(quests->QuestList.size(), 6u);
        // Both sets start afresh for each scene: pictures must differ within one chain, while two
        // animals may share them.
        std::set<std::string> seen;
        // Comparing the bytes finds the same picture saved under two names, which the set of names
        // cannot.
        std::set<std::vector<uint8_t>> pixels;
        for (const QuestManager::Quests& q : quests->QuestList) {
            SCOPED_TRACE(q.takeinfo);
            EXPECT_TRUE(ReadsAsAnIcon(q.takeicon, 96));
            EXPECT_TRUE(ReadsAsAnIcon(q.completeicon, 96));
            EXPECT_NE(q.takeicon, q.completeicon) << "a completed task shows that it is done";
            EXPECT_TRUE(seen.insert(q.takeicon).second) << "another task already shows " << q.takeicon;
            // The checks above do not stop the test, so a picture that failed to load still gets
            // here and must be skipped.
            if (const ImageData* img = TextureLibrary::Get().Find(q.takeicon)) {
                EXPECT_TRUE(pixels.insert(img->rgba).second)
                    << q.takeicon << " is a copy of another task's picture";
            }
        }
    }
}

TEST_F(TaskIconsTest, TheMapMarksEachKindOfTaskItemWithItsOwnPicture) {
    for (const char* name : kAnimalScenes) {
        SCOPED_TRACE(name);
        // Markers left from the previous animal would otherwise be counted with this one's.
        BinnacleScript::radarMarkers.clear();
        ASSERT_TRUE(LoadsScene(engine, name));
        engine.RunFrames(3, 0.02f);
        std::map<QuestTyper, std::set<std::string>> byKind;
        for (const RadarObject& r : BinnacleScript::radarMarkers) {
            // Markers that lack an owner or icon, or whose owner is no task item, are passed over.
            auto* item = r.owner && r.icon ? r.owner->GetComponent<QuestCollect>() : nullptr;
            if (item) byKind[item->QuestType].insert(r.icon->activeSprite());
        }
        std::set<std::string> sprites;
        for (QuestTyper kind :
             {QuestTyper::water, QuestTyper::straw, QuestTyper::mushroom, QuestTyper::cows}) {
            SCOPED_TRACE(static_cast<int>(kind));
            // A kind without markers gets an empty set from the lookup and fails here, before its
            // first element is read.
            ASSERT_EQ(byKind[kind].size(), 1u) << "one picture per kind";
            const std::string& sprite = *byKind[kind].begin();
            EXPECT_TRUE(sprites.insert(sprite).second) << sprite << " marks two kinds";
            EXPECT_TRUE(ReadsAsAnIcon(sprite, 32));
        }
    }
}

}  // namespace
}  // namespace wh::test
