/*
 * Turns recipe text into a RecipeBook, or stops at the first fault with its file and line. The
 * text is first folded into logical lines, and each then adds a definition or a sound to the book.
 * A sound's body is cut at "|" into mix and effects, the mix at "+" into voices, and a voice is
 * kept as sox arguments or taken apart into notes. Names used by sequences are checked only after
 * the last line, so a definition may stand below the sounds that use it.
 */
#include "Recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sounds {

namespace {

// A joined line with the number of its first physical line, which is the one error messages give.
struct Line {
    std::string text;
    int number = 0;
};

// Joins continued lines and drops comments and blank lines.
std::vector<Line> logicalLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    std::string pending;
    int number = 0;
    int startedAt = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Goes before the backslash test, or a continued line with a Windows line ending would not
        // be seen as continued.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Only the start of a logical line can be a comment or blank. Inside a continuation a "#"
        // line is joined on like any other, and a blank line ends the continuation.
        if (pending.empty()) {
            startedAt = number;
            size_t first = raw.find_first_not_of(" \t");
            if (first == std::string::npos || raw[first] == '#') continue;
        }
        bool continues = !raw.empty() && raw.back() == '\\';
        if (continues) raw.pop_back();
        // The added space keeps the last word of one line apart from the first of the next. It
        // also leaves pending non-empty after a line holding just a backslash, so the continuation
        // is still recognised.
        pending += raw + " ";
        if (!continues) {
            lines.push_back({pending, startedAt});
            pending.clear();
        }
    }
    // Text that ends on a backslash still yields what was gathered so far.
    if (!pending.empty()) lines.push_back({pending, startedAt});
    return lines;
}

