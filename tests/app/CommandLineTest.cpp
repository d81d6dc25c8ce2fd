// The command line: what it accepts, what it refuses, and what the program does with a refusal.
#include "CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/MissingPrerequisite.h"

namespace fs = std::filesystem;

namespace {

// What one call of parseCommandLine gave back. Every parse starts from a fresh one, so a field
// that a case finds set was set by that case's own words or by the defaults of ProgramOptions.
struct Parse {
    bool ok = false;
    ProgramOptions options;
    std::string error;
};

// Runs the parser the way main would: the program's name goes in front as argv[0], so the tables
// below list just the words a user types after it. The arguments are taken by value because argv
// needs writable characters.
Parse parse(std::vector<std::string> args) {
    args.insert(args.begin(), "badminton");
    std::vector<char*> argv;
    // The pointers are collected after the insert above, which moves the strings about and would
    // leave earlier pointers stale. They point into args, which lives until this function returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    Parse result;
    result.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), &result.options, &result.error);
    return result;
}

// Shows a row in a failure message with each argument in its own brackets, so blanks and empty
// arguments stay visible: {"--frames", " -1"} becomes "[--frames] [ -1] ".
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += "[" + arg + "] ";
    return text;
}

}  // namespace

// Each row pairs a command line with a condition on the whole set of options rather than on one
// field, so it can also demand that other fields stay untouched, as --record does for replay.
// Several rows sit right on a limit whose other side the next test refuses: 18446744073709551615
// frames pass and one more does not, port 65535 passes and 65536 does not.
TEST(CommandLine, AcceptsEveryOptionOfTheTableIntoItsField) {
    const struct {
        std::vector<std::string> args;
        std::function<bool(const ProgramOptions&)> holds;
    } cases[] = {
        {{},
         [](const ProgramOptions& o) {
             // With no arguments frames is 0. Since "--frames 0" is refused, 0 can only mean that
             // no number was given. A seed of 0 is valid, which is why the seed has a separate
             // seedGiven flag.
             return o.frames == 0 && !o.seedGiven && !o.help && !o.opponent && !o.verbose;
         }},
        {{"--frames", "10"}, [](const ProgramOptions& o) { return o.frames == 10; }},
        {{"--frames=10"}, [](const ProgramOptions& o) { return o.frames == 10; }},
        {{"--frames", "010"}, [](const ProgramOptions& o) { return o.frames == 10; }},  // decimal, not octal
        {{"--frames", "18446744073709551615"},
         [](const ProgramOptions& o) { return o.frames == 18446744073709551615ul; }},
        {{"--seed", "-5"}, [](const ProgramOptions& o) { return o.seedGiven && o.seed == -5; }},
        {{"--seed=0"}, [](const ProgramOptions& o) { return o.seedGiven && o.seed == 0; }},
        {{"--headless", "--fullscreen", "--autoplay", "--match", "--showcase", "--verbose"},
         [](const ProgramOptions& o) {
             // The flags share one command line, which also proves that none of them takes the
             // next word as its value.
             return o.headless && o.fullscreen && o.autoplay && o.match && o.showcase && o.verbose;
         }},
        {{"--screenshot", "out.png", "--lang", "zh", "--data-dir", "d", "--res", "r"},
         [](const ProgramOptions& o) {
             return o.screenshot == "out.png" && o.lang == "zh" && o.dataDir == "d" && o.resDir == "r";
         }},
        {{"--record", "r.txt"},
         [](const ProgramOptions& o) { return o.record == "r.txt" && o.replay.empty(); }},
        {{"--replay", "r.txt"},
         [](const ProgramOptions& o) { return o.replay == "r.txt" && o.record.empty(); }},
        {{"--simulate", "200", "--opponent", "all", "--hero", "3", "--report", "r.json"},
         [](const ProgramOptions& o) {
             // A number and the word "all" end up in the same field, "all" as the constant
             // kAllOpponents.
             return o.simulate == 200 && o.opponent == ProgramOptions::kAllOpponents && o.hero == 3 &&
                    o.report == "r.json";
         }},
        {{"--simulate", "1", "--opponent", "9", "--hero", "0"},
         [](const ProgramOptions& o) { return o.opponent == 9 && o.hero == 0; }},
        {{"--autoplay", "--bot", "human", "--bot-reaction", "250"},
         [](const ProgramOptions& o) { return o.bot == "human" && o.botReaction == 250; }},
        {{"--simulate", "5", "--bot-reaction", "150", "--without", "reversal"},
         [](const ProgramOptions& o) {
             // No --bot is given, and the field stays empty instead of being filled in by the
             // parser. With --simulate that is enough for --bot-reaction to be accepted; with
             // --autoplay the same omission is refused in the next test.
             return o.bot.empty() && o.botReaction == 150 && o.without == "reversal";
         }},
        {{"--match", "--versus"}, [](const ProgramOptions& o) { return o.match && o.versus && !o.autoplay; }},
        {{"--match", "--versus", "--autoplay"},
         [](const ProgramOptions& o) { return o.match && o.versus && o.autoplay; }},
        {{"--match"}, [](const ProgramOptions& o) { return o.match && !o.versus; }},
        {{"--match"}, [](const ProgramOptions& o) { return !o.host && o.join.empty() && !o.inputDelay; }},
        {{"--host"}, [](const ProgramOptions& o) { return o.host && o.hostPort == 47510 && o.join.empty(); }},
        {{"--host", "--autoplay"},
         [](const ProgramOptions& o) { return o.host && o.hostPort == 47510 && o.autoplay; }},
        {{"--host", "5000", "--input-delay", "4"},
         [](const ProgramOptions& o) { return o.host && o.hostPort == 5000 && o.inputDelay == 4; }},
        {{"--host=65535"}, [](const ProgramOptions& o) { return o.hostPort == 65535; }},
        {{"--join", "127.0.0.1"}, [](const ProgramOptions& o) { return !o.host && o.join == "127.0.0.1"; }},
        {{"--join", "example.org:5000", "--autoplay", "--record", "r.txt"},
         [](const ProgramOptions& o) {
             // The host and its port are kept together as typed, not split into fields. The port
             // is still checked while parsing: the next test has 0 and 70000 refused.
             return o.join == "example.org:5000" && o.autoplay && o.record == "r.txt";
         }},
        {{"--help"}, [](const ProgramOptions& o) { return o.help; }},
        {{"-h"}, [](const ProgramOptions& o) { return o.help; }},
    };
    for (const auto& c : cases) {
        Parse result = parse(c.args);
        // A refused row ends the test here, because the options of a failed parse are not worth
        // checking. A row that parses but fails its condition is only noted, and the rows after it
        // still run.
        ASSERT_TRUE(result.ok) << joined(c.args) << result.error;
        EXPECT_TRUE(c.holds(result.options)) << joined(c.args);
    }
}

