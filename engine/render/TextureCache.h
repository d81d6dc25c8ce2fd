#pragma once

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
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Decodes every texture again from its file (after the backend lost its copies).
    void reloadAllTextures();

    unsigned count() const { return static_cast<unsigned>(m_textures.size()); }

private:
    TextureCache() = default;
    ~TextureCache();

    std::map<std::string, Texture*> m_textures;
    std::set<std::string> m_reportedMissing;
};

}  // namespace engine
