// The player markers remember their object and its CharacterSystem once.
#include <gtest/gtest.h>

#include "character/character_system.h"
#include "common/engine.h"
#include "control/player_manager.h"

namespace wh {
namespace {

// Builds one object with a CharacterSystem and one without, then checks the markers' links at
// three points: after creation, after one frame, and after a second frame that follows a late
// CharacterSystem.
TEST(PlayerMarkersTest, RememberTheirObjectAndItsCharacterBeforeTheFirstFrame) {
    Engine e;
    Scene& s = e.NewScene("T");
    SceneObject* fox = s.CreateObject("Fox");
    auto* system = fox->AddComponent<CharacterSystem>();
    auto* pm = fox->AddComponent<PlayerManager>();
    auto* pi = fox->AddComponent<PlayerInstance>();
    SceneObject* bare = s.CreateObject("Bare");
    auto* bareMarker = bare->AddComponent<PlayerManager>();
    EXPECT_EQ(pm->Player.get(), fox) << "set on creation";
    // Empty even though the CharacterSystem was added before this marker, so adding the marker
    // does not do the lookup.
    EXPECT_FALSE(pm->character);
    e.Start();
    e.RunFrames(1, 0.02f);
    EXPECT_EQ(pm->character.get(), system);
    EXPECT_EQ(pi->character.get(), system);
    EXPECT_FALSE(bareMarker->character) << "no CharacterSystem: stays none";
    EXPECT_EQ(bareMarker->Player.get(), bare);
    // Not refreshed later.
    bare->AddComponent<CharacterSystem>();
    // Without this frame the next check would pass even if markers looked again every frame.
    e.RunFrames(1, 0.02f);
    EXPECT_FALSE(bareMarker->character);
    // Both objects carry a PlayerManager; Fox was created before Bare.
    EXPECT_EQ(s.FindFirst<PlayerManager>(), pm) << "the first in scene order";
}

}  // namespace
}  // namespace wh
