// Whether a text still reads what its owner last wrote to it, told cheaply for the short texts
// that every credit checks (a button's "LVL 14" and "1.50K", the money readout).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

// Where both have room for eight bytes, the first eight are compared as one word with the bytes
// past the length masked off, rather than byte by byte or through a library call.
inline bool StillShows(const std::string& text, const std::string& shown) {
    const std::size_t n = shown.size();
    if (text.size() != n) return false;
    if constexpr (std::endian::native == std::endian::little) {
        if (n <= 8 && text.capacity() >= 8 && shown.capacity() >= 8) {
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, text.data(), 8);
            std::memcpy(&b, shown.data(), 8);
            const std::uint64_t mask =
                n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
            return ((a ^ b) & mask) == 0;
        }
    }
    return std::memcmp(text.data(), shown.data(), n) == 0;
}
