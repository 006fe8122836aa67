// Text from outside (a command-line argument, a key read from a store file)
// as an error or log line shows it: between quotes, with every byte outside
// printable ASCII, the quote itself and the backslash written as \xNN, so the
// text can neither split the line nor reach a terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace wh {

inline std::string Quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != static_cast<unsigned char>(quote)) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + quote;
}

}  // namespace wh
