/*
 * Turns the program's arguments into a ProgramOptions or an error message, and prints the usage
 * text from the same option table. parseCommandLine screens the raw arguments, lets a CLI11 parser
 * fill a local ProgramOptions, then checks the combinations that CLI11's relations can't express;
 * the caller's struct is written only when all of that passes. makeParser ties the parser to the
 * struct by pointer, so the struct must outlive the parser. Validators run before a value is
 * stored, which is why the callbacks convert text without checking it again.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include "FyNetAddress.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Sets the upper bound of --hero. The help texts and the list of --opponent values spell out 0-9
// themselves, so a new count has to be carried there by hand.
constexpr int kCharacters = 10;

const char* kKeysText =
    "Keys: Left/Right or A/D move, Up/W/Space jump, J or Enter swing, K or Shift skill,\n"
    "Escape back, P pause, F11 full screen. The mouse is a touch.\n"
    "A game controller: d-pad or left stick move, A jump, X swing, Y skill, Start pause, B back.\n";

// Whole decimal numbers only: no sign on unsigned values, no blanks, no "0x", no overflow.
// CLI11 converts with strtoull(base 0), which takes " -1", "0x10" and "010"; this check runs
// first and hands it the number written canonically.
template <class Number>
CLI::Validator wholeNumber(const char* name) {
    // A validator in CLI11 returns an empty string to accept and a message to refuse. It gets the
    // text by reference, and under transform() its rewriting is kept for the steps that follow.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            Number value{};
            const char* end = text.data() + text.size();
            // from_chars reads base 10 and stops at the first character that doesn't fit, so "12x"
            // leaves `stop` short of `end`, and a number too large for the type comes back as a
            // failure. A minus sign passes for signed types only.
            auto [stop, failure] = std::from_chars(text.data(), end, value);
            if (text.empty() || failure != std::errc() || stop != end)
                return "'" + text + "' is not a whole number";
            // Leading zeros go here: "010" is read as 10 and written back as "10", which base 0
            // can no longer take for octal 8.
            text = std::to_string(value);
            return std::string();
        },
        name);
}

CLI::Validator notEmpty(const char* name) {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "an empty value" : std::string(); },
        name);
}

// CLI11 lists an option's needs and excludes in the order of the options' addresses, which
// differs from process to process; the usage text lists them by name, the same every time.
class UsageFormatter : public CLI::Formatter {
public:
    // Takes the base class's text apart into words and puts it together again, sorting only the
    // names behind a label. "[PORT] Excludes: --versus --join" becomes " [PORT] Excludes: --join
    // --versus"; words before the first label keep their order.
    std::string make_option_opts(const CLI::Option* opt) const override {
        const std::string text = CLI::Formatter::make_option_opts(opt);
        std::string sorted;
        std::vector<std::string> names;
        const auto flush = [&] {
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) sorted += " " + name;
            names.clear();
        };
        std::istringstream words(text);
        bool listing = false;
        for (std::string word; words >> word;) {
            // The labels are asked of the formatter, as the base class does, so a relabelled
            // heading is still recognized.
            const bool label = word == get_label("Needs") + ":" || word == get_label("Excludes") + ":";
            if (label) {
                // A second label ends the first list; without this flush the names under Needs
                // would be printed behind Excludes.
                flush();
                listing = true;
                sorted += " " + word;
            } else if (listing) {
                names.push_back(word);
            } else {
                sorted += " " + word;
            }
        }
        // The last list has no label after it to trigger its flush.
        flush();
        return text.empty() ? text : sorted;
    }
};

// The one table of options: the parser and the usage text both come from it.
std::unique_ptr<CLI::App> makeParser(const std::string& program, ProgramOptions* options) {
    auto app = std::make_unique<CLI::App>("A side-view badminton game.", program);
    app->set_help_flag("-h,--help", "show this text");
    // Must come before the options are added, because each takes a copy of these defaults when it
    // is created. A flag then refuses a contradicting value such as --headless=false.
    app->option_defaults()->disable_flag_override();
    app->formatter(std::make_shared<UsageFormatter>());
    // The width belongs to the formatter object, so it is set after the custom formatter is in
    // place.
    app->get_formatter()->column_width(24);

    app->add_flag("--headless", options->headless, "run without a window (also when there is no display)");
    // The number is normalized before the range check, so "060" means 60 frames, while "0" is a
    // whole number but falls below the range. The pointer is kept for the exclusions further down.
    CLI::Option* frames =
        app->add_option("--frames", options->frames, "stop after N frames (60 frames a second)")
            ->option_text("N")
            ->transform(wholeNumber<unsigned long>("N"))
            ->check(CLI::Range(1ul, std::numeric_limits<unsigned long>::max(), "N > 0"));
    // A callback rather than a bound field, because seedGiven has to be set too: it tells a given
    // seed, whatever its value, from none.
    app->add_option_function<long>(
           "--seed",
           [options](long seed) {
               options->seed = seed;
               options->seedGiven = true;
           },
           "seed the game's random numbers")
        ->option_text("S")
        ->transform(wholeNumber<long>("S"));
    app->add_flag("--autoplay", options->autoplay, "a bot plays the human side");
    CLI::Option* screenshot =
        app->add_option("--screenshot", options->screenshot, "save the last frame as PNG")
            ->option_text("FILE")
            ->check(notEmpty("FILE"));
    app->add_option("--lang", options->lang, "language of the texts and pictures (default: from LC_ALL/LANG)")
        ->option_text("en|zh")
        ->check(CLI::IsMember({"en", "zh"}));
    app->add_option("--data-dir", options->dataDir,
                    "where settings and progress are kept\n"
                    "(default $XDG_DATA_HOME/badminton/, else ~/.local/share/badminton/)")
        ->option_text("DIR")
        ->check(notEmpty("DIR"));
    app->add_option("--res", options->resDir,
                    "the resource folder (default: res/ beside the program, then\n"
                    "share/badminton/res of its prefix, then the build's res/, then ./res)")
        ->option_text("DIR")
        ->check(notEmpty("DIR"));
    app->add_flag("--fullscreen", options->fullscreen, "start in full screen");
    CLI::Option* match =
        app->add_flag("--match", options->match,
                      "straight into a match; a one-line JSON summary at its end\n(and exit, when headless)");
    // needs() works one way: --versus without --match is refused, --match alone is fine.
    CLI::Option* versus = app->add_flag("--versus", options->versus,
                                        "that match between two people on this machine (player 2 on the\n"
                                        "arrows or the second controller); --autoplay plays player 1 only")
                              ->needs(match);
    CLI::Option* record = app->add_option("--record", options->record, "write every input of the run to FILE")
                              ->option_text("FILE")
                              ->check(notEmpty("FILE"));
    // CLI11 records an exclusion on both options, so naming it here also stops --record from being
    // used with --replay.
    app->add_option("--replay", options->replay, "play the run recorded in FILE again, no other input")
        ->option_text("FILE")
        ->check(notEmpty("FILE"))
        ->excludes(record);
    CLI::Option* simulate =
        app->add_option("--simulate", options->simulate, "play N whole bot matches per opponent headless")
            ->option_text("N")
            ->transform(wholeNumber<unsigned long>("N"))
            ->check(CLI::Range(1ul, 1000000ul, "N in 1-1000000"))
            ->excludes(versus);
    app->add_option_function<std::string>(
           "--opponent",
           [options](const std::string& which) {
               // stoi can't throw here: IsMember has already limited the text to "all" or a single
               // digit.
               options->opponent = which == "all" ? ProgramOptions::kAllOpponents : std::stoi(which);
           },
           "the opponent of the simulation (0-9), or all in turn (default all)")
        ->option_text("K|all")
        ->check(CLI::IsMember({"all", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}))
        ->needs(simulate);
    app->add_option_function<int>(
           "--hero", [options](int hero) { options->hero = hero; }, "the bot's character (0-9, default 0)")
        ->option_text("H")
        ->transform(wholeNumber<int>("H"))
        ->check(CLI::Range(0, kCharacters - 1, "H in 0-9"))
        ->needs(simulate);
    app->add_option("--report", options->report, "write the simulation's results to FILE as JSON")
        ->option_text("FILE")
        ->check(notEmpty("FILE"))
        ->needs(simulate);
    app->add_option("--jobs", options->jobs, "matches played at once (default one per core)")
        ->option_text("N")
        ->transform(wholeNumber<unsigned long>("N"))
        ->check(CLI::Range(1ul, 1024ul, "N in 1-1024"))
        ->needs(simulate);
    app->add_option("--bot", options->bot,
                    "how the bot plays: human (reacts late, misjudges, holds keys) or perfect\n"
                    "(default perfect; a simulation plays both)")
        ->option_text("human|perfect")
        ->check(CLI::IsMember({"human", "perfect"}));
    app->add_option_function<int>(
           "--bot-reaction", [options](int ms) { options->botReaction = ms; },
           "the human bot's reaction time in ms (default 200)")
        ->option_text("MS")
        ->transform(wholeNumber<int>("MS"))
        ->check(CLI::Range(0, 2000, "MS in 0-2000"));
    app->add_option("--without", options->without,
                    "a simulation's human bot without one part of its skill, to measure it")
        ->option_text("reaction|noise|hold|reversal")
        ->check(CLI::IsMember({"reaction", "noise", "hold", "reversal"}))
        ->needs(simulate);
    CLI::Option* host =
        app->add_option_function<std::string>(
               "--host",
               [options](const std::string& port) {
                   options->host = true;
                   // An empty text stands for --host without a port. The help text spells the
                   // default port out, so it has to change together with kDefaultPort.
                   options->hostPort = port.empty() ? FyNetAddress::kDefaultPort : std::stoi(port);
               },
               "host an online versus match on this UDP port (default 47510) and wait for\n"
               "the other player; the host plays side 1")
            ->option_text("[PORT]")
            ->expected(0, 1)
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    int port = 0;
                    const char* end = text.data() + text.size();
                    auto [stop, failure] = std::from_chars(text.data(), end, port);
                    // Empty text is let through for the callback to replace with the default.
                    // Parsing into an int lets 65536 be read and then refused by the range.
                    if (!text.empty() && (failure != std::errc() || stop != end || port < 1 || port > 65535))
                        return "'" + text + "' is not a port 1-65535";
                    return std::string();
                },
                "PORT"))
            ->excludes(versus)
            ->excludes(simulate);
    CLI::Option* join =
        app->add_option("--join", options->join,
                        "join the online versus match hosted at HOST; the joiner plays side 2")
            ->option_text("HOST[:PORT]")
            ->check(CLI::Validator(
                [](std::string& text) {
                    // Parsed only to test the form; name and port are dropped and options->join
                    // keeps the text as typed.
                    std::string name;
                    uint16_t port = 0;
                    return FyNetAddress::parse(text, &name, &port)
                               ? std::string()
                               : "HOST[:PORT]: a host name or dotted address, and a port 1-65535";
                },
                "HOST[:PORT]"))
            ->excludes(host)
            ->excludes(versus)
            ->excludes(simulate);
    app->add_option_function<int>(
           "--input-delay", [options](int frames) { options->inputDelay = frames; },
           "the online match's input delay in frames, 1-10 (default: from the round trip)")
        ->option_text("N")
        ->transform(wholeNumber<int>("N"))
        ->check(CLI::Range(1, 10, "N in 1-10"))
        ->needs(host);
    CLI::Option* showcase = app->add_flag("--showcase", options->showcase, "show the engine showcase");
    app->add_flag("--verbose", options->verbose, "also log the game's trace as it plays");
    // A simulation plays its own matches to their end and draws nothing.
    simulate->excludes(showcase)->excludes(match)->excludes(frames)->excludes(screenshot);
    // An online match is played live from both ends: no replay in it, no showcase instead of it.
    for (CLI::Option* online : {host, join}) online->excludes(showcase)->excludes("--replay");
    app->footer(kKeysText);
    return app;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, ProgramOptions* options, std::string* error) {
    // CLI11 would take the next argument as the value of "--record=": "--record= --headless"
    // would write a file named "--headless".
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 3 && arg.compare(0, 2, "--") == 0 && arg.back() == '=') {
            *error = arg + " has nothing after '='";
            return false;
        }
    }
    // Filled apart from *options, so a refused command line leaves the caller's values as they
    // were. Declared before the parser, which holds pointers into it.
    ProgramOptions parsed;
    auto parser = makeParser(argc > 0 ? argv[0] : "badminton", &parsed);
    try {
        parser->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so its handler has to stand first, or asking for
        // help would be reported as a failure.
        parsed.help = true;
    } catch (const CLI::ParseError& failure) {
        *error = failure.what();
        return false;
    }
    // Options that belong to the bot, which CLI11's needs() (all of them) cannot say.
    if (!parsed.bot.empty() && !parsed.autoplay && !parsed.simulate) {
        *error = "--bot needs --autoplay or --simulate";
        return false;
    }
    // True when a human bot will play: asked for by name, or in a simulation that names no bot.
    // "--simulate 5 --bot-reaction 300" passes; adding "--bot perfect" makes it an error, and so
    // does --autoplay without "--bot human".
    const bool human = parsed.bot == "human" || (parsed.simulate && parsed.bot.empty());
    if (parsed.botReaction && !human) {
        *error = "--bot-reaction needs the human bot (--bot human, or --simulate, which plays both)";
        return false;
    }
    // The parser already ties --without to --simulate, so what is left to refuse here is a
    // simulation limited to the perfect bot.
    if (!parsed.without.empty() && !human) {
        *error = "--without needs the human bot";
        return false;
    }
    *options = parsed;
    return true;
}

std::string usageText(const char* program) {
    ProgramOptions unused;
    // Nothing is parsed, so `unused` only gives the option table something to point at while the
    // text is made.
    return makeParser(program, &unused)->help();
}
