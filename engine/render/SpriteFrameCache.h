#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Dictionary;
class SpriteFrame;
class Texture;

// Sprite frames by name, loaded from frame-list property lists: a dict with "frames"
// (frame name → frame dict) and "metadata" ("format", "textureFileName"). Frame dicts use
// either frame/offset/rotated/sourceColorRect/sourceSize (formats 1–2), or
// textureRect/textureRotated/spriteOffset/spriteSourceSize (format 3), or
// x/y/width/height/offsetX/offsetY/originalWidth/originalHeight (format 0).
// The texture is `textureFileName` in the frame list's folder (else the list's name with ".png").
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds every frame of the list (once per file); false with a log line when the list or its
    // texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with an explicit texture resource name.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame called `name`; null when absent, logged once per name ("Sprite frame not found: %s").
    SpriteFrame* spriteFrameByName(const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) { return spriteFrameByName(name); }
    // Looks up without logging, for callers that try the frame cache first and fall back.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return findSpriteFrame(name) != nullptr; }

    // Removes the frames the list file added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Purges every frame and forgets which lists were loaded.
    void removeSpriteFrames();
    // Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();

    bool isFileLoaded(const std::string& plist) const { return m_framesByFile.count(plist) != 0; }
    unsigned count() const { return static_cast<unsigned>(m_frames.size()); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool addFramesFromDictionary(const Dictionary& frames, int format, Texture* texture,
                                 const std::string& plist);

    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::vector<std::string>> m_framesByFile;
    std::set<std::string> m_reportedMissing;
};

}  // namespace engine
