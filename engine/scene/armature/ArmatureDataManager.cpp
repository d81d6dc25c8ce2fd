/*
 * Turns JSON exports into ArmatureData stored by armature name, and computes a bone's pose from
 * its keyframes. File bytes pass to addArmatureFromJson(), which checks format and version, reads
 * numbers through a bounding Reader and writes to the maps only at the end, so a refused export
 * leaves them unchanged. A non-empty format tag must be set before an export is added. m_byFile
 * ties each source string to its armature names for later removal.
 */
#include "engine/scene/armature/ArmatureDataManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

namespace {

using nlohmann::json;

// Created by the first getInstance() and again by the next call after destroyInstance().
ArmatureDataManager* g_instance = nullptr;

// What an export may hold: far beyond these a bone leaves every screen, its quad overflows the
// rasteriser, or frame arithmetic overflows. Values outside are bounded (and reported once).
constexpr double kMaxFrameRate = 240.0;
constexpr double kMaxFrames = 1e6;  // some twelve hours at 24 frames a second
constexpr double kMaxOffset = 1e5;  // pixels
constexpr double kMaxScale = 100.0;
constexpr double kMaxRotation = 1e6;  // degrees; several turns a frame for a long movement

// Counts the values it had to bound while reading one export.
class Reader {
public:
    // A missing or non-numeric key yields the fallback uncounted; a value out of range yields the
    // nearer limit and is counted. A frame rate of 500, for instance, comes back as 240.
    double number(const json& object, const char* key, double fallback, double low, double high) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_number()) return fallback;
        const double value = it->get<double>();
        // NaN fails both comparisons below and would slip through as valid, so it is caught first.
        if (!std::isfinite(value)) return bounded(fallback);
        if (value < low) return bounded(low);
        if (value > high) return bounded(high);
        return value;
    }
    float real(const json& object, const char* key, double fallback, double low, double high) {
        return static_cast<float>(number(object, key, fallback, low, high));
    }
    int whole(const json& object, const char* key, double low, double high) {
        // The limits callers pass must fit an int, or the cast would be undefined. The fraction is
        // dropped towards zero: 12.9 gives 12 and -0.5 gives 0.
        return static_cast<int>(std::trunc(number(object, key, 0.0, low, high)));
    }
    BonePose poseFrom(const json& object) {
        BonePose pose;
        pose.x = real(object, "x", 0.0, -kMaxOffset, kMaxOffset);
        pose.y = real(object, "y", 0.0, -kMaxOffset, kMaxOffset);
        pose.rotation = real(object, "rotation", 0.0, -kMaxRotation, kMaxRotation);
        pose.scaleX = real(object, "scaleX", 1.0, -kMaxScale, kMaxScale);
        pose.scaleY = real(object, "scaleY", 1.0, -kMaxScale, kMaxScale);
        // Opacity out of 0..255 is common in exports, so it is clamped without a word.
        auto opacity = object.find("opacity");
        if (opacity != object.end() && opacity->is_number()) {
            const double value = opacity->get<double>();
            // std::clamp would hand NaN straight back, hence the separate test.
            pose.opacity = std::isnan(value) ? 255.0f : static_cast<float>(std::clamp(value, 0.0, 255.0));
        }
        return pose;
    }
    unsigned boundedCount() const { return m_bounded; }

private:
    double bounded(double value) {
        ++m_bounded;
        return value;
    }
    unsigned m_bounded = 0;
};

