/*
 * Turns parsed frame lists into a shared table of retained frames looked up by name. Loading runs
 * in one direction: the list is read and its format checked, the texture is fetched, then each
 * frame dict is decoded, tested against the texture's bounds and stored. The frame table owns one
 * reference per entry, while a second table remembers which names each list supplied; that table
 * is what marks a list as loaded, so removals have to keep it in step for a later load to work.
 * Small readers at the top absorb missing or differently typed values, so decoding works with
 * defaults instead of errors.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Null again after destroyInstance, so a later getInstance starts with an empty cache.
SpriteFrameCache* g_instance = nullptr;

// The numbers of "{{x,y},{w,h}}" or "{x,y}", in order.
std::vector<float> numbersIn(const std::string& text) {
    // Braces, commas and spaces are skipped one character at a time, so nesting is ignored:
    // "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot parses as nothing and leaves end at p; falling through to the
            // increment keeps the loop moving.
            if (end != p) {
                numbers.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

// A missing key reads as empty text, from which numbersIn gets no numbers.
std::string textOf(const Dictionary& dict, const std::string& key) {
    const String* value = dict.valueForKey(key);
    return value ? value->getString() : std::string();
}

// The same number may be stored as text, integer, float or bool, so each type is tried in turn. A
// missing key passes every cast as null and gives 0, which is how a list without a format becomes
// format 0.
float numberOf(const Dictionary& dict, const std::string& key) {
    Ref* object = dict.objectForKey(key);
    if (auto* s = dynamic_cast<String*>(object)) return s->floatValue();
    if (auto* i = dynamic_cast<Integer*>(object)) return static_cast<float>(i->getValue());
    if (auto* f = dynamic_cast<Float*>(object)) return f->getValue();
    if (auto* b = dynamic_cast<Bool*>(object)) return b->getValue() ? 1.0f : 0.0f;
    return 0.0f;
}

// Accepts a real bool, text or an integer; a missing key or another type counts as false.
bool flagOf(const Dictionary& dict, const std::string& key) {
    Ref* object = dict.objectForKey(key);
    if (auto* b = dynamic_cast<Bool*>(object)) return b->getValue();
    if (auto* s = dynamic_cast<String*>(object)) return s->boolValue();
    if (auto* i = dynamic_cast<Integer*>(object)) return i->getValue() != 0;
    return false;
}

// Needs four numbers; with fewer the default Rect is returned rather than a partly filled one.
Rect rectOf(const Dictionary& dict, const std::string& key) {
    std::vector<float> n = numbersIn(textOf(dict, key));
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointOf(const Dictionary& dict, const std::string& key) {
    std::vector<float> n = numbersIn(textOf(dict, key));
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

// Sizes are written like points, "{w,h}", so x becomes the width and y the height.
Size sizeOf(const Dictionary& dict, const std::string& key) {
    Vec2 p = pointOf(dict, key);
    return Size(p.x, p.y);
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/atlas.plist" gives "ui/".
// Without a slash the result is empty and the name stands alone.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot before the last slash belongs to a folder, not an extension: "ui/atlas.plist" becomes
// "ui/atlas.png", but "v1.2/atlas" becomes "v1.2/atlas.png".
std::string withExtension(const std::string& path, const std::string& extension) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}

// One frame dict of the given list format; false when it describes nothing usable.
bool readFrame(const Dictionary& dict, int format, Rect* rect, bool* rotated, Vec2* offset, Size* original) {
    *rotated = false;
    // Format 0 has a separate number per key and no rotation. Its original size is taken without
    // sign, so -64 counts as 64.
    if (format == 0) {
        *rect =
            Rect(numberOf(dict, "x"), numberOf(dict, "y"), numberOf(dict, "width"), numberOf(dict, "height"));
        *offset = Vec2(numberOf(dict, "offsetX"), numberOf(dict, "offsetY"));
        *original =
            Size(std::fabs(numberOf(dict, "originalWidth")), std::fabs(numberOf(dict, "originalHeight")));
    } else if (format == 1 || format == 2) {
        *rect = rectOf(dict, "frame");
        *rotated = format == 2 && flagOf(dict, "rotated");
        *offset = pointOf(dict, "offset");
        *original = sizeOf(dict, "sourceSize");
    } else if (format == 3) {
        *rect = rectOf(dict, "textureRect");
        // When present, spriteSize overrides the size held in textureRect; the origin still comes
        // from textureRect.
        if (dict.objectForKey("spriteSize")) rect->size = sizeOf(dict, "spriteSize");
        *rotated = flagOf(dict, "textureRotated");
        *offset = pointOf(dict, "spriteOffset");
        *original = sizeOf(dict, "spriteSourceSize");
    } else {
        return false;
    }
    // Lists without a source size mean the frame is untrimmed.
    if (original->width <= 0 || original->height <= 0) *original = rect->size;
    // An empty or negative size makes the caller skip this frame only, not the whole list.
    return rect->size.width > 0 && rect->size.height > 0;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The map holds plain pointers, so the references must be given back explicitly.
SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A list already loaded succeeds at once, even if a different texture is named this time.
    // Every failure below returns before the list is recorded, so a failed load can be tried
    // again.
    if (isFileLoaded(plist)) return true;
    Dictionary* root = FileUtils::getInstance()->createDictionaryFromFile(plist);
    if (!root) {
        log("SpriteFrameCache: cannot read frame list %s", plist.c_str());
        return false;
    }
    Dictionary* frames = root->dictionaryForKey("frames");
    if (!frames) {
        log("SpriteFrameCache: %s has no frames", plist.c_str());
        return false;
    }
    Dictionary* metadata = root->dictionaryForKey("metadata");
    // Missing metadata also means format 0. The check below is phrased as a negated range so that
    // NaN, which fails every comparison, is rejected too; 2.5 is in range but fails the
    // whole-number test.
    const float formatNumber = metadata ? numberOf(*metadata, "format") : 0.0f;
    // Formats 0 to 3 are the ones written; anything else is not cast to int (it may not fit).
    if (!(formatNumber >= 0.0f && formatNumber <= 3.0f) || formatNumber != std::trunc(formatNumber)) {
        log("SpriteFrameCache: %s has an unknown format %g", plist.c_str(),
            static_cast<double>(formatNumber));
        return false;
    }
    const int format = static_cast<int>(formatNumber);

    std::string texturePath = textureFile;
    // An explicit texture name wins over the one in the metadata.
    if (texturePath.empty() && metadata) {
        std::string name = textOf(*metadata, "textureFileName");
        // Next to the list; a name that already carries the folder is taken as it is.
        if (!name.empty()) {
            texturePath = folderOf(plist) + name;
            if (!FileUtils::getInstance()->isFileExist(texturePath)) texturePath = name;
        }
    }
    // Reached with no name from the caller or the metadata.
    if (texturePath.empty()) texturePath = withExtension(plist, ".png");

    Texture* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: frame list %s lacks its texture %s", plist.c_str(), texturePath.c_str());
        return false;
    }
    return addFramesFromDictionary(*frames, format, texture, plist);
}

bool SpriteFrameCache::addFramesFromDictionary(const Dictionary& frames, int format, Texture* texture,
                                               const std::string& plist) {
    // Creating this entry marks the list as loaded, even if every frame in it is then skipped.
    std::vector<std::string>& names = m_framesByFile[plist];
    for (const auto& [name, object] : frames.data()) {
        auto* dict = dynamic_cast<Dictionary*>(object);
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!dict || !readFrame(*dict, format, &rect, &rotated, &offset, &original)) {
            log("SpriteFrameCache: skipping frame %s of %s", name.c_str(), plist.c_str());
            continue;
        }
        // What the frame covers of the texture (turned, when the atlas stores it rotated) must
        // lie inside it; else every draw of it would fail.
        const float wide = rotated ? rect.size.height : rect.size.width;
        // For a rotated 30x10 frame at (100,0), wide is 10 and high is 30: it ends at x 110 and
        // fits a 128x32 texture, whereas unrotated it would end at 130 and be skipped.
        const float high = rotated ? rect.size.width : rect.size.height;
        const Size textureSize = texture->getContentSize();
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + wide > textureSize.width ||
            rect.origin.y + high > textureSize.height) {
            log("SpriteFrameCache: frame %s of %s (%g,%g %gx%g%s) lies outside its texture %s (%gx%g); "
                "skipped",
                name.c_str(), plist.c_str(), static_cast<double>(rect.origin.x),
                static_cast<double>(rect.origin.y), static_cast<double>(rect.size.width),
                static_cast<double>(rect.size.height), rotated ? ", rotated" : "", texture->getKey().c_str(),
                static_cast<double>(textureSize.width), static_cast<double>(textureSize.height));
            continue;
        }
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
        // Only stored frames are recorded; a skipped name here would make removeUnusedSpriteFrames
        // see the list as incomplete each time.
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the very frame already stored under
    // this name cannot destroy it.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
    // The name exists now; should it go missing later, that is logged afresh.
    m_reportedMissing.erase(name);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name. Found frames never reach the insert.
    if (!frame && m_reportedMissing.insert(name).second) log("Sprite frame not found: %s", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesByFile.find(plist);
    if (it == m_framesByFile.end()) return;
    // removeSpriteFrameByName leaves m_framesByFile alone, so this list of names stays valid while
    // it is walked; names already removed are ignored.
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    m_framesByFile.erase(it);
}

// The list that supplied the frame still counts as loaded afterwards, so loading it again does not
// bring the frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : m_frames) entry.second->release();
    m_frames.clear();
    m_framesByFile.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the cache's own reference, so no one else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    // A list that lost frames must load again when asked.
    for (auto it = m_framesByFile.begin(); it != m_framesByFile.end();) {
        // One lost name is enough to forget the list. Loading it again then replaces its surviving
        // frames with new objects, while holders of the old ones keep theirs through their own
        // references.
        bool complete = true;
        for (const std::string& name : it->second) complete = complete && m_frames.count(name) != 0;
        it = complete ? std::next(it) : m_framesByFile.erase(it);
    }
}

}  // namespace engine