// Rows fail for different reasons: a malformed or out-of-range number, a missing or empty value,
// an option given twice, an option without the one it depends on, or two that exclude each other.
// A row should break a single rule, or the error may name something other than what the row
// expects.
TEST(CommandLine, RefusesBadNumbersAndOptionsNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        // This is not always the option typed first. {"--opponent", "3"} expects "--simulate", the
        // option that is missing, and {"--simulate", "2", "--match"} expects "--match", the one
        // that clashes. In rows such as {"--data-dir=", "--headless"} the equals sign is part of
        // the expected text: an empty value must be reported as such and must not swallow the next
        // word.
        const char* named;  // the error names this
    } cases[] = {
        {{"--frames", " -1"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "0x10"}, "--frames"},
        {{"--frames", "1e3"}, "--frames"},
        {{"--frames", "10 "}, "--frames"},
        {{"--frames", "+10"}, "--frames"},
        {{"--frames", "18446744073709551616"}, "--frames"},
        {{"--frames", ""}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--frames", "5", "--frames", "6"}, "--frames"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "9223372036854775808"}, "--seed"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--lang", "fr"}, "--lang"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--data-dir="}, "--data-dir"},
        {{"--res", ""}, "--res"},
        {{"--headless=1"}, "headless"},
        {{"--simulate", "0"}, "--simulate"},
        {{"--simulate", "-3"}, "--simulate"},
        {{"--opponent", "3"}, "--simulate"},
        {{"--report", "r.json"}, "--simulate"},
        {{"--simulate", "1", "--opponent", "10"}, "--opponent"},
        {{"--simulate", "1", "--opponent", "ALL"}, "--opponent"},
        {{"--hero", "10"}, "--hero"},
        {{"--hero", "-1"}, "--hero"},
        {{"--record", "a", "--replay", "b"}, "--replay"},
        {{"--record=", "--headless"}, "--record="},
        {{"--data-dir=", "--headless"}, "--data-dir="},
        {{"--frames=", "10"}, "--frames="},
        {{"--hero", "3"}, "--simulate"},
        {{"--simulate", "2", "--match"}, "--match"},
        {{"--simulate", "2", "--frames", "10"}, "--frames"},
        {{"--simulate", "2", "--screenshot", "s.png"}, "--screenshot"},
        {{"--bot", "human"}, "--bot needs --autoplay or --simulate"},
        {{"--autoplay", "--bot", "robot"}, "--bot"},
        {{"--autoplay", "--bot-reaction", "150"}, "--bot-reaction needs the human bot"},
        {{"--simulate", "2", "--bot", "perfect", "--bot-reaction", "150"}, "--bot-reaction needs"},
        {{"--autoplay", "--bot", "human", "--bot-reaction", "3000"}, "--bot-reaction"},
        {{"--autoplay", "--bot", "human", "--without", "noise"}, "--simulate"},
        {{"--simulate", "2", "--without", "sight"}, "--without"},
        {{"--versus"}, "--match"},
        {{"--versus", "--autoplay"}, "--match"},
        {{"--match", "--versus", "--simulate", "1"}, "--simulate"},
        {{"--host", "0"}, "--host"},
        {{"--host", "65536"}, "--host"},
        {{"--host", "-1"}, "--host"},
        {{"--host", "80x"}, "--host"},
        {{"--host", "1", "--host", "2"}, "--host"},
        {{"--join"}, "--join"},
        {{"--join", ""}, "--join"},
        {{"--join", "127.0.0.1:0"}, "--join"},
        {{"--join", "127.0.0.1:70000"}, "--join"},
        {{"--join", "a b"}, "--join"},
        {{"--join", "127.0.0.1:"}, "--join"},
        {{"--host", "--join", "127.0.0.1"}, "--join"},
        {{"--join", "127.0.0.1", "--input-delay", "3"}, "--host"},
        {{"--input-delay", "3"}, "--host"},
        {{"--host", "--input-delay", "0"}, "--input-delay"},
        {{"--host", "--input-delay", "11"}, "--input-delay"},
        {{"--host", "--match", "--versus"}, "--versus"},
        {{"--join", "h", "--simulate", "1"}, "--simulate"},
        {{"--host", "--replay", "r.txt"}, "--replay"},
        {{"--join", "h", "--showcase"}, "--showcase"},
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        Parse result = parse(c.args);
        EXPECT_FALSE(result.ok) << joined(c.args);
        // The name may stand anywhere in the message, so the wording around it can change freely.
        // Rows that list a longer phrase, such as "--bot-reaction needs the human bot", pin that
        // wording too.
        EXPECT_NE(result.error.find(c.named), std::string::npos) << joined(c.args) << "-> " << result.error;
    }
}