Args words(const std::string& text) {
    Args out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Splits at every " sep " (the separator standing alone between spaces).
std::vector<std::string> splitOn(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    Args all = words(text);
    std::string current;
    for (const std::string& w : all) {
        // Whole words are compared, so a "+" inside a word does not split.
        if (w == sep) {
            parts.push_back(current);
            current.clear();
        } else {
            current += w + " ";
        }
    }
    // Added even when empty: "a +" gives two parts, the second empty, which parseVoice() then
    // rejects as an empty voice.
    parts.push_back(current);
    return parts;
}

// "sound/" + letters, digits and underscores + ".ogg" or ".mp3": safe as a file and a target name.
bool isSoundName(const std::string& name) {
    const std::string prefix = "sound/";
    if (name.rfind(prefix, 0) != 0 || !(name.ends_with(".ogg") || name.ends_with(".mp3"))) return false;
    // Both endings have four characters. Prefix and ending cannot overlap, so the length is never
    // negative; "sound/.ogg" gives 10 - 6 - 4 = 0 and fails as an empty stem.
    std::string stem = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    return !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The whole text must be a number: "0.5x" and "" fail. *value is written even then, so callers
// must look at the result first.
bool toNumber(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Good for one parse() call, which moves the finished book out. m_line has to be set before each
// step, because fail() reads it.
class Parser {
public:
    Parser(std::string fileName, std::string* error) : m_fileName(std::move(fileName)), m_error(error) {}

    std::optional<RecipeBook> parse(const std::string& text) {
        for (const Line& line : logicalLines(text)) {
            m_line = line.number;
            if (!parseLine(line.text)) return std::nullopt;
        }
        for (const Sound& sound : m_book.sounds) {
            // Points messages of this second pass back at the line where the sound began.
            m_line = sound.line;
            if (!checkReferences(sound)) return std::nullopt;
        }
        return std::move(m_book);
    }

private:
    // Returns false so that a check can report and leave in one statement; parse() turns that into
    // an empty result.
    bool fail(const std::string& what) {
        if (m_error) *m_error = m_fileName + ":" + std::to_string(m_line) + ": " + what;
        return false;
    }

    bool parseLine(const std::string& text) {
        // The first " = " divides the line, so later ones belong to the body. Spaces are required
        // on both sides: "a=b" is refused.
        size_t eq = text.find(" = ");
        if (eq == std::string::npos) return fail("expected 'name = recipe'");
        Args head = words(text.substr(0, eq));
        std::string body = text.substr(eq + 3);
        if (head.size() == 2 && head[0] == "define") {
            if (m_book.definitions.count(head[1])) return fail("'" + head[1] + "' is defined twice");
            m_book.definitions[head[1]] = words(body);
            return true;
        }
        if (head.size() != 1) return fail("expected one sound name before '='");
        if (!isSoundName(head[0])) return fail("bad sound name '" + head[0] + "'");
        if (m_book.find(head[0])) return fail("'" + head[0] + "' is listed twice");
        Sound sound;
        sound.name = head[0];
        sound.line = m_line;
        // Cut at "|" before "+", so a "+" among the mix effects is not taken for another voice.
        std::vector<std::string> mixAndEffects = splitOn(body, "|");
        if (mixAndEffects.size() > 2) return fail("more than one '|'");
        if (mixAndEffects.size() == 2) sound.effects = words(mixAndEffects[1]);
        for (const std::string& voiceText : splitOn(mixAndEffects[0], "+")) {
            Voice voice;
            if (!parseVoice(words(voiceText), &voice)) return false;
            sound.voices.push_back(std::move(voice));
        }
        m_book.sounds.push_back(std::move(sound));
        return true;
    }

    // Takes its own copy of the words because it strips the delay and moves the rest into the
    // voice. Looking at args[0][0] is valid since words() yields no empty strings.
    bool parseVoice(Args args, Voice* voice) {
        if (!args.empty() && args[0][0] == '@') {
            if (!toNumber(args[0].substr(1), &voice->delay) || voice->delay < 0)
                return fail("bad delay '" + args[0] + "'");
            args.erase(args.begin());
        }
        if (args.empty()) return fail("empty voice");
        if (args[0] == "synth") {
            // The leading "synth" stays in, as it is itself the first sox argument.
            voice->synth = std::move(args);
            return true;
        }
        if (args[0] != "seq") return fail("a voice starts with 'synth' or 'seq', not '" + args[0] + "'");
        return parseSequence(args, voice);
    }

    bool parseSequence(const Args& args, Voice* voice) {
        voice->isSequence = true;
        double repeat = 0;
        // The size test comes first and guards the indexing after it; five words are the least,
        // with ":" as the fifth. The repeat count must be whole and at least 1 before it is cast
        // to int.
        if (args.size() < 5 || !toNumber(args[1], &voice->beatSeconds) || voice->beatSeconds <= 0 ||
            !toNumber(args[3], &repeat) || repeat < 1 || repeat != std::floor(repeat))
            return fail("expected 'seq <beat seconds> <instrument> <repeat> [effects] : notes'");
        voice->instrument = args[2];
        voice->repeat = static_cast<int>(repeat);
        // Words from the fifth up to a lone ":" are effects: in "seq 0.25 lead 2 vol 0.8 : C5:1"
        // they are "vol" and "0.8".
        size_t i = 4;
        for (; i < args.size() && args[i] != ":"; ++i) voice->effects.push_back(args[i]);
        if (i == args.size()) return fail("a sequence needs ':' before its notes");
        for (++i; i < args.size(); ++i) {
            // The last colon divides the note, so "G5:1.5" is G5 for 1.5 beats.
            size_t colon = args[i].rfind(':');
            Note note;
            if (colon == std::string::npos || !toNumber(args[i].substr(colon + 1), &note.beats) ||
                note.beats <= 0)
                return fail("bad note '" + args[i] + "' (expected what:beats)");
            note.what = args[i].substr(0, colon);
            voice->notes.push_back(note);
        }
        if (voice->notes.empty()) return fail("a sequence without notes");
        return true;
    }

    // Renderer::renderNote() looks up the instrument and dereferences the pitch without testing
    // either, so it relies on these checks having passed.
    bool checkReferences(const Sound& sound) {
        for (const Voice& voice : sound.voices) {
            if (!voice.isSequence) continue;
            if (voice.instrument != "-" && !m_book.definitions.count(voice.instrument))
                return fail("unknown instrument '" + voice.instrument + "'");
            for (const Note& note : voice.notes) {
                // A defined name wins over a pitch of the same spelling, the order in which the
                // renderer looks too.
                if (note.what == "-" || m_book.definitions.count(note.what)) continue;
                if (voice.instrument == "-") return fail("'" + note.what + "' is not a defined sound");
                if (!semitonesFromA4(note.what)) return fail("bad pitch '" + note.what + "'");
            }
        }
        return true;
    }

    std::string m_fileName;
    std::string* m_error;
    int m_line = 0;
    RecipeBook m_book;
};

}  // namespace

// Counts from C within the octave, then shifts so that A4 is 0. C5 gives 12 + 0 - 9 = 3, and Bb3
// gives -12 + 10 - 9 = -11.
std::optional<int> semitonesFromA4(const std::string& pitch) {
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') return std::nullopt;
    static const int kFromC[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kFromC[pitch[0] - 'A'];
    size_t at = 1;
    if (pitch[at] == '#' || pitch[at] == 'b') semitone += pitch[at++] == '#' ? 1 : -1;
    bool negative = at < pitch.size() && pitch[at] == '-';
    if (negative) ++at;
    // Exactly one digit must be left, so "C10" is refused. The length test comes first and keeps
    // the index inside the string for input such as "C-".
    if (at + 1 != pitch.size() || !std::isdigit(static_cast<unsigned char>(pitch[at]))) return std::nullopt;
    int octave = (pitch[at] - '0') * (negative ? -1 : 1);
    return (octave - 4) * 12 + semitone - 9;
}

// The pointer leads into the sounds vector, so it is valid only until that vector grows or the
// book goes away.
const Sound* RecipeBook::find(const std::string& name) const {
    for (const Sound& sound : sounds) {
        if (sound.name == name) return &sound;
    }
    return nullptr;
}

std::optional<RecipeBook> parseRecipes(const std::string& text, const std::string& fileName,
                                       std::string* error) {
    return Parser(fileName, error).parse(text);
}

}  // namespace sounds