// Absent and non-string values both read as empty, which callers treat as not given.
std::string text(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returning false drops this movement alone; the rest of the export is still read.
bool readMovement(Reader& reader, const json& entry, const std::string& source, MovementData* out) {
    out->name = text(entry, "name");
    out->duration = reader.whole(entry, "duration", 0.0, kMaxFrames);
    auto loop = entry.find("loop");
    out->loop = loop != entry.end() && loop->is_boolean() && loop->get<bool>();
    // Looping playback divides by the duration, so zero must not get through. A duration of 0.9 is
    // truncated to 0 and dropped too.
    if (out->name.empty() || out->duration <= 0) {
        log("Armature: %s has a movement without a name or duration", source.c_str());
        return false;
    }
    auto bones = entry.find("bones");
    // A movement without tracks is valid: its bones stay in their setup pose for its duration.
    if (bones == entry.end() || !bones->is_object()) return true;
    for (auto it = bones->begin(); it != bones->end(); ++it) {
        if (!it->is_array()) continue;
        std::vector<BoneKeyframe> keys;
        for (const json& key : *it) {
            if (!key.is_object()) continue;
            BoneKeyframe frame;
            // Negative frames are kept because they shape the blend at the start: with keys at -10
            // and 10, frame 0 lies halfway between them.
            frame.frame = reader.whole(key, "frame", -kMaxFrames, kMaxFrames);
            frame.pose = reader.poseFrom(key);
            keys.push_back(frame);
        }
        // Interpolation needs increasing frames; a file that breaks the order is sorted.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const BoneKeyframe& a, const BoneKeyframe& b) { return a.frame < b.frame; });
        // A bone with no usable key gets no track, so it falls back to its setup pose rather than
        // to the default one. Keys sharing a frame stay in file order.
        if (!keys.empty()) out->tracks[it.key()] = std::move(keys);
    }
    return true;
}

// The slash is kept so that a file name can be appended directly: "a/b/c.json" gives "a/b/", and a
// bare name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BonePose poseAt(const std::vector<BoneKeyframe>& track, float frame) {
    if (track.empty()) return BonePose();
    // These two tests also guarantee that the search below finds a key with another one before it.
    if (frame <= static_cast<float>(track.front().frame)) return track.front().pose;
    if (frame >= static_cast<float>(track.back().frame)) return track.back().pose;
    auto next = std::upper_bound(track.begin(), track.end(), frame, [](float f, const BoneKeyframe& k) {
        return f < static_cast<float>(k.frame);
    });
    // b is the first key later than the frame and a the one before it, so the divisor below is
    // above zero even where two keys share a frame.
    const BoneKeyframe& b = *next;
    const BoneKeyframe& a = *(next - 1);
    float t =
        (frame - static_cast<float>(a.frame)) / (static_cast<float>(b.frame) - static_cast<float>(a.frame));
    // Keys at frames 10 and 20 give t = 0.25 at frame 12.5, so an x going from 0 to 40 is 10
    // there.
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    BonePose pose;
    pose.x = mix(a.pose.x, b.pose.x);
    pose.y = mix(a.pose.y, b.pose.y);
    // Angles are blended as plain numbers, not along the shorter arc: 0 to 720 makes two full
    // turns, and 350 to 10 goes back through 180.
    pose.rotation = mix(a.pose.rotation, b.pose.rotation);
    pose.scaleX = mix(a.pose.scaleX, b.pose.scaleX);
    pose.scaleY = mix(a.pose.scaleY, b.pose.scaleY);
    pose.opacity = mix(a.pose.opacity, b.pose.opacity);
    return pose;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!g_instance) g_instance = new ArmatureDataManager();
    return g_instance;
}

void ArmatureDataManager::destroyInstance() {
    // Pointers obtained from getArmatureData() die here; armatures already created hold their own
    // copy.
    delete g_instance;
    g_instance = nullptr;
}

namespace {
std::string& formatTagSlot() {
    // Built on first use, so the tag can be set even while other globals are still being
    // initialised.
    static std::string tag;
    return tag;
}
}  // namespace

void ArmatureDataManager::setFormatTag(const std::string& tag) {
    formatTagSlot() = tag;
}

