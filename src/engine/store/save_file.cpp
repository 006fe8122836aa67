// The exported saved game's format: writing a slot's keys as JSON with their
// checksum, and reading a file back with every check made before a key is
// kept. The rules below are the game's key table (survival/progress_keys.h)
// with the range each value can take in play; tests/store keeps the two in
// step.
#include "engine/store/save_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "common/log.h"
#include "engine/core/quoted.h"

namespace wh::save_file {

namespace {

constexpr const char* kFormat = "Wildhood saved game";

struct Rule {
    const char* key;
    bool isFloat;
    double lo, hi;
};

constexpr int kIntMax = std::numeric_limits<int>::max();

// Flags are 0 or 1; counts start at 0. The animal index leaves room for the
// animals to come; a day is 0 to 89 of its season, the time a fraction of
// the day.
constexpr Rule kRules[] = {
    {"RESETGAME", false, 0, 1},       {"CHARACTER", false, 0, 31},
    {"FIRSTPLAY", false, 0, 1},       {"TUTORIALSHOWED", false, 0, 1},
    {"BUYUME_X", true, 0, 100},       {"BUYUME_Y", true, 0, 100},
    {"BUYUME_Z", true, 0, 100},       {"CHARACTERLEVEL", false, 0, kIntMax},
    {"CURRENTXP", false, 0, kIntMax}, {"BABYCONTROL", false, 0, 1},
    {"WOMANCONTROL", false, 0, 1},    {"QUESTNUMBERCOUNTER", false, 0, 9999},
    {"QUESTSCOMPLETED", false, 0, 1}, {"DAYLENGTH", true, 0, 1e7},
    {"CURRENTTIME", true, 0, 1},      {"CURRENTDAY", false, 0, 89},
    {"CURRENTSEASON", false, 0, 3},
};

// The per-quest counts: "QUEST" + index (no sign, no leading zeros) + "COUNT".
constexpr int kMaxQuestIndex = 9999;
constexpr Rule kQuestCountRule{"QUEST<n>COUNT", false, 0, kIntMax};

const Rule* RuleFor(const std::string& key) {
    for (const Rule& r : kRules)
        if (key == r.key) return &r;
    const std::string head = "QUEST", tail = "COUNT";
    if (key.size() <= head.size() + tail.size() || key.compare(0, head.size(), head) != 0 ||
        key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
        return nullptr;
    const std::string digits = key.substr(head.size(), key.size() - head.size() - tail.size());
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    if (digits.size() > 1 && digits[0] == '0') return nullptr;
    return std::stoi(digits) <= kMaxQuestIndex ? &kQuestCountRule : nullptr;
}

// The shortest decimal text that reads back as the same float, always with a
// point or an exponent so it reads as a real number.
std::string FloatText(float f) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Range(const Rule& r) {
    if (r.isFloat) return Str("from ", r.lo, " to ", r.hi);
    return Str("a whole number from ", static_cast<long long>(r.lo), " to ", static_cast<long long>(r.hi));
}

}  // namespace

std::string CheckKey(const std::string& key, const SaveValue& value) {
    const Rule* r = RuleFor(key);
    if (!r) return Str(Quoted(key, '"'), " is not a key of a Wildhood saved game");
    if (r->isFloat != value.isFloat) return Str(key, " must be ", r->isFloat ? "a number" : "a whole number");
    const double v = value.isFloat ? static_cast<double>(value.f) : value.i;
    if (!std::isfinite(v) || v < r->lo || v > r->hi)
        return Str(key, " is ", value.isFloat ? FloatText(value.f) : std::to_string(value.i), "; it must be ",
                   Range(*r));
    return "";
}

std::string Checksum(const SaveKeys& keys) {
    // Over the values, not the text: spacing and the order of the lines may
    // change in an editor without breaking the file; any changed value does.
    std::string canon = "wildhood-save " + std::to_string(kVersion) + "\n";
    for (const auto& [key, v] : keys) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v.f, sizeof bits);
        char value[32];
        if (v.isFloat)
            std::snprintf(value, sizeof value, "f%08x", bits);
        else
            std::snprintf(value, sizeof value, "i%d", v.i);
        canon += key + "=" + value + "\n";
    }
    char out[32];
    std::snprintf(out, sizeof out, "crc32:%08x", Crc32(canon));
    return out;
}

