// WriteFileWhole: see the header.
#include "engine/store/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace wh {

// Each step runs only if those before it succeeded, so the rename is reached only with the text
// written, synced and closed.
bool WriteFileWhole(const std::string& path, std::string_view text, std::string* error) {
    const std::string scratch = path + ".part-" + std::to_string(::getpid());
    const int f = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0) {
        *error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // One write may take only part: if 4 of 10 bytes went out, the next call starts at byte 4.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(f, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    if (ok) ok = ::fsync(f) == 0;
    if (!ok) *error = std::strerror(errno ? errno : EIO);
    // Closes on failure too; testing ok afterwards keeps an earlier reason from being overwritten.
    if (::close(f) != 0 && ok) {
        *error = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(scratch.c_str(), path.c_str()) != 0) {
        *error = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(scratch.c_str());
    return ok;
}

}  // namespace wh
