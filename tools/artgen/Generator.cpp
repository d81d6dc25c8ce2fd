/*
 * Carries out a parsed inventory: generate goes through the sections, then the directives, and
 * stops at the first failure, leaving what was already written in place. Atlas sections are drawn
 * frame by frame, packed and saved as a picture with its frame list, once per language; other
 * sections become one picture per entry or family index. Directives produce fonts, strips, and the
 * armature and particle files built from sources in the art folder. An output that wanted()
 * rejects counts as success, so a filtered run still returns true. Errors travel up through the
 * shared `error` string.
 */
#include "Generator.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Extras.h"
#include "Fonts.h"
#include "Recipes.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

// Creates the missing folders first, since opening an output stream does not. Binary mode keeps
// line ends as they are in `text` on every platform.
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeImage(const std::string& path, const Image& image, std::string& error) {
    fs::create_directories(fs::path(path).parent_path());
    if (!image.writeGamePicture(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Empty items vanish, so "a,,b" gives a and b, and an empty text gives an empty set, which
// fontCharacters passes on to mean every key. Spaces are kept as part of an item.
std::set<std::string> splitList(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) out.insert(item);
    }
    return out;
}

// --only takes a comma-separated list of path fragments.
bool wanted(const Options& options, const std::string& path) {
    // No filter means everything; otherwise one matching fragment is enough. The match is a plain,
    // case-sensitive substring search anywhere in the path.
    if (options.only.empty()) return true;
    for (const auto& part : splitList(options.only)) {
        if (path.find(part) != std::string::npos) return true;
    }
    return false;
}

// The characters a bitmap font covers: printable ASCII, the texts of its keys in both strings files
// (every text when it names no keys) and the fallback list.
std::set<unsigned> fontCharacters(const Options& options, const Directive& font) {
    std::set<unsigned> chars;
    for (unsigned c = 32; c <= 126; ++c) chars.insert(c);
    std::set<std::string> keys = splitList(font.param("keys"));
    // A strings file that cannot be read adds nothing, so the font is still made from the other
    // sources.
    for (const char* name : {"en_strings.xml", "cn_strings.xml"}) {
        auto found = stringsFileCharacters(options.stringsDir + "/" + name, keys);
        chars.insert(found.begin(), found.end());
    }
    bool ok = false;
    std::string fallback = readFile(options.artDir + "/fallback_chars.txt", ok);
    if (ok) {
        std::string text;
        std::istringstream in(fallback);
        std::string line;
        while (std::getline(in, line)) {
            // Lines starting with '#' are comments. The rest are joined without their line ends; a
            // carriage return left over by getline drops out in textCharacters, which ignores
            // codes below 32.
            if (!line.empty() && line[0] != '#') text += line;
        }
        auto found = textCharacters(text);
        chars.insert(found.begin(), found.end());
    }
    return chars;
}

// The filter sees the atlas path without an extension, so picture and frame list are made or
// skipped together. Packing has to come before composePage and framesPlist, which both work from
// the packed frames and the page size.
bool writeAtlas(const Section& section, const std::string& lang, const Options& options, std::string& error) {
    std::string base = section.atlasPath(lang);
    if (!wanted(options, base)) return true;
    std::vector<Frame> frames;
    if (!drawSection(section, lang, frames, error)) return false;
    int w = 0, h = 0;
    if (!packFrames(frames, w, h)) {
        error = base + ": the frames do not fit on one " + std::to_string(kMaxAtlasSide) + " page";
        return false;
    }
    std::string textureName = fs::path(base).filename().string() + ".png";
    Image page = composePage(frames, w, h);
    // The frame list is written only after the picture succeeded.
    return writeImage(options.outDir + "/" + base + ".png", page, error) &&
           writeText(options.outDir + "/" + base + ".plist", framesPlist(frames, textureName, w, h), error);
}

bool writeFiles(const Section& section, const Options& options, std::string& error) {
    for (const auto& entry : section.entries) {
        for (int k = 0; k < entry.count(); ++k) {
            // index is the number that goes into the name, k the position within the family: a
            // family from 3 to 5 has indices 3, 4, 5 and positions 0, 1, 2. A single picture uses
            // 0 for both.
            int index = entry.isFamily() ? entry.first + k : 0;
            std::string path = entry.nameFor(index);
            // Tested before drawing, so a filtered run spends no time on pictures it will not
            // write.
            if (!wanted(options, path)) continue;
            // Loose pictures are drawn once, with the English captions; only atlases have language
            // variants.
            Image image = drawJob(Job{entry, index, k, "en"}, error);
            if (!image.valid()) return false;
            if (!writeImage(options.outDir + "/" + path, image, error)) return false;
        }
    }
    return true;
}

// Takes the sizes from the inventory rather than from drawn frames, so the armature can be built
// even when the filter leaves its atlas out. `base` is compared with the section's unexpanded
// path, including a %s if it has one. An unknown base gives an empty map.
FrameSizes atlasFrameSizes(const Inventory& inventory, const std::string& base) {
    FrameSizes sizes;
    for (const auto& section : inventory.sections) {
        if (section.kind != SectionKind::Atlas || section.base != base) continue;
        for (const auto& e : section.entries) {
            for (int k = 0; k < e.count(); ++k)
                sizes[e.nameFor(e.isFamily() ? e.first + k : 0)] = {e.width, e.height};
        }
    }
    return sizes;
}

bool runDirective(const Directive& d, const Inventory& inventory, const Options& options,
                  std::string& error) {
    if (!wanted(options, d.path)) return true;
    if (d.kind == "font") {
        // writeBitmapFont opens its files directly and creates no folders, so the font's folder
        // must exist before the call.
        fs::create_directories(fs::path(options.outDir + "/" + d.path).parent_path());
        return writeBitmapFont(d, fontCharacters(options, d), options.outDir, error);
    }
    if (d.kind == "strip") return writeImage(options.outDir + "/" + d.path, drawDigitStrip(d), error);
    if (d.kind == "armature" || d.kind == "particle") {
        bool ok = false;
        std::string sourcePath = options.artDir + "/" + d.param("source");
        std::string source = readFile(sourcePath, ok);
        // Without a source parameter the path is just the art folder, which some platforms open
        // without an error; the parameter is therefore tested as well.
        if (!ok || d.param("source").empty()) {
            error = "cannot read the source of " + d.path + " (" + sourcePath + ")";
            return false;
        }
        std::string text;
        bool built = false;
        if (d.kind == "armature") {
            std::string atlas = d.param("atlas");
            std::string atlasName = fs::path(atlas).filename().string() + ".plist";
            built = giftBoxArmatureJson(source, atlasName, atlasFrameSizes(inventory, atlas), text, error);
        } else {
            built = turntableParticlePlist(source, d.param("texture"), text, error);
        }
        if (!built) {
            // The builders report only what is wrong, so the source's path is put in front here.
            error = sourcePath + ": " + error;
            return false;
        }
        return writeText(options.outDir + "/" + d.path, text, error);
    }
    error = "unknown directive " + d.kind;
    return false;
}

}  // namespace

