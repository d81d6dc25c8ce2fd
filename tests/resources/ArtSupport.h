// Readers for the generated art: atlas frame lists, PNG sizes and pixels, bitmap fonts.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace art_test {

// Has no trailing slash; callers add one.
inline std::string resDir() {
    return BADMINTON_RES_DIR;
}
// Reached from the test data folder because the inventory is read from the sources, not from the
// generated resources.
inline std::string assetsDir() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/../assets";
}

// The atlases each resource loader puts into the frame cache after clearing it, in its order. The match
// loader puts the two heroes' skill atlases first; a gift box offered in a match adds its own.
inline std::vector<std::string> menuLoaderAtlases(const std::string& lang = "en") {
    return {"common/" + lang + "_common", "mainlayer/mainlayer",    "exitlayer/exitlayer",
            "settinglayer/settinglayer",  "tasklayer/tasklayer",    "rolelayer/rolelayer",
            "rolelayer/roleitems",        "equiplayer/equiplayer",  "equiplayer/equipitems",
            "equiplayer/showitems",       "adtasklayer/adtasklayer"};
}
// Only the common atlas depends on the language.
inline std::vector<std::string> matchLoaderAtlases(const std::string& lang = "en") {
    return {"halo0",
            "halo1",
            "common/" + lang + "_common",
            "gamelayer/gamelayer",
            "gamelayer/gamepause",
            "gamelayer/gameresult",
            "gamelayer/smallanims",
            "gamelayer/bodyitems",
            "rolelayer/roleitems",
            "tasklayer/tasklayer",
            "equiplayer/equipitems",
            "turntablelayer/turntablelayer"};
}

// The character-atlas labels as the screens make them: cell size and first character.
struct DigitStrip {
    const char* path;
    int w, h;
    // Cells follow character codes from here: '+' with 15 cells runs through , - . / and the
    // digits to '9', while '0' with 10 holds digits alone.
    char first;
    // The picture must be exactly w * count wide, for example 32 * 15 = 480 pixels for the score
    // digits.
    int count;
};
inline const std::vector<DigitStrip>& digitStrips() {
    static const std::vector<DigitStrip> strips = {{"gamelayer/scorenum.png", 32, 54, '+', 15},
                                                   {"gamelayer/pointnum.png", 14, 22, '+', 15},
                                                   {"gamelayer/resultnum.png", 17, 24, '+', 15},
                                                   {"gamelayer/resultvsnum.png", 37, 44, '+', 15},
                                                   {"common/tasknum.png", 18, 21, '+', 15},
                                                   {"common/pricenum.png", 18, 26, '+', 15},
                                                   {"equiplayer/goldnum.png", 19, 25, '+', 15},
                                                   {"equiplayer/pagenum.png", 22, 30, '+', 15},
                                                   {"tasklayer/tasklayer_num1.png", 18, 21, '+', 15},
                                                   {"tasklayer/tasklayer_num2.png", 18, 26, '+', 15},
                                                   {"adtasklayer/adtasklayer_num1.png", 16, 21, '+', 15},
                                                   {"adtasklayer/adtasklayer_num2.png", 16, 21, '+', 15},
                                                   {"giftbox/giftbox_num.png", 29, 35, '0', 10}};
    return strips;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
    // Stays false when the file is missing or lacks its frames or metadata, which tells a broken
    // atlas from an empty one.
    bool loaded = false;
    std::map<std::string, Rect> frames;
    std::map<std::string, std::string> frameText;  // "sourceSize" etc. of the first frame, for format checks
    std::map<std::string, bool> rotated;
    std::string textureFileName;
    std::string size;
    int format = 0;
};

inline Rect parseRect(const std::string& text) {
    Rect r;
    // "{{2,4},{30,50}}" gives x 2, y 4, w 30, h 50. Scanning stops at the first mismatch and the
    // remaining fields keep 0, so an empty text gives an empty rectangle.
    std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// A property-list dict stores each key and its value as neighbouring siblings, so the value is the
// node after the matching key. An absent key gives a null node, whose name and text pugixml
// reports as "", so callers can chain without a check.
inline pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key) {
    for (auto k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (key == k.child_value()) return k.next_sibling();
    }
    return {};
}

// Reads "<base>.plist" under the resource folder.
inline Atlas readAtlas(const std::string& base) {
    Atlas atlas;
    pugi::xml_document doc;
    if (!doc.load_file((resDir() + "/" + base + ".plist").c_str())) return atlas;
    auto root = doc.child("plist").child("dict");
    auto frames = dictValue(root, "frames");
    auto meta = dictValue(root, "metadata");
    if (!frames || !meta) return atlas;
    atlas.loaded = true;
    for (auto k = frames.child("key"); k; k = k.next_sibling("key")) {
        auto f = k.next_sibling("dict");
        atlas.frames[k.child_value()] = parseRect(dictValue(f, "frame").child_value());
        // Property-list booleans are empty elements, true or false, so the answer is the element's
        // name and not its text.
        atlas.rotated[k.child_value()] = std::string(dictValue(f, "rotated").name()) == "true";
        // Filled from the first frame only: the three entries are stored even when their text is
        // empty, so the map is no longer empty for the next frame.
        if (atlas.frameText.empty()) {
            for (const char* key : {"offset", "sourceColorRect", "sourceSize"}) {
                atlas.frameText[key] = dictValue(f, key).child_value();
            }
        }
    }
    atlas.textureFileName = dictValue(meta, "textureFileName").child_value();
    atlas.size = dictValue(meta, "size").child_value();
    atlas.format = std::atoi(dictValue(meta, "format").child_value());
    return atlas;
}

