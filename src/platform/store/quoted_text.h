// How the store's messages show a key, a value or a path: in double quotes, with quotes,
// backslashes and control characters escaped, so that a line about a hand-edited or foreign save
// stays one line; cut after `maxBytes` bytes with "...".
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace sl {

inline std::string QuotedText(std::string_view text, size_t maxBytes = std::string_view::npos) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace sl