// `ok` tells whether the file could be opened, which separates an empty file (true, empty text)
// from a missing one (false, empty text).
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Appends to `frames` without clearing it, and on failure leaves the frames drawn so far, so
// callers should use the result only when this returns true.
bool drawSection(const Section& section, const std::string& lang, std::vector<Frame>& frames,
                 std::string& error) {
    std::set<std::string> names;
    for (const auto& entry : section.entries) {
        for (int k = 0; k < entry.count(); ++k) {
            int index = entry.isFamily() ? entry.first + k : 0;
            std::string name = entry.nameFor(index);
            // Names must be unique within the atlas, because a frame is looked up by name. The
            // check uses the expanded name, so it also catches a single head0002.png beside a
            // family head%04d.png that runs from 1 to 3.
            if (!names.insert(name).second) {
                error =
                    "line " + std::to_string(entry.line) + ": frame " + name + " twice in " + section.base;
                return false;
            }
            Image image = drawJob(Job{entry, index, k, lang}, error);
            if (!image.valid()) return false;
            frames.push_back(Frame{name, std::move(image)});
        }
    }
    return true;
}

// Each language of an atlas section is a full pass of its own, with separate drawing, packing and
// page size.
bool generate(const Inventory& inventory, const Options& options, std::string& error) {
    for (const auto& section : inventory.sections) {
        if (section.kind == SectionKind::Atlas) {
            for (const auto& lang : section.langs) {
                if (!writeAtlas(section, lang, options, error)) return false;
            }
        } else if (!writeFiles(section, options, error)) {
            return false;
        }
    }
    for (const auto& d : inventory.directives) {
        if (!runDirective(d, inventory, options, error)) return false;
    }
    return true;
}

}  // namespace artgen
