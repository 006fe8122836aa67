// A throw-away content folder for loader and runner tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace wh::test {

// Each instance owns its own folder, which lives exactly as long as the object does.
class TempContent {
  public:
    TempContent() {
        // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to
        // a literal.
        char tmpl[] = "/tmp/wh-content-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
    }
    ~TempContent() { std::filesystem::remove_all(dir_); }
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + rel).parent_path());
        // The temporary stream closes at the end of this statement, so the text can be read back
        // at once.
        std::ofstream(dir_ + "/" + rel) << text;
    }
    // Takes a full path, unlike Write; a missing file reads as an empty string.
    std::string Read(const std::string& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }

  private:
    std::string dir_;
};

}  // namespace wh::test
