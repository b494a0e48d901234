// How log lines show text from outside the program (a save's keys and values, a path, a level
// file, SQLite's own messages): control characters escaped, so that a hand-edited or foreign
// file cannot break the line or steer the terminal, and a cap, so that it cannot flood the log.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace sl {

namespace quoted_text {

inline bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// A control character as \xNN; every other byte as it is.
inline void AppendVisible(std::string& out, unsigned char c) {
    if (IsControl(c)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace quoted_text

// `text` in double quotes, with quotes and backslashes escaped as well; cut after `maxBytes`
// bytes of `text` with "...".
inline std::string QuotedText(std::string_view text, size_t maxBytes = std::string_view::npos) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') out += '\\';
        quoted_text::AppendVisible(out, c);
    }
    return out + "\"";
}

// A whole line as it is but for its control characters; cut with "..." where the next byte,
// escaped, would take it past `maxBytes`.
inline std::string OneLineText(std::string_view text, size_t maxBytes = std::string_view::npos) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (out.size() + (quoted_text::IsControl(c) ? 4 : 1) > maxBytes) {
            out += "...";
            break;
        }
        quoted_text::AppendVisible(out, c);
    }
    return out;
}

}  // namespace sl