// Options are looked up together with their placeholders, so renaming the N of "--frames N" in the
// usage fails here as well as dropping the option.
TEST(CommandLine, UsageListsEveryOptionAndTheKeys) {
    std::string usage = usageText("badminton");
    for (const char* option : {"--help",
                               "--headless",
                               "--frames N",
                               "--seed S",
                               "--autoplay",
                               "--screenshot FILE",
                               "--lang en|zh",
                               "--data-dir DIR",
                               "--res DIR",
                               "--fullscreen",
                               "--match",
                               "--versus",
                               "--record FILE",
                               "--replay FILE",
                               "--simulate N",
                               "--opponent K|all",
                               "--hero H",
                               "--report FILE",
                               "--jobs N",
                               "--showcase",
                               "--verbose",
                               "--host [PORT]",
                               "--join HOST[:PORT]",
                               "--input-delay N"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from\n" << usage;
    }
    EXPECT_NE(usage.find("Usage: badminton"), std::string::npos) << usage;
    EXPECT_NE(usage.find("Keys: "), std::string::npos) << usage;
}

// What the README's option table says a default is, --help says too.
TEST(CommandLine, UsageStatesTheDefaultsTheReadmeStates) {
    std::ifstream in(BADMINTON_README);
    ASSERT_TRUE(in) << BADMINTON_README;
    // Brings both texts to one form before they are compared: backticks are dropped, and each run
    // of blanks and line breaks becomes one space. A phrase that the usage wraps onto an indented
    // second line therefore still matches the README's single line.
    auto squeezed = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (c == '`') continue;
            // The cast matters for bytes above 127, as in UTF-8 text: where char is signed they
            // are negative, and isspace is undefined for such values.
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!out.empty() && out.back() != ' ') out += ' ';
            } else {
                out += c;
            }
        }
        return out;
    };
    const std::string usage = squeezed(usageText("badminton"));
    // Captures what follows "default" or "default:" up to the closing parenthesis: "(default: 60)"
    // gives "60". A default stated without a closing parenthesis after it is not picked up.
    const std::regex defaultPhrase("default:? ([^)]+)\\)");
    int checked = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Keeps only lines that begin like an option's row in the table; rfind with position 0
        // tests the prefix without searching the rest of the line.
        if (line.rfind("| `--", 0) != 0) continue;
        // One row may state more than one default, so the iterator walks through each match in the
        // line.
        for (auto found = std::sregex_iterator(line.begin(), line.end(), defaultPhrase);
             found != std::sregex_iterator(); ++found) {
            const std::string phrase = squeezed((*found)[1].str());
            EXPECT_NE(usage.find(phrase), std::string::npos)
                << "the README's \"default " << phrase << "\" is not in the usage:\n"
                << usage;
            ++checked;
        }
    }
    // If the table's layout changed, no line would pass the prefix test and the loop would check
    // nothing. This minimum keeps the test from passing empty-handed.
    EXPECT_GE(checked, 6) << "the README's option table moved";
}

