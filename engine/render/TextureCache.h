#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {

class Texture;

// Textures by resource name, decoded once. A missing or corrupt file is logged once with its
// name ("Resource not found: %s") and gives null.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every texture (tests start afresh with this).
    static void destroyInstance();

    // The texture of the picture `name`, decoded on first use.
    Texture* addImage(const std::string& name);
    // Registers a texture made elsewhere under `key` (retained).
    void addTexture(Texture* texture, const std::string& key);
    Texture* textureForKey(const std::string& key) const;

    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    // The same, sparing those whose name `keep` accepts and those marked with keep().
    void removeUnusedTexturesExcept(const std::function<bool(const std::string&)>& keep);
    // Marks a picture that must stay decoded while nothing shows it (one a loader decoded for
    // the screens after it); only removeUnusedTextures and the explicit removals drop it.
    void keep(const std::string& name) { m_kept.insert(name); }
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Decodes every texture again from its file (after the backend lost its copies).
    void reloadAllTextures();

    unsigned count() const { return static_cast<unsigned>(m_textures.size()); }
    // The bytes of the pixels the cached textures hold.
    size_t pixelBytes() const;

private:
    TextureCache() = default;
    ~TextureCache();
    void dropUnused(const std::function<bool(const std::string&)>& keep, bool spareKept);

    std::map<std::string, Texture*> m_textures;
    std::set<std::string> m_reportedMissing;
    std::set<std::string> m_kept;
};

}  // namespace engine
