#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool parseUnsigned(const std::string& text, unsigned long* value) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

bool parseSigned(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, ProgramOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Both "--frames 10" and "--frames=10".
        size_t equals = arg.find('=');
        bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            *error = arg + " takes no value";
            return false;
        };

        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            options->help = true;
        } else if (arg == "--headless") {
            if (!noValue()) return false;
            options->headless = true;
        } else if (arg == "--fullscreen") {
            if (!noValue()) return false;
            options->fullscreen = true;
        } else if (arg == "--autoplay") {
            if (!noValue()) return false;
            options->autoplay = true;
        } else if (arg == "--match") {
            if (!noValue()) return false;
            options->match = true;
        } else if (arg == "--frames") {
            if (!takeValue()) return false;
            if (!parseUnsigned(value, &options->frames) || options->frames == 0) {
                *error = "--frames needs a positive whole number, not '" + value + "'";
                return false;
            }
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            if (!parseSigned(value, &options->seed)) {
                *error = "--seed needs a whole number, not '" + value + "'";
                return false;
            }
            options->seedGiven = true;
        } else if (arg == "--screenshot") {
            if (!takeValue()) return false;
            if (value.empty()) {
                *error = "--screenshot needs a file name";
                return false;
            }
            options->screenshot = value;
        } else if (arg == "--lang") {
            if (!takeValue()) return false;
            if (value != "en" && value != "zh") {
                *error = "--lang is en or zh, not '" + value + "'";
                return false;
            }
            options->lang = value;
        } else if (arg == "--data-dir") {
            if (!takeValue()) return false;
            if (value.empty()) {
                *error = "--data-dir needs a folder";
                return false;
            }
            options->dataDir = value;
        } else if (arg == "--res") {
            if (!takeValue()) return false;
            if (value.empty()) {
                *error = "--res needs a folder";
                return false;
            }
            options->resDir = value;
        } else if (arg == "--record" || arg == "--replay" || arg == "--report") {
            if (!takeValue()) return false;
            if (value.empty()) {
                *error = arg + " needs a file name";
                return false;
            }
            (arg == "--record"   ? options->record
             : arg == "--replay" ? options->replay
                                 : options->report) = value;
        } else if (arg == "--simulate" || arg == "--jobs") {
            if (!takeValue()) return false;
            unsigned long* target = arg == "--simulate" ? &options->simulate : &options->jobs;
            if (!parseUnsigned(value, target) || *target == 0 || *target > 1000000) {
                *error = arg + " needs a positive whole number, not '" + value + "'";
                return false;
            }
        } else if (arg == "--opponent" || arg == "--hero") {
            if (!takeValue()) return false;
            long character = 0;
            if (arg == "--opponent" && value == "all") {
                options->opponent = ProgramOptions::kAllOpponents;
            } else if (parseSigned(value, &character) && character >= 0 && character <= 9) {
                (arg == "--opponent" ? options->opponent : options->hero) = static_cast<int>(character);
            } else {
                *error = arg + (arg == "--opponent" ? " is 0-9 or all" : " is 0-9") + ", not '" + value + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    if (!options->record.empty() && !options->replay.empty()) {
        *error = "--record and --replay do not go together";
        return false;
    }
    if (!options->simulate &&
        (options->opponent || options->hero || !options->report.empty() || options->jobs)) {
        *error = "--opponent, --hero, --report and --jobs belong to --simulate";
        return false;
    }
    return true;
}

std::string usageText(const char* program) {
    return std::string("Usage: ") + program +
           " [options]\n"
           "A side-view badminton game.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window (also when there is no display)\n"
           "  --frames N          stop after N frames (60 frames a second)\n"
           "  --seed S            seed the game's random numbers\n"
           "  --autoplay          a bot plays the human side\n"
           "  --match             open a match at once; print its JSON summary when it ends\n"
           "                      (and exit, when headless)\n"
           "  --screenshot FILE   save the last frame as PNG\n"
           "  --lang en|zh        language of the texts and pictures\n"
           "  --data-dir DIR      where settings and progress are kept\n"
           "                      (default $XDG_DATA_HOME/badminton or ~/.local/share/badminton)\n"
           "  --res DIR           the resource folder (default: the build's res/, then ./res)\n"
           "  --fullscreen        start in full screen\n"
           "  --record FILE       write every input of this run to FILE (a replay)\n"
           "  --replay FILE       play the run recorded in FILE again; no other input\n"
           "  --simulate N        play N whole bot matches per opponent headless\n"
           "  --opponent K|all    the simulation's opponent (0-9), or all in turn (default all)\n"
           "  --hero H            the bot's character in the simulation (0-9, default 0)\n"
           "  --report FILE       write the simulation's figures to FILE as JSON\n"
           "  --jobs N            matches played at once (default: one per core)\n"
           "  --help              show this text\n"
           "\n"
           "Keys: Left/Right or A/D move, Up/W/Space jump, J or Enter swing, K or Shift skill,\n"
           "Escape back, P pause, F11 full screen. The mouse is a touch.\n"
           "A game controller: d-pad or left stick move, A jump, X swing, Y skill, Start pause, B back.\n";
}
