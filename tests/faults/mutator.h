// Seeded mutations of text and JSON for the fault tests: flipped bytes,
// truncations, spliced junk, values of the wrong type, numbers at and past
// every range, very deep nesting, removed keys and huge strings. Each call
// draws from its own generator, so a case is replayed by its seed alone.
//
//   Mutator m(seed);
//   std::string bad = m.Any(goodText);   // one mutation of any kind
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace wh::faults {

class Mutator {
  public:
    using Json = nlohmann::json;
    explicit Mutator(uint64_t seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Below(100) < percent; }

    // One mutation: of the text's bytes, or (when it is JSON) of its tree.
    std::string Any(const std::string& text) {
        if (Chance(40)) return Bytes(text);
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return Bytes(text);
        return Tree(j);
    }

    // Flips, truncates, cuts, repeats or splices bytes.
    std::string Bytes(std::string s) {
        if (s.empty()) return std::string(1, static_cast<char>(Below(256)));
        const size_t at = static_cast<size_t>(Below(static_cast<int>(s.size())));
        switch (Below(5)) {
            case 0:  // a few flipped bits
                for (int i = 0, n = 1 + Below(8); i < n; ++i)
                    s[static_cast<size_t>(Below(static_cast<int>(s.size())))] ^=
                        static_cast<char>(1 << Below(8));
                return s;
            case 1:  // cut off
                return s.substr(0, at);
            case 2: {  // a span removed
                const size_t n = static_cast<size_t>(1 + Below(64));
                return s.erase(at, n);
            }
            case 3: {  // a span repeated
                const size_t n = std::min(s.size() - at, static_cast<size_t>(1 + Below(256)));
                return s.insert(at, s.substr(at, n));
            }
            default: {  // junk the JSON reader reacts to
                static const char kJunk[] = "{}[]\":,.-+eE0123456789\\tnfu \x01\x7f\xc3\xff";
                std::string junk;
                for (int i = 0, n = 1 + Below(6); i < n; ++i) junk += kJunk[Below(sizeof kJunk - 1)];
                return s.insert(at, junk);
            }
        }
    }

    // One change to one node of the tree, written back as text.
    std::string Tree(Json j) {
        std::vector<Json::json_pointer> nodes;
        Collect(j, Json::json_pointer(), nodes);
        const Json::json_pointer at = nodes[static_cast<size_t>(Below(static_cast<int>(nodes.size())))];
        Json& node = j[at];
        // A marker that the text form replaces after dumping, so that
        // nesting deeper than a recursive writer could take is made as text.
        static const std::string kDeep =
            "\x01"
            "deep"
            "\x01";
        std::string deep;
        switch (Below(6)) {
            case 0:
                node = WrongType();
                break;
            case 1:
                node = Extreme();
                break;
            case 2:
                if (!at.empty()) {
                    Json& parent = j[at.parent_pointer()];
                    if (parent.is_object())
                        parent.erase(at.back());
                    else if (parent.is_array() && !parent.empty())
                        parent.erase(parent.begin() + static_cast<std::ptrdiff_t>(std::stoul(at.back())));
                } else {
                    node = Json::object();
                }
                break;
            case 3: {
                const int depth = std::vector<int>{8, 300, 5000, 100000}[static_cast<size_t>(Below(4))];
                deep = Nested(node, depth);
                node = kDeep;
                break;
            }
            case 4:
                node = std::string(static_cast<size_t>(std::vector<int>{0, 1, 4096, 1 << 20}[Below(4)]),
                                   static_cast<char>("a/.\x01"[Below(4)]));
                break;
            default:  // an element repeated, or a key of the object's neighbour added
                if (node.is_array() && !node.empty()) {
                    const Json e = node[static_cast<size_t>(Below(static_cast<int>(node.size())))];
                    for (int i = 0, n = 1 + Below(64); i < n; ++i) node.push_back(e);
                } else if (node.is_object()) {
                    node["unknownField"] = Extreme();
                } else {
                    node = Json::array({node, node});
                }
                break;
        }
        std::string text = j.dump(Chance(50) ? 2 : -1);
        if (!deep.empty()) {
            const std::string quoted = Json(kDeep).dump();
            if (size_t p = text.find(quoted); p != std::string::npos) text.replace(p, quoted.size(), deep);
        }
        return text;
    }

  private:
    static void Collect(const Json& j, const Json::json_pointer& here, std::vector<Json::json_pointer>& out) {
        out.push_back(here);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) Collect(it.value(), here / it.key(), out);
        else if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) Collect(j[i], here / i, out);
    }

    Json WrongType() {
        switch (Below(8)) {
            case 0:
                return "x";
            case 1:
                return 0;
            case 2:
                return -1;
            case 3:
                return true;
            case 4:
                return nullptr;
            case 5:
                return Json::array();
            case 6:
                return Json::object();
            default:
                return Json::array({1, "two", nullptr});
        }
    }

    Json Extreme() {
        switch (Below(12)) {
            case 0:
                return 1e308;
            case 1:
                return -1e308;
            case 2:
                return 3.5e38;
            case 3:
                return 2147483648LL;
            case 4:
                return -2147483649LL;
            case 5:
                return INT64_MAX;
            case 6:
                return UINT64_MAX;
            case 7:
                return 4.9e-324;
            case 8:
                return 2147483647;
            case 9:
                return -2147483647 - 1;
            case 10:
                return 1e9;
            default:
                return -1e-9;
        }
    }

    // `node` inside `depth` arrays or objects, as text.
    std::string Nested(const Json& node, int depth) {
        const bool objects = Chance(50);
        const std::string open = objects ? "{\"children\":[" : "[";
        const std::string close = objects ? "]}" : "]";
        std::string s;
        s.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + 64);
        for (int i = 0; i < depth; ++i) s += open;
        s += node.is_structured() ? "{}" : node.dump();
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    }

    std::mt19937_64 random_;
};

}  // namespace wh::faults
