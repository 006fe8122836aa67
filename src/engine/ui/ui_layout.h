// The retained UI as the player sees it, for tests and the web page: every
// shown widget in drawing order with its rectangle as laid out this frame,
// in CSS pixels (points) from the top-left of the screen, its text and font
// size, whether it is a button and whether a window covers it; the on-screen
// sticks; the screen's size, pixels per point and safe insets. Sizes are read
// from the same layout that draws and hit-tests, never recomputed.
#pragma once

#include <vector>

#include "common/registry.h"
#include "common/scene.h"

namespace wh {

// The widgets of every enabled canvas in drawing order (first drawn first);
// the UI module draws and hit-tests in this order.
std::vector<SceneObject*> UiDrawOrder(Scene& scene);

// {"screen": [w, h], "pixelRatio": r, "lastDevice": "touch" | "keys" | "pad",
//  "insets": {"left", "right", "top",
//  "bottom"}, "modal": path or null,
//  "widgets": [{"path", "rect": [x, y, w, h], "covered", "text", "fontSize",
//               "button", "interactable", "round", "panel"}],
//  "sticks": [{"path", "centre": [x, y], "radius", "visible"}]}
// Lengths in points; "text" and "fontSize" only for a Text with words,
// "button" only on a Button, "round" for a widget drawn as a circle, "panel"
// for one that draws a picture or a coloured rectangle.
Json DumpUiLayout(Scene& scene);

}  // namespace wh