// Width and height from a PNG's header; (0, 0) when it is not a readable PNG.
inline std::pair<int, int> pngSize(const std::string& path) {
    // A PNG opens with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so width is at byte 16 and height at byte 20. No pixels are decoded.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A file shorter than 24 bytes, or one that cannot be opened, fails the read and ends here
    // too.
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    auto be32 = [&](int at) {
        // PNG numbers are big-endian: bytes 00 00 04 70 make 0x470 = 1136.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be32(16), be32(20)};
}

// Alpha values of a PNG, row by row from the top.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> alpha;
    // No bounds check: x must be below w and y below h.
    int at(int x, int y) const { return alpha[static_cast<size_t>(y) * w + x]; }
};

inline Pixels readAlpha(const std::string& path) {
    Pixels p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Failure gives a 0 x 0 result, so callers test w before they read pixels.
    if (!loaded) return p;
    // RGBA32 fixes the order of the bytes in memory on any machine, so alpha is the fourth byte of
    // each pixel whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return p;
    p.w = rgba->w;
    p.h = rgba->h;
    p.alpha.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y) {
        // Rows are pitch bytes apart, which may be more than w * 4 because of padding.
        auto* row = static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < p.w; ++x) p.alpha[static_cast<size_t>(y) * p.w + x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    return p;
}

// Whole RGBA pixels of a PNG (straight alpha), row by row from the top.
struct RgbaPixels {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;
    // The bytes are R, G, B, A in memory, so on a little-endian machine alpha is the top byte,
    // at(x, y) >> 24.
    uint32_t at(int x, int y) const { return rgba[static_cast<size_t>(y) * w + x]; }
};

inline RgbaPixels readRgba(const std::string& path) {
    RgbaPixels p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return p;
    p.w = rgba->w;
    p.h = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y) {
        // Copied row by row to drop the surface's padding; the vector is packed with w pixels per
        // row.
        std::memcpy(&p.rgba[static_cast<size_t>(y) * p.w],
                    static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(p.w) * 4);
    }
    SDL_FreeSurface(rgba);
    return p;
}

// The alpha of one frame cut out of its atlas page.
inline Pixels frameAlpha(const std::string& base, const std::string& frame) {
    Atlas atlas = readAtlas(base);
    Pixels page = readAlpha(resDir() + "/" + base + ".png");
    Pixels out;
    auto it = atlas.frames.find(frame);
    // An unknown frame or an unreadable page gives an empty result with w 0.
    if (it == atlas.frames.end() || page.w == 0) return out;
    out.w = it->second.w;
    out.h = it->second.h;
    // The rectangle is copied upright and unclamped, so the frame must be packed without rotation
    // and lie wholly inside its page.
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x)
            out.alpha.push_back(page.alpha[(it->second.y + y) * page.w + it->second.x + x]);
    }
    return out;
}

struct BitmapFont {
    bool loaded = false;
    std::set<unsigned> chars;
    std::string pageFile;
    int scaleW = 0, scaleH = 0;
    // Stays true until one glyph's rectangle runs over the page's right or bottom edge.
    bool glyphsInsidePage = true;
};

inline int fieldInt(const std::string& line, const std::string& key) {
    // The leading space keeps a short key such as "x" from matching the tail of a longer one. The
    // value starts after the space, the key and the equals sign, hence size + 2, and atoi stops at
    // the next blank. An absent key gives -1.
    auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 2);
}

inline BitmapFont readFont(const std::string& path) {
    BitmapFont font;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Any line at all counts as loaded; an absent or empty file leaves it false.
        font.loaded = true;
        if (line.rfind("common ", 0) == 0) {
            // The common line must come before the char lines, because each glyph is compared with
            // this page size as it is read.
            font.scaleW = fieldInt(line, "scaleW");
            font.scaleH = fieldInt(line, "scaleH");
        } else if (line.rfind("page ", 0) == 0) {
            auto q = line.find("file=\"");
            // Takes what lies between file=" (6 characters) and the last quote on the line, so
            // file must be the last quoted field.
            font.pageFile = line.substr(q + 6, line.rfind('"') - q - 6);
        } else if (line.rfind("char ", 0) == 0) {
            // The blank in "char " keeps the "chars" count line out of this branch.
            font.chars.insert(static_cast<unsigned>(fieldInt(line, "id")));
            if (fieldInt(line, "x") + fieldInt(line, "width") > font.scaleW ||
                fieldInt(line, "y") + fieldInt(line, "height") > font.scaleH) {
                font.glyphsInsidePage = false;
            }
        }
    }
    return font;
}

