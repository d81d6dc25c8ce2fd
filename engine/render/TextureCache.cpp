/*
 * Maps names to textures so that a picture is decoded on the first request and handed out again
 * afterwards. Each map entry owns one reference, taken when the entry is made and released when it
 * is removed or replaced. A reference count of one therefore means that the cache alone holds the
 * texture, and dropping unused pictures relies on that. Returned pointers are not retained for the
 * caller.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
TextureCache* g_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance) g_instance = new TextureCache();
    return g_instance;
}

void TextureCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = textureForKey(name)) return cached;
    if (name.empty()) return nullptr;
    Texture* texture = Texture::createWithFile(name);
    if (!texture) {
        // insert tells whether the name was new, so repeated requests log once. The failure itself
        // is not cached: each request tries to decode again.
        if (m_reportedMissing.insert(name).second) log("Resource not found: %s", name.c_str());
        return nullptr;
    }
    texture->retain();
    m_textures[name] = texture;
    return texture;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture) return;
    // Retained before the old entry is released, so registering the same texture again under its
    // key cannot free it midway.
    texture->retain();
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        m_textures[key] = texture;
    }
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

size_t TextureCache::pixelBytes() const {
    size_t bytes = 0;
    for (const auto& entry : m_textures) bytes += entry.second->pixelBytes();
    return bytes;
}

void TextureCache::removeUnusedTextures() {
    dropUnused({}, false);
}

void TextureCache::removeUnusedTexturesExcept(const std::function<bool(const std::string&)>& keep) {
    dropUnused(keep, true);
}

void TextureCache::dropUnused(const std::function<bool(const std::string&)>& keep, bool spareKept) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // An empty `keep` is tested before the call because calling an empty std::function throws.
        // From removeUnusedTextures both halves are false, so the reference count alone decides.
        const bool spared = (keep && keep(it->first)) || (spareKept && m_kept.count(it->first));
        if (it->second->getReferenceCount() == 1 && !spared) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture* texture) {
    // Walks the whole map, since one texture may be registered under several keys with a reference
    // for each.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
}

void TextureCache::reloadAllTextures() {
    for (auto& entry : m_textures) {
        // The texture's own key decides, not the map's: without one there is no file to decode
        // again.
        if (!entry.second->getKey().empty() && !entry.second->reload()) {
            log("TextureCache: cannot reload %s", entry.first.c_str());
        }
    }
}

}  // namespace engine
