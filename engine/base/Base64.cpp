/*
 * Turns bytes into base64 text and back, working in groups of three bytes and four characters
 * through a 24-bit number. Both directions rely on the same order of the 64 characters: the
 * encoder indexes the table and sextet computes the position.
 */
#include "engine/base/Base64.h"

#include <cstdint>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The character's place in kAlphabet, or -1 for one outside it, including '=', which the decoder
// handles before calling this.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string base64Encode(const std::string& bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The unsigned cast stops a byte of 128 or more from being sign-extended over the rest of
        // the group.
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        // "Hi" has no third byte, so its sextets 18, 6 and 36 give "SGk" and the last place
        // becomes '='.
        text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool base64Decode(const std::string& text, std::string* bytes) {
    if (text.size() % 4 != 0) return false;
    // Collected apart, so the caller's string is untouched when the text is refused.
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding only at the very end, in the last two places.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            // Nothing may follow padding: "AB=C" is refused here.
            if (padding > 0) return false;
            values[k] = sextet(c);
            if (values[k] < 0) return false;
        }
        const uint32_t group = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        // Each '=' drops one byte: "SGk=" yields two bytes, and two '=' leave one.
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace engine