namespace {

// The status stays -1 when there is no normal exit to report, a value no real exit code can have.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Reads the file byte for byte. One that is empty or cannot be opened gives an empty string, not
// an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real program headless with `args` (shell words) and a throwaway data folder.
ProgramRun runProgram(const std::string& args) {
    // The process id keeps test processes running side by side out of each other's folders. Within
    // one process the runs follow one another, and each removes its folder before returning.
    fs::path base = fs::temp_directory_path() / ("badminton_cli_" + std::to_string(getpid()));
    fs::create_directories(base);
    // The dummy drivers let SDL start without a display or sound device. The paths are quoted but
    // args is not, so the shell splits it: "--frames ' -1'" arrives as two words, the second with
    // its leading blank.
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + base.string() + "' '" +
                      std::string(BADMINTON_PROGRAM) + "' " + args + " >'" + (base / "out").string() +
                      "' 2>'" + (base / "err").string() + "'";
    ProgramRun run;
    int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code itself, so the code has to be extracted, and
    // that is meaningful only after a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Both files must be read before the folder that holds them is removed below.
    run.out = slurp(base / "out");
    run.err = slurp(base / "err");
    fs::remove_all(base);
    return run;
}

}  // namespace

TEST(Program, ABadOptionExitsWithTwoAndTheUsageOnStandardError) {
    // Without this check a missing program would show up as the shell's own exit code 127, which
    // looks like a wrong answer from the program.
    if (!fs::exists(BADMINTON_PROGRAM)) SKIP_UNLESS_CI("the program is not built at " << BADMINTON_PROGRAM);
    for (const char* args : {"--frames ' -1'", "--bogus", "--lang fr", "--headless=yes",
                             "--host --join 127.0.0.1", "--input-delay 3"}) {
        ProgramRun run = runProgram(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << args << ":\n" << run.err;
        // Standard output must stay empty on a refusal, so a caller that captures it never
        // mistakes the usage for a result.
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST(Program, HelpGoesToStandardOutputAndExitsWithZero) {
    if (!fs::exists(BADMINTON_PROGRAM)) SKIP_UNLESS_CI("the program is not built at " << BADMINTON_PROGRAM);
    ProgramRun run = runProgram("--help");
    EXPECT_EQ(run.status, 0);
    // The program is started by this very path, so the name it prints in its usage is the same
    // string, and the whole output can be compared exactly.
    EXPECT_EQ(run.out, usageText(BADMINTON_PROGRAM));
    // Nothing is written to standard error, not even while the contact handlers register.
    EXPECT_EQ(run.err, "");
}

// Record, replay and simulate are built now; what they cannot do is refused, never ignored.
TEST(Program, RecordReplayAndSimulateRefuseWhatTheyCannotDo) {
    if (!fs::exists(BADMINTON_PROGRAM)) SKIP_UNLESS_CI("the program is not built at " << BADMINTON_PROGRAM);
    // Each pair holds the shell words and a part of the expected message. The paths rely on a Unix
    // system: /tmp is a folder, /etc/passwd is a file, and /nonexistent-folder must not exist. The
    // count of 1000000 makes a late path check obvious, as the run would go on far too long.
    const std::pair<const char*, const char*> cases[] = {
        {"--record /nonexistent-folder/r.txt", "record: can't write /nonexistent-folder/r.txt"},
        {"--replay /nonexistent-folder/r.txt", "replay: can't open /nonexistent-folder/r.txt"},
        {"--simulate 3 --jobs 0", "--jobs"},
        // Output paths are looked at before any work starts, not after a whole simulation.
        {"--simulate 1000000 --report /nonexistent-folder/r.json",
         "--report: no folder '/nonexistent-folder'"},
        {"--simulate 1000000 --report /tmp", "--report: '/tmp' is a folder"},
        {"--frames 5 --screenshot /nonexistent-folder/s.png", "--screenshot: no folder"},
        {"--frames 5 --data-dir /etc/passwd", "--data-dir: '/etc/passwd' is a file"},
    };
    for (const auto& [args, message] : cases) {
        ProgramRun run = runProgram(std::string("--headless ") + args);
        // These refusals share exit code 2 with a bad option, but here the specific message is
        // checked and not the usage.
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find(message), std::string::npos) << args << ":\n" << run.err;
    }
}
