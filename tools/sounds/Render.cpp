#include "Render.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace sounds {

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

// Intermediate files keep float samples, so no step loses bits to the next.
const Args kWorkFormat = {"-r", std::to_string(kRate), "-c", "1", "-b", "32", "-e", "floating-point"};
// Silence to synthesise on; without its own rate sox would make 48 kHz and resample.
const Args kNullInput = {"-r", std::to_string(kRate), "-c", "1", "-n"};
const Args kOutputFormat = {"-r", std::to_string(kRate), "-c", "1"};

std::string samples(long count) {
    return std::to_string(count) + "s";
}

std::string seconds(double value) {
    std::ostringstream out;
    out.precision(6);
    out << std::fixed << value;
    return out.str();
}

void append(Args& to, const Args& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Fills {d} (the note's length) and {f} (its pitch) into a definition.
Args instantiate(const Args& definition, long length, const std::string& pitch) {
    Args out;
    for (std::string word : definition) {
        for (size_t at; (at = word.find("{d}")) != std::string::npos;) word.replace(at, 3, samples(length));
        for (size_t at; (at = word.find("{f}")) != std::string::npos;) word.replace(at, 3, pitch);
        out.push_back(word);
    }
    return out;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A note that already fills its slot ends the chain at `trim` before `pad` has added its tail;
// sox says so, and nothing is wrong. Every other message (clipping above all) is a fault.
std::string withoutHarmlessWarnings(const std::string& messages) {
    std::istringstream in(messages);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (line.find("pad: Input audio too short; pads not applied") == std::string::npos)
            kept += line + "\n";
    }
    return kept;
}

}  // namespace

Renderer::Renderer(const RecipeBook& book, Programs programs, fs::path workDir)
    : m_book(book), m_programs(std::move(programs)), m_workRoot(std::move(workDir)) {}

bool Renderer::fail(const std::string& what) {
    m_error = what;
    return false;
}

bool Renderer::run(const Args& argv) {
    fs::path log = m_work / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> raw;
    for (const std::string& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string command;
    for (const std::string& arg : argv) command += (command.empty() ? "" : " ") + arg;
    if (spawned != 0) return fail("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string messages = withoutHarmlessWarnings(slurp(log));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(command + "\n" + messages);
    if (!messages.empty()) return fail(command + "\n" + messages);
    return true;
}

bool Renderer::sox(const Args& args) {
    Args argv = {m_programs.sox, "-R", "-V2"};
    append(argv, args);
    return run(argv);
}

bool Renderer::renderNote(const Voice& voice, const Note& note, long length, const fs::path& wav) {
    Args args = kNullInput;
    append(args, kWorkFormat);
    args.push_back(wav.string());
    if (note.what != "-") {
        auto own = m_book.definitions.find(note.what);
        if (own != m_book.definitions.end()) {
            append(args, instantiate(own->second, length, ""));
        } else {
            std::string pitch = "%" + std::to_string(*semitonesFromA4(note.what));
            append(args, instantiate(m_book.definitions.at(voice.instrument), length, pitch));
        }
        // Every note lasts exactly its share of the beat, whatever its recipe makes.
        append(args, {"pad", "0", samples(length)});
    }
    append(args, {"trim", "0", samples(length)});
    return sox(args);
}

bool Renderer::renderSequence(const Voice& voice, const fs::path& wav) {
    std::map<std::string, fs::path> made;  // the same note at the same length is made once
    Args args;
    for (const Note& note : voice.notes) {
        long length = std::lround(note.beats * voice.beatSeconds * kRate);
        std::string key = note.what + "/" + std::to_string(length);
        auto found = made.find(key);
        if (found == made.end()) {
            fs::path file = m_work / ("note" + std::to_string(m_nextFile++) + ".wav");
            if (!renderNote(voice, note, length, file)) return false;
            found = made.emplace(key, file).first;
        }
        args.push_back(found->second.string());
    }
    append(args, kWorkFormat);
    args.push_back(wav.string());
    if (!voice.effects.empty()) {
        // The same headroom as for the mix, given back so the voice keeps its level.
        append(args, {"gain", "-15"});
        append(args, voice.effects);
        append(args, {"gain", "15"});
    }
    if (voice.repeat > 1) append(args, {"repeat", std::to_string(voice.repeat - 1)});
    if (voice.delay > 0) append(args, {"pad", seconds(voice.delay)});
    return sox(args);
}

bool Renderer::renderVoice(const Voice& voice, const fs::path& wav) {
    if (voice.isSequence) return renderSequence(voice, wav);
    Args args = kNullInput;
    append(args, kWorkFormat);
    args.push_back(wav.string());
    append(args, voice.synth);
    if (voice.delay > 0) append(args, {"pad", seconds(voice.delay)});
    return sox(args);
}

bool Renderer::mix(const Sound& sound, const std::vector<fs::path>& voices, const fs::path& out) {
    Args args;
    if (voices.size() > 1) args.push_back("-m");
    for (const fs::path& voice : voices) args.push_back(voice.string());
    append(args, kOutputFormat);
    // lame takes 16-bit PCM; Vorbis chooses its own sample format.
    if (out.extension() == ".wav") append(args, {"-b", "16"});
    args.push_back(out.string());
    // Headroom for the effects (an equaliser boost, reverb tails); samples are 32-bit inside
    // sox, so the level given up here costs nothing and `norm` brings it back.
    append(args, {"gain", "-15"});
    append(args, sound.effects);
    // Every sound peaks at the same level, safely below clipping.
    append(args, {"norm", "-3"});
    return sox(args);
}

bool Renderer::render(const Sound& sound, const fs::path& output, std::string* error) {
    std::string folder = sound.name;
    for (char& c : folder) {
        if (c == '/') c = '_';
    }
    m_work = m_workRoot / folder;
    m_nextFile = 0;
    std::error_code ec;
    fs::remove_all(m_work, ec);
    fs::create_directories(m_work, ec);
    if (ec) {
        *error = "cannot create " + m_work.string() + ": " + ec.message();
        return false;
    }
    bool mp3 = output.extension() == ".mp3";
    fs::path made = m_work / (mp3 ? "mixed.wav" : "mixed.ogg");
    std::vector<fs::path> voices;
    bool ok = true;
    for (const Voice& voice : sound.voices) {
        voices.push_back(m_work / ("voice" + std::to_string(voices.size()) + ".wav"));
        if (!(ok = renderVoice(voice, voices.back()))) break;
    }
    ok = ok && mix(sound, voices, made);
    if (ok && mp3) {
        fs::path encoded = m_work / "encoded.mp3";
        ok =
            run({m_programs.lame, "--quiet", "--noreplaygain", "-b", "128", made.string(), encoded.string()});
        made = encoded;
    }
    if (ok) {
        // A half-written file never takes the old one's place.
        fs::path part = output;
        part += ".part";
        fs::create_directories(output.parent_path(), ec);
        if (!ec) fs::copy_file(made, part, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(part, output, ec);
        if (ec) ok = fail("cannot write " + output.string() + ": " + ec.message());
    }
    if (!ok) *error = sound.name + ": " + m_error;
    fs::remove_all(m_work, ec);
    return ok;
}

}  // namespace sounds
