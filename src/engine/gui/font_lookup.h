// Finds the file of an installed font through fontconfig, so the game's text
// does not depend on where a distribution keeps its fonts.
//
//   std::optional<FontFile> f = FindFont("DejaVu Sans", /*bold=*/true);
//   if (f && f->exact) ...            // the family asked for
//   else if (f) ...                   // fontconfig's nearest substitute
#pragma once

#include <optional>
#include <string>

namespace wh {

struct FontFile {
    std::string path;
    std::string family;  // of the face found
    bool exact = false;  // true when that is the family asked for
};

// The best scalable, upright, normal-width face of `family` (bold or
// regular) whose file can be read; none when fontconfig has no usable font.
std::optional<FontFile> FindFont(const std::string& family, bool bold);

}  // namespace wh