inline std::vector<unsigned> codepoints(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of continuation bytes: 110 means one, 1110 two,
        // and other values from 0x80 up are taken as three. The input should be valid UTF-8.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. E4 B8 AD starts with 4, becomes 0x138, then 0x4E2D.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        // The size check keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k <= extra && i + k < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The value of one key of a property-list strings file ("" when absent).
inline std::map<std::string, std::string> readStrings(const std::string& path) {
    // The whole table is returned, and an unreadable file gives an empty one.
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return out;
    std::string key;
    for (auto node : doc.child("plist").child("dict").children()) {
        if (std::string(node.name()) == "key") key = node.child_value();
        // Pairs the string with the last key seen, relying on document order; a repeated key keeps
        // its last value.
        if (std::string(node.name()) == "string") out[key] = node.child_value();
    }
    return out;
}

inline std::string format(const std::string& pattern, int index) {
    char buffer[256];
    // The pattern may hold one integer conversion at most: "BallNet%04d.png" with 3 gives
    // "BallNet0003.png". Results over 255 characters are cut.
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), index);
    return buffer;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file gives "", the same as an empty one.
    s << in.rdbuf();
    return s.str();
}

// What assets/art/inventory.txt promises, with families and languages spelled out.
struct InventoryFrame {
    std::string name;
    int w = 0, h = 0;
};
struct InventoryDirective {
    std::string kind;  // font, strip, armature, particle
    std::string path;
    int w = 0, h = 0;  // the cell size of a strip
    std::map<std::string, std::string> params;
};
struct Inventory {
    std::map<std::string, std::vector<InventoryFrame>> atlases;  // base name -> its frames
    std::vector<std::string> files;
    std::vector<InventoryDirective> directives;
};

inline Inventory readInventory() {
    Inventory inventory;
    std::istringstream in(slurp(assetsDir() + "/art/inventory.txt"));
    std::string line, section;
    std::vector<std::string> bases;
    // A token that is not WxH leaves both numbers as they were if it does not start with a digit;
    // callers ignore the result.
    auto parseSize = [](const std::string& token, int& w, int& h) {
        return std::sscanf(token.c_str(), "%dx%d", &w, &h) == 2;
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        // A header line sets the section and base names for the picture lines that follow, until
        // the next header.
        if (first == "atlas" || first == "files") {
            section = first;
            std::string base, opt;
            words >> base;
            std::vector<std::string> langs = {"en"};
            while (words >> opt) {
                if (opt == "langs=en,cn") langs = {"en", "cn"};
            }
            bases.clear();
            for (const auto& lang : langs) {
                std::string concrete = base;
                // "common/%s_common" with both languages becomes common/en_common and
                // common/cn_common.
                if (auto at = concrete.find("%s"); at != std::string::npos) concrete.replace(at, 2, lang);
                bases.push_back(concrete);
                // The bare lookup creates the entry, so an atlas with no frame lines is still
                // listed.
                if (section == "atlas") inventory.atlases[concrete];
            }
            continue;
        }
        // Directives stand on their own and leave the current section unchanged.
        if (first == "font" || first == "strip" || first == "armature" || first == "particle") {
            InventoryDirective d{first, "", 0, 0, {}};
            words >> d.path;
            std::string token;
            while (words >> token) {
                // A token with an equals sign is a parameter; any other is tried as a cell size.
                if (auto eq = token.find('='); eq != std::string::npos)
                    d.params[token.substr(0, eq)] = token.substr(eq + 1);
                else
                    parseSize(token, d.w, d.h);
            }
            inventory.directives.push_back(d);
            continue;
        }
        std::string name = first, recipe, size;
        words >> recipe >> size;
        // With no range both ends stay 0, so the loop below runs once.
        int lo = 0, hi = 0, w = 0, h = 0;
        parseSize(size, w, h);
        if (auto open = first.rfind('['); open != std::string::npos) {
            name = first.substr(0, open);
            // "ball%02d.png[1-6]" gives the name "ball%02d.png" with lo 1 and hi 6, and so six
            // pictures, ball01.png to ball06.png.
            std::sscanf(first.c_str() + open, "[%d-%d]", &lo, &hi);
        }
        for (int i = lo; i <= hi; ++i) {
            std::string concrete = name.find('%') == std::string::npos ? name : format(name, i);
            if (section == "files") {
                inventory.files.push_back(concrete);
            } else {
                // Each language's atlas gets the frame, so a picture named once is required in all
                // of them.
                for (const auto& base : bases) inventory.atlases[base].push_back({concrete, w, h});
            }
        }
    }
    return inventory;
}

}  // namespace art_test
