// Where the game's content folder is when no --content is given: beside an
// installed binary (<prefix>/bin/wildhood reads <prefix>/share/wildhood/content),
// else the source tree the build was made from.
#pragma once

#include <string>

namespace wh {

std::string DefaultContentDir();

}  // namespace wh
