// The exported saved game: one slot's progress keys as a small JSON file a
// player can carry between a phone's browser and a desktop, and read back.
//
//   { "format": "Wildhood saved game", "version": 1,
//     "keys": { "BUYUME_X": 0.8, "CHARACTERLEVEL": 3, ... },
//     "checksum": "crc32:1c291ca3" }
//
// Reading checks everything before anything is kept: a file that is not ours,
// of a newer version, cut short, edited or damaged (checksum), with a key this
// game does not know, a value of the wrong kind or out of its range is refused
// with a message that says which. docs/saves.md describes the format.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace wh {

// One progress value as a save file carries it.
struct SaveValue {
    bool isFloat = false;
    int i = 0;
    float f = 0;
};

using SaveKeys = std::map<std::string, SaveValue>;

namespace save_file {

// The format version this game writes and the newest it reads.
constexpr int kVersion = 1;
// A saved game is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxBytes = 256 * 1024;

// Why a progress key cannot be kept as given: empty when it can (a key of
// the game's key table, of its kind, within its range).
std::string CheckKey(const std::string& key, const SaveValue& value);

// The file's text for `keys` (keys CheckKey refuses are left out; `skipped`
// gets their names, comma-separated).
std::string Write(const SaveKeys& keys, std::string* skipped = nullptr);

// Reads a file's text: true with every key in `out`, or false with the
// reason in `error` (`out` is then untouched).
bool Read(std::string_view text, SaveKeys* out, std::string* error);

// The checksum the file carries for these keys ("crc32:" and 8 hex digits).
std::string Checksum(const SaveKeys& keys);

}  // namespace save_file
}  // namespace wh
