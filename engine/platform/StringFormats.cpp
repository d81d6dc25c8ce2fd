/*
 * A small cursor reads braces, commas and numbers in sequence, and the public functions spell out
 * their grammar as a series of calls on it. The first mismatch sets a flag that makes every later
 * step fail, so the result is checked just once, at the end, by finished(). Values parsed before a
 * failure are thrown away.
 */
#include "engine/platform/StringFormats.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// A cursor over "{...}" text; every step skips the spaces before it and fails for good once
// something unexpected turns up.
class BraceReader {
public:
    explicit BraceReader(const std::string& text) : m_text(text) {}

    bool expect(char c) {
        skipSpaces();
        if (!m_ok || m_position >= m_text.size() || m_text[m_position] != c) return fail();
        ++m_position;
        return true;
    }

    float number() {
        skipSpaces();
        if (!m_ok) return 0.0f;
        const char* start = m_text.c_str() + m_position;
        char* end = nullptr;
        double value = std::strtod(start, &end);
        // Rejects text with no number at the cursor as well as "inf" and "nan", which strtod would
        // accept.
        if (end == start || !std::isfinite(value)) {
            fail();
            return 0.0f;
        }
        m_position += static_cast<size_t>(end - start);
        return static_cast<float>(value);
    }

    // "{a,b}"
    bool pair(float* first, float* second) {
        // Results of the single steps can be ignored, because a failure sticks until the closing
        // brace is checked.
        expect('{');
        *first = number();
        expect(',');
        *second = number();
        return expect('}');
    }

    // Text left over is an error: "{1,2} " passes, "{1,2}x" does not.
    bool finished() {
        skipSpaces();
        return m_ok && m_position == m_text.size();
    }

private:
    void skipSpaces() {
        while (m_position < m_text.size() && (m_text[m_position] == ' ' || m_text[m_position] == '\t')) {
            ++m_position;
        }
    }
    bool fail() {
        m_ok = false;
        return false;
    }

    // A reference, so the string has to outlive the reader.
    const std::string& m_text;
    size_t m_position = 0;
    bool m_ok = true;
};

void report(bool* ok, bool value) {
    if (ok) *ok = value;
}

}  // namespace

Vec2 pointFromString(const std::string& text, bool* ok) {
    BraceReader reader(text);
    float x = 0.0f, y = 0.0f;
    reader.pair(&x, &y);
    // For "{1,2" x and y are already 1 and 2, yet the missing brace makes this false and the
    // caller gets zero.
    bool good = reader.finished();
    report(ok, good);
    return good ? Vec2(x, y) : Vec2();
}

Size sizeFromString(const std::string& text, bool* ok) {
    Vec2 pair = pointFromString(text, ok);
    return Size(pair.x, pair.y);
}

Rect rectFromString(const std::string& text, bool* ok) {
    BraceReader reader(text);
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    reader.expect('{');
    reader.pair(&x, &y);
    reader.expect(',');
    reader.pair(&width, &height);
    reader.expect('}');
    bool good = reader.finished();
    report(ok, good);
    return good ? Rect(x, y, width, height) : Rect();
}

}  // namespace engine
