// The sound recipe file: which sounds the game has and how sox makes each of them.
//
//   # comment; a line ending in a backslash continues on the next one
//   define kick = synth {d} sine 150:45 fade 0 {d} 0.1
//   sound/click.ogg = synth 0.06 square 1500 fade 0 0.06 0.05 + @0.02 synth 0.03 noise | reverb 10
//   sound/tune.mp3 = seq 0.25 lead 2 vol 0.8 : C5:1 E5:1 -:0.5 G5:1.5 + seq 0.25 - 2 : kick:1 hat:1
//
// A sound is a mix of voices (" + "), each optionally delayed by "@seconds", followed by effects
// for the whole mix (" | "). A voice is either sox arguments starting with `synth`, or a
// sequence: `seq <beat seconds> <instrument> <repeat> [effects] : <note:beats ...>`. A note is
// a pitch (C5, F#4, Bb3) played on the instrument, a defined sound's name, or "-" for a rest.
// In a definition {d} is the note's length and {f} its pitch.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sounds {

using Args = std::vector<std::string>;

struct Note {
    std::string what;  // pitch, definition name or "-"
    double beats = 1.0;
};

struct Voice {
    double delay = 0.0;  // seconds of silence before the voice starts
    bool isSequence = false;
    Args synth;  // a plain voice: sox effect arguments
    // A sequence:
    double beatSeconds = 0.0;
    std::string instrument;  // a definition name, "-" when every note names its own sound
    int repeat = 1;
    Args effects;
    std::vector<Note> notes;
};

struct Sound {
    std::string name;  // resource name, e.g. "sound/whistle.ogg"
    std::vector<Voice> voices;
    Args effects;
    int line = 0;
};

struct RecipeBook {
    std::map<std::string, Args> definitions;
    std::vector<Sound> sounds;

    const Sound* find(const std::string& name) const;
};

// A pitch such as "C5", "F#4" or "Bb3" as semitones from A4 (440 Hz).
std::optional<int> semitonesFromA4(const std::string& pitch);

// Null with `*error` ("file:line: what") when the text is not a valid recipe book.
std::optional<RecipeBook> parseRecipes(const std::string& text, const std::string& fileName,
                                       std::string* error);

}  // namespace sounds
