// Writing a file so that it is never seen half written: the text goes into a
// scratch file beside it, is synced, and is renamed over the name. A stop at
// any moment leaves the old file (or none) or the new one.
#pragma once

#include <string>
#include <string_view>

namespace wh {

// False with the reason when the file could not be written (nothing at the
// name has changed then).
bool WriteFileWhole(const std::string& path, std::string_view text, std::string* error);

}  // namespace wh