const std::string& ArmatureDataManager::getFormatTag() {
    return formatTagSlot();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& image, const std::string& plist,
                                              const std::string& configFile) {
    // A list already in the cache is not loaded again. The result returned below tells only
    // whether the export was added.
    if (!SpriteFrameCache::getInstance()->isFileLoaded(plist)) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, image);
    }
    return addArmatureFileInfo(configFile);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFile) {
    bool ok = false;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getFileData(configFile, &ok);
    if (!ok) {
        log("Armature: cannot read %s", configFile.c_str());
        return false;
    }
    // The path doubles as the source key, so removeArmatureFileInfo() must be given exactly the
    // same string.
    return addArmatureFromJson(std::string(bytes.begin(), bytes.end()), folderOf(configFile), configFile);
}

bool ArmatureDataManager::addArmatureFromJson(const std::string& jsonText, const std::string& folder,
                                              const std::string& source) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log("Armature: %s is not valid JSON", source.c_str());
        return false;
    }
    Reader reader;
    const std::string& formatTag = getFormatTag();
    // This has to come before the comparison: a document without a format reads as empty text and
    // would match an empty tag.
    if (formatTag.empty()) {
        log("Armature: no export format set, %s refused", source.c_str());
        return false;
    }
    auto version = doc.find("version");
    // The version must be a JSON number: 1 and 1.0 pass, the string "1" does not.
    if (text(doc, "format") != formatTag || version == doc.end() || !version->is_number() ||
        version->get<double>() != 1.0) {
        log("Armature: %s is not a version 1 %s export", source.c_str(), formatTag.c_str());
        return false;
    }
    ArmatureData data;
    data.frameRate = reader.real(doc, "frameRate", 24.0, 0.0, kMaxFrameRate);
    // At a rate of 0 a movement would never advance. A rate of -5 is first bounded to 0, then
    // becomes 24 here.
    if (data.frameRate <= 0.0f) data.frameRate = 24.0f;
    auto armature = doc.find("armature");
    if (armature == doc.end() || !armature->is_object() || text(*armature, "name").empty()) {
        log("Armature: %s names no armature", source.c_str());
        return false;
    }
    data.name = text(*armature, "name");
    auto bones = armature->find("bones");
    if (bones != armature->end() && bones->is_array()) {
        for (const json& entry : *bones) {
            // Tracks and lookups find bones by name, so a nameless one is skipped.
            if (!entry.is_object() || text(entry, "name").empty()) continue;
            data.bones.push_back(
                BoneData{text(entry, "name"), text(entry, "display"), reader.poseFrom(entry)});
        }
    }
    auto movements = doc.find("movements");
    if (movements != doc.end() && movements->is_array()) {
        for (const json& entry : *movements) {
            MovementData movement;
            if (entry.is_object() && readMovement(reader, entry, source, &movement))
                data.movements.push_back(movement);
        }
    }
    auto atlases = doc.find("atlases");
    if (atlases != doc.end() && atlases->is_array()) {
        for (const json& atlas : *atlases) {
            if (!atlas.is_string()) continue;
            // Atlas entries are relative to the folder, which must end in a slash unless it is
            // empty.
            std::string plist = folder + atlas.get<std::string>();
            SpriteFrameCache* frames = SpriteFrameCache::getInstance();
            if (!frames->isFileLoaded(plist)) frames->addSpriteFramesWithFile(plist);
        }
    }
    // One summary line per export, so that a badly broken file does not flood the log.
    if (reader.boundedCount() > 0) {
        log("Armature: %s has %u values out of range; each was bounded", source.c_str(),
            reader.boundedCount());
    }
    // The name is needed here before the next line moves the data away. Adding an armature name
    // again replaces its data, and the set ignores the repeated name.
    m_byFile[source].insert(data.name);
    m_armatures[data.name] = std::move(data);
    return true;
}

// Drops the armature data only; the sprite frames loaded with the export stay in the cache. An
// unknown source is ignored.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFile) {
    auto it = m_byFile.find(configFile);
    if (it == m_byFile.end()) return;
    // The names live inside the entry, so it is erased only after the loop.
    for (const std::string& name : it->second) m_armatures.erase(name);
    m_byFile.erase(it);
}

// The pointer refers into the map: it is valid until the entry is removed or the manager
// destroyed, and adding the name again changes the data behind it.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : &it->second;
}

}  // namespace engine
