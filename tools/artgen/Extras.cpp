#include "Extras.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

namespace artgen {
namespace {

using nlohmann::ordered_json;

struct Key {
    int frame;
    double x, y, rotation, scaleX, scaleY, opacity;
};

ordered_json keyJson(const Key& k) {
    return ordered_json{{"frame", k.frame},       {"x", k.x},           {"y", k.y},
                        {"rotation", k.rotation}, {"scaleX", k.scaleX}, {"scaleY", k.scaleY},
                        {"opacity", k.opacity}};
}

ordered_json track(const std::vector<Key>& keys) {
    ordered_json frames = ordered_json::array();
    for (const auto& k : keys) frames.push_back(keyJson(k));
    return frames;
}

}  // namespace

std::string giftBoxArmatureJson(const std::string& atlasName, const FrameSizes& sizes) {
    auto size = [&](const std::string& name) {
        auto it = sizes.find(name);
        return it == sizes.end() ? std::pair<int, int>{0, 0} : it->second;
    };
    struct Bone {
        const char* name;
        const char* display;
        double x, y, opacity;
    };
    // Drawing order is the bone order: the burst behind the box, the bow on top.
    const Bone bones[] = {{"burst", "giftbox_burst.png", 0, 40, 0},
                          {"base", "giftbox_base.png", 0, 0, 255},
                          {"lid", "giftbox_lid.png", 0, 62, 255},
                          {"bow", "giftbox_bow.png", 0, 100, 255}};
    ordered_json boneList = ordered_json::array();
    for (const auto& b : bones) {
        auto [w, h] = size(b.display);
        boneList.push_back(ordered_json{{"name", b.name},
                                        {"display", b.display},
                                        {"width", w},
                                        {"height", h},
                                        {"x", b.x},
                                        {"y", b.y},
                                        {"rotation", 0},
                                        {"scaleX", 1},
                                        {"scaleY", 1},
                                        {"opacity", b.opacity}});
    }
    // Animation2: the closed box breathes and its lid hops, looping.
    ordered_json idle{{"name", "Animation2"}, {"duration", 36}, {"loop", true}};
    idle["bones"] = ordered_json{{"base", track({{0, 0, 0, 0, 1, 1, 255},
                                                 {9, 0, 0, 0, 1.04, 0.95, 255},
                                                 {18, 0, 0, 0, 1, 1, 255},
                                                 {36, 0, 0, 0, 1, 1, 255}})},
                                 {"lid", track({{0, 0, 62, 0, 1, 1, 255},
                                                {9, 0, 58, 0, 1, 1, 255},
                                                {18, 0, 72, -4, 1, 1, 255},
                                                {27, 0, 62, 3, 1, 1, 255},
                                                {36, 0, 62, 0, 1, 1, 255}})},
                                 {"bow", track({{0, 0, 100, 0, 1, 1, 255},
                                                {9, 0, 96, 0, 1, 1, 255},
                                                {18, 0, 110, -4, 1, 1, 255},
                                                {27, 0, 100, 3, 1, 1, 255},
                                                {36, 0, 100, 0, 1, 1, 255}})},
                                 {"burst", track({{0, 0, 40, 0, 0.2, 0.2, 0}, {36, 0, 40, 0, 0.2, 0.2, 0}})}};
    // Animation3: the box shakes, the lid flies off and a burst of light fills the view; plays once.
    ordered_json open{{"name", "Animation3"}, {"duration", 30}, {"loop", false}};
    open["bones"] = ordered_json{{"base", track({{0, 0, 0, 0, 1, 1, 255},
                                                 {2, 0, 0, -6, 1, 1, 255},
                                                 {4, 0, 0, 6, 1, 1, 255},
                                                 {6, 0, 0, -6, 1, 1, 255},
                                                 {8, 0, 0, 0, 1.08, 0.9, 255},
                                                 {20, 0, 0, 0, 1, 1, 255},
                                                 {30, 0, -10, 0, 0.9, 0.9, 0}})},
                                 {"lid", track({{0, 0, 62, 0, 1, 1, 255},
                                                {8, 0, 58, 0, 1, 1, 255},
                                                {16, 40, 170, 35, 1, 1, 255},
                                                {24, 70, 230, 70, 0.9, 0.9, 0},
                                                {30, 70, 230, 70, 0.9, 0.9, 0}})},
                                 {"bow", track({{0, 0, 100, 0, 1, 1, 255},
                                                {8, 0, 96, 0, 1, 1, 255},
                                                {16, 30, 215, 40, 1, 1, 255},
                                                {24, 55, 280, 80, 0.9, 0.9, 0},
                                                {30, 55, 280, 80, 0.9, 0.9, 0}})},
                                 {"burst", track({{0, 0, 40, 0, 0.2, 0.2, 0},
                                                  {10, 0, 40, 0, 0.3, 0.3, 0},
                                                  {16, 0, 40, 20, 1.3, 1.3, 255},
                                                  {30, 0, 40, 60, 1.7, 1.7, 0}})}};
    ordered_json doc{{"format", "badminton-armature"},
                     {"version", 1},
                     {"frameRate", 24},
                     {"atlases", ordered_json::array({atlasName})},
                     {"armature", ordered_json{{"name", "giftboxAnim"}, {"bones", boneList}}},
                     {"movements", ordered_json::array({idle, open})}};
    return doc.dump(2) + "\n";
}

std::string turntableParticlePlist(const std::string& textureName) {
    // Golden sparkles rising from the prize: gravity mode, additive blending.
    const std::vector<std::pair<std::string, std::string>> reals = {{"angle", "90"},
                                                                    {"angleVariance", "180"},
                                                                    {"duration", "-1"},
                                                                    {"emissionRate", "60"},
                                                                    {"finishColorAlpha", "0"},
                                                                    {"finishColorBlue", "0.2"},
                                                                    {"finishColorGreen", "0.6"},
                                                                    {"finishColorRed", "1"},
                                                                    {"finishColorVarianceAlpha", "0"},
                                                                    {"finishColorVarianceBlue", "0"},
                                                                    {"finishColorVarianceGreen", "0"},
                                                                    {"finishColorVarianceRed", "0"},
                                                                    {"finishParticleSize", "6"},
                                                                    {"finishParticleSizeVariance", "2"},
                                                                    {"gravityx", "0"},
                                                                    {"gravityy", "-40"},
                                                                    {"maxRadius", "0"},
                                                                    {"maxRadiusVariance", "0"},
                                                                    {"minRadius", "0"},
                                                                    {"particleLifespan", "1.4"},
                                                                    {"particleLifespanVariance", "0.4"},
                                                                    {"radialAccelVariance", "0"},
                                                                    {"radialAcceleration", "0"},
                                                                    {"rotatePerSecond", "0"},
                                                                    {"rotatePerSecondVariance", "0"},
                                                                    {"rotationEnd", "180"},
                                                                    {"rotationEndVariance", "90"},
                                                                    {"rotationStart", "0"},
                                                                    {"rotationStartVariance", "90"},
                                                                    {"sourcePositionVariancex", "140"},
                                                                    {"sourcePositionVariancey", "140"},
                                                                    {"sourcePositionx", "0"},
                                                                    {"sourcePositiony", "0"},
                                                                    {"speed", "90"},
                                                                    {"speedVariance", "40"},
                                                                    {"startColorAlpha", "1"},
                                                                    {"startColorBlue", "0.5"},
                                                                    {"startColorGreen", "0.95"},
                                                                    {"startColorRed", "1"},
                                                                    {"startColorVarianceAlpha", "0"},
                                                                    {"startColorVarianceBlue", "0.2"},
                                                                    {"startColorVarianceGreen", "0.05"},
                                                                    {"startColorVarianceRed", "0"},
                                                                    {"startParticleSize", "26"},
                                                                    {"startParticleSizeVariance", "10"},
                                                                    {"tangentialAccelVariance", "0"},
                                                                    {"tangentialAcceleration", "0"}};
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    auto integer = [&](const char* key, int value) {
        out << "    <key>" << key << "</key>\n    <integer>" << value << "</integer>\n";
    };
    for (const auto& [key, value] : reals) {
        out << "    <key>" << key << "</key>\n    <real>" << value << "</real>\n";
    }
    integer("blendFuncDestination", 1);  // GL_ONE: additive
    integer("blendFuncSource", 770);     // GL_SRC_ALPHA
    integer("emitterType", 0);           // gravity mode
    integer("maxParticles", 120);
    out << "    <key>configName</key>\n    <string>turntable_sparkles</string>\n";
    out << "    <key>textureFileName</key>\n    <string>" << textureName << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

}  // namespace artgen
