/*
 * Builds two asset texts in memory from their sources and leaves reading and writing files to the
 * caller. The armature path parses JSON, checks the bones and then the movements, and assembles a
 * new document from the checked pieces. The particle path walks a property list and writes its
 * entries out again around a new texture name. Both stop at the first bad item with a message in
 * `error`, and both assign `out` only as the last step, so a failed call leaves it as it was.
 */
#include "Extras.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <sstream>
#include <string_view>

namespace artgen {
namespace {

using nlohmann::ordered_json;

// A keyframe's fields, in the order the source's arrays give them.
constexpr const char* kKeyFields[] = {"x", "y", "rotation", "scaleX", "scaleY", "opacity"};
// One more than the named fields, because the frame number leads the array: 7 elements in all.
constexpr size_t kKeySize = 1 + std::size(kKeyFields);

// The `contains` test must come first: indexing a const object with a missing key is undefined. It
// is also false for anything that is not an object, so a malformed bone is refused here instead of
// throwing.
bool isNumber(const ordered_json& node, const char* key) {
    return node.contains(key) && node[key].is_number();
}

bool isText(const ordered_json& node, const char* key) {
    return node.contains(key) && node[key].is_string();
}

// [frame, x, y, rotation, scaleX, scaleY, opacity] -> the export's keyframe object.
bool keyframe(const ordered_json& key, ordered_json& out) {
    // The length must match exactly and the frame must be a whole number, so 1.5 is refused as a
    // frame although it is fine as a position.
    if (!key.is_array() || key.size() != kKeySize || !key[0].is_number_integer()) return false;
    out = ordered_json{{"frame", key[0].get<int>()}};
    for (size_t i = 0; i < std::size(kKeyFields); ++i) {
        if (!key[i + 1].is_number()) return false;
        // Reading as double gives the six values one type however the source wrote them: [5, 1, 2,
        // 0, 1, 1, 255] becomes frame 5, x 1.0, y 2.0 and so on.
        out[kKeyFields[i]] = key[i + 1].get<double>();
    }
    return true;
}

// Copies the bones in source order and adds the picture size of each one's display frame. A single
// incomplete bone fails the whole list.
bool boneList(const ordered_json& source, const FrameSizes& sizes, ordered_json& out, std::string& error) {
    out = ordered_json::array();
    if (!source.contains("bones") || !source["bones"].is_array()) {
        error = "no bones";
        return false;
    }
    for (const auto& bone : source["bones"]) {
        if (!isText(bone, "name") || !isText(bone, "display") || !isNumber(bone, "x") ||
            !isNumber(bone, "y") || !isNumber(bone, "opacity")) {
            error = "a bone needs name, display, x, y and opacity";
            return false;
        }
        std::string display = bone["display"];
        auto size = sizes.find(display);
        // A display name without a known frame is not an error; the bone is exported with size 0
        // by 0.
        auto [w, h] = size == sizes.end() ? std::pair<int, int>{0, 0} : size->second;
        // An ordered_json keeps insertion order, so this list also fixes the order of the fields
        // in the export. Rotation and scale are constants here because the source's bones supply
        // only position and opacity.
        out.push_back(ordered_json{{"name", bone["name"]},
                                   {"display", display},
                                   {"width", w},
                                   {"height", h},
                                   {"x", bone["x"].get<double>()},
                                   {"y", bone["y"].get<double>()},
                                   {"rotation", 0},
                                   {"scaleX", 1},
                                   {"scaleY", 1},
                                   {"opacity", bone["opacity"].get<double>()}});
    }
    return true;
}

// Converts one movement, whose `bones` is an object from bone name to an array of keyframes. One
// bad keyframe rejects the movement, and the message names the movement and the bone so it can be
// found in the source.
bool movement(const ordered_json& source, ordered_json& out, std::string& error) {
    if (!isText(source, "name") || !source.contains("duration") || !source["duration"].is_number_integer() ||
        !source.contains("loop") || !source["loop"].is_boolean() || !source.contains("bones") ||
        !source["bones"].is_object()) {
        error = "a movement needs name, duration, loop and bones";
        return false;
    }
    std::string name = source["name"];
    out = ordered_json{{"name", name}, {"duration", source["duration"].get<int>()}, {"loop", source["loop"]}};
    ordered_json tracks = ordered_json::object();
    for (const auto& [bone, keys] : source["bones"].items()) {
        ordered_json track = ordered_json::array();
        // A bone whose value is not an array is treated as having no keyframes, and still gets an
        // empty track.
        for (const auto& key : keys.is_array() ? keys : ordered_json::array()) {
            ordered_json frame;
            if (!keyframe(key, frame)) {
                error = "movement " + name + ", bone " + bone +
                        ": a keyframe is [frame, x, y, rotation, "
                        "scaleX, scaleY, opacity]";
                return false;
            }
            track.push_back(frame);
        }
        tracks[bone] = track;
    }
    out["bones"] = tracks;
    return true;
}

}  // namespace

bool giftBoxArmatureJson(const std::string& sourceJson, const std::string& atlasName, const FrameSizes& sizes,
                         std::string& out, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // turns into an ordinary error.
    ordered_json source = ordered_json::parse(sourceJson, nullptr, false);
    if (source.is_discarded() || !source.is_object() || !isText(source, "armature") ||
        !isNumber(source, "frameRate")) {
        error = "not an armature source (needs armature and frameRate)";
        return false;
    }
    ordered_json bones;
    if (!boneList(source, sizes, bones, error)) return false;
    ordered_json movements = ordered_json::array();
    // Movements are optional: a source without them exports an empty array.
    for (const auto& entry : source.value("movements", ordered_json::array())) {
        ordered_json m;
        if (!movement(entry, m, error)) return false;
        movements.push_back(m);
    }
    ordered_json doc{{"format", "badminton-armature"},
                     {"version", 1},
                     {"frameRate", source["frameRate"]},
                     {"atlases", ordered_json::array({atlasName})},
                     {"armature", ordered_json{{"name", source["armature"]}, {"bones", bones}}},
                     {"movements", movements}};
    out = doc.dump(2) + "\n";
    return true;
}

bool turntableParticlePlist(const std::string& sourcePlist, const std::string& textureName, std::string& out,
                            std::string& error) {
    pugi::xml_document doc;
    pugi::xml_node dict;
    // Looking up a child of a missing node gives another null node, so the chain needs no checks
    // between its steps. A parse failure and a missing dict both leave `dict` null and share one
    // error.
    if (doc.load_string(sourcePlist.c_str())) dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "not a property list with a dict";
        return false;
    }
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
    // Values are copied as written, so the effect reads back exactly as its source says.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // The parser drops blank text and comments by default, so the next sibling is the value
        // element even when the source is indented.
        pugi::xml_node value = key.next_sibling();
        std::string_view kind = value.name();
        // A key at the end with no value has an empty kind and is refused here too, as are nested
        // arrays, dicts and booleans.
        if (kind != "real" && kind != "integer" && kind != "string") {
            error = std::string("key ") + key.child_value() + " has no real, integer or string";
            return false;
        }
        // The source's own texture entry is dropped, so the one appended after the loop does not
        // become a duplicate key.
        if (std::string_view(key.child_value()) == "textureFileName") continue;
        text << "    <key>" << key.child_value() << "</key>\n    <" << kind << ">" << value.child_value()
             << "</" << kind << ">\n";
    }
    text << "    <key>textureFileName</key>\n    <string>" << textureName << "</string>\n";
    text << "</dict>\n</plist>\n";
    out = text.str();
    return true;
}

}  // namespace artgen