std::string Write(const SaveKeys& keys, std::string* skipped) {
    SaveKeys kept;
    std::string left;
    for (const auto& [key, v] : keys) {
        if (CheckKey(key, v).empty())
            kept.emplace(key, v);
        else
            left += (left.empty() ? "" : ", ") + key;
    }
    if (skipped) *skipped = left;
    // Written by hand so that floats keep their short form (0.7, not
    // 0.699999988); every key kept is plain capitals, digits and '_'.
    std::string out = "{\n  \"format\": \"" + std::string(kFormat) +
                      "\",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"keys\": {";
    bool first = true;
    for (const auto& [key, v] : kept) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "    \"" + key + "\": " + (v.isFloat ? FloatText(v.f) : std::to_string(v.i));
    }
    out += kept.empty() ? "},\n" : "\n  },\n";
    out += "  \"checksum\": \"" + Checksum(kept) + "\"\n}\n";
    return out;
}

bool Read(std::string_view text, SaveKeys* out, std::string* error) {
    auto refuse = [&](const std::string& why) {
        *error = why;
        return false;
    };
    if (text.empty()) return refuse("the file is empty");
    if (text.size() > kMaxBytes) return refuse("the file is far too large to be a Wildhood saved game");
    // The same name twice in one object would let a later line hide an
    // earlier one from whoever reads the file.
    bool duplicate = false;
    std::string duplicateName;
    std::vector<std::set<std::string>> names;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) names.emplace_back();
        if (event == E::object_end && !names.empty()) names.pop_back();
        if (event == E::key && !names.empty() && parsed.is_string() &&
            !names.back().insert(parsed.get<std::string>()).second && !duplicate) {
            duplicate = true;
            duplicateName = parsed.get<std::string>();
        }
        return true;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end(), watch);
    } catch (const nlohmann::json::parse_error& e) {
        if (e.byte >= text.size())
            return refuse("the file is cut short (it ends before the saved game does)");
        return refuse("the file is not a Wildhood saved game (it is not JSON)");
    }
    if (!j.is_object() || !j.contains("format") || j["format"] != kFormat)
        return refuse("the file is not a Wildhood saved game");
    if (duplicate) return refuse(Str("the file names ", Quoted(duplicateName, '"'), " twice"));
    const nlohmann::json& version = j["version"];
    if (!version.is_number_integer()) return refuse("the file has no format version");
    if (version.get<long long>() > kVersion)
        return refuse(Str("the file was made by a newer Wildhood (format version ", version.get<long long>(),
                          "; this game reads up to ", kVersion, ")"));
    if (version.get<long long>() < 1)
        return refuse(
            Str("the file's format version ", version.get<long long>(), " is not one Wildhood wrote"));
    if (!j.contains("keys") || !j["keys"].is_object())
        return refuse("the file holds no progress (its \"keys\" are missing)");
    if (!j.contains("checksum") || !j["checksum"].is_string())
        return refuse("the file is incomplete (it has no checksum)");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "format" && it.key() != "version" && it.key() != "keys" && it.key() != "checksum")
            return refuse(
                Str("the file holds ", Quoted(it.key(), '"'), ", which a Wildhood saved game does not"));
    SaveKeys keys;
    for (auto it = j["keys"].begin(); it != j["keys"].end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        const Rule* rule = RuleFor(key);
        if (!rule) return refuse(Str(Quoted(key, '"'), " is not a key of a Wildhood saved game"));
        SaveValue sv;
        sv.isFloat = rule->isFloat;
        if (rule->isFloat) {
            if (!v.is_number()) return refuse(Str(key, " must be a number"));
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return refuse(Str(key, " is not a number a saved game can hold"));
            sv.f = static_cast<float>(d);
        } else {
            if (!v.is_number_integer()) return refuse(Str(key, " must be a whole number"));
            const bool negative = v.is_number_unsigned() ? false : v.get<long long>() < 0;
            const long long n = negative ? v.get<long long>() : 0;
            const unsigned long long u = negative ? 0 : v.get<unsigned long long>();
            if (negative ? n < std::numeric_limits<int>::min()
                         : u > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
                return refuse(Str(key, " is beyond the range of a saved game's whole numbers"));
            sv.i = negative ? static_cast<int>(n) : static_cast<int>(u);
        }
        if (std::string bad = CheckKey(key, sv); !bad.empty()) return refuse(bad);
        keys.emplace(key, sv);
    }
    if (j["checksum"].get<std::string>() != Checksum(keys))
        return refuse("the file was changed or damaged (its checksum does not match its progress)");
    *out = std::move(keys);
    return true;
}

}  // namespace wh::save_file
