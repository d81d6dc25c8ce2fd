#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProcessMemory.h"

namespace engine {

namespace {

// A local static is built on first use, so registration does not depend on the order in which
// globals are initialised. The list does not own its observers; each must unregister before it is
// destroyed.
std::vector<TextureObserver*>& observers() {
    static std::vector<TextureObserver*> list;
    return list;
}

void ensureImageLibrary() {
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);  // QOI needs no initialising
    }
}

// The result is a new surface even when the input is already RGBA32, so the caller owns it and
// still has to deal with the input.
SDL_Surface* toRGBA(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

// The kept form of a decoded picture: RGBA32 as decoded when it is, else a converted copy.
SDL_Surface* keptForm(SDL_Surface* decoded) {
    // A picture with alpha decodes to the bytes we keep already: no second copy of it.
    if (decoded && decoded->format->format == SDL_PIXELFORMAT_RGBA32 && !(decoded->flags & SDL_RLEACCEL)) {
        return decoded;
    }
    SDL_Surface* converted = toRGBA(decoded);
    if (decoded) SDL_FreeSurface(decoded);
    return converted;
}

// Where a picture is read from: a QOI beside a PNG of the same name holds the same pixels in a
// form that decodes at about half the cost of a copy (the build writes one beside each of the
// game's pictures); otherwise the file named.
std::string pathToDecode(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        const std::string twin = files->pathForReading(name.substr(0, name.size() - 4) + ".qoi");
        if (!twin.empty()) return twin;
    }
    return files->pathForReading(name);
}

// Decoded straight from the file: the file's bytes are never held whole beside the pixels.
SDL_Surface* decodeNamedFile(const std::string& name) {
    const std::string path = pathToDecode(name);
    if (path.empty()) return nullptr;
    ensureImageLibrary();
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* surface = stream ? keptForm(IMG_Load_RW(stream, 1)) : nullptr;
    if (!surface) log("Texture: cannot decode %s: %s", name.c_str(), IMG_GetError());
    return surface;
}

}  // namespace

SDL_Surface* decodeImageToRGBA(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    ensureImageLibrary();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    return keptForm(IMG_Load_RW(stream, 1));
}

Texture* Texture::createWithFile(const std::string& name) {
    SDL_Surface* surface = decodeNamedFile(name);
    if (!surface) return nullptr;
    auto* texture = new Texture();
    texture->m_key = name;
    texture->adoptSurface(surface);
    texture->releaseZeroRows();
    texture->autorelease();
    return texture;
}

void Texture::releaseZeroRows() {
    m_zeroRowsFrom = m_height;
    if (!m_surface || m_lentTo || m_width <= 0) return;
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    const auto* pixels = static_cast<const uint8_t*>(m_surface->pixels);
    int from = m_height;
    while (from > 0) {
        const uint8_t* row = pixels + static_cast<size_t>(from - 1) * m_surface->pitch;
        if (row[0] != 0 || std::memcmp(row, row + 1, rowBytes - 1) != 0) break;
        --from;
    }
    m_zeroRowsFrom = from;
    const size_t start = static_cast<size_t>(from) * m_surface->pitch;
    const size_t total = static_cast<size_t>(m_height) * m_surface->pitch;
    if (start < total) zeroReleasingPages(static_cast<uint8_t*>(m_surface->pixels) + start, total - start);
}

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    SDL_Surface* copy = toRGBA(surface);
    if (!copy) return nullptr;
    auto* texture = new Texture();
    texture->m_key = key;
    texture->adoptSurface(copy);
    // The texture is autoreleased, so a caller that keeps it past the pool's next clearing must
    // retain it.
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithPixels(const uint8_t* rgba, int width, int height, const std::string& key) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Rows are copied singly because the surface's pitch need not equal the packed source row. At
    // a width of 5, source row 2 starts at byte 40.
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch, rgba + row * width * 4,
                    static_cast<size_t>(width) * 4);
    }
    auto* texture = new Texture();
    texture->m_key = key;
    texture->adoptSurface(surface);
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    m_dying = true;
    notifyDestroyed();
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool Texture::adoptSurface(SDL_Surface* surface) {
    if (!surface) return false;
    // A surface over lent pixels frees only itself; the loan ends with it.
    if (m_surface) SDL_FreeSurface(m_surface);
    m_lentTo = nullptr;
    m_surface = surface;
    m_width = surface->w;
    m_height = surface->h;
    m_zeroRowsFrom = m_height;
    ++m_generation;
    return true;
}

bool Texture::reload() {
    if (m_key.empty()) return false;
    SDL_Surface* surface = decodeNamedFile(m_key);
    if (!surface) return false;
    adoptSurface(surface);
    releaseZeroRows();
    return true;
}

void Texture::replaceSurface(SDL_Surface* surface) {
    // The caller keeps its own surface, since only the converted copy is adopted.
    SDL_Surface* copy = toRGBA(surface);
    if (copy) adoptSurface(copy);
}

void Texture::updatePixels(SDL_Surface* surface) {
    if (!surface) return;
    if (!m_surface || surface->w != m_width || surface->h != m_height ||
        surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        replaceSurface(surface);
        return;
    }
    // Pixels lent to a renderer are not written behind its back (it may hold draws of them
    // not yet carried out): the texture takes a copy of its own first, and the renderer
    // updates its upload as for any other picture.
    if (m_lentTo) {
        SDL_Surface* own = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!own) return;
        SDL_FreeSurface(m_surface);
        m_surface = own;
        m_lentTo = nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    for (int row = 0; row < m_height; ++row) {
        std::memcpy(static_cast<uint8_t*>(m_surface->pixels) + row * m_surface->pitch,
                    static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch, rowBytes);
    }
    m_zeroRowsFrom = m_height;
    ++m_contentVersion;
}

void Texture::lendPixels(void* pixels, int pitch, const void* owner) {
    if (!m_surface || !pixels || !owner || m_lentTo) return;
    SDL_Surface* over =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, m_width, m_height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    if (!over) return;
    // Same pixels, same generation: uploads elsewhere and what was worked out stay valid.
    SDL_FreeSurface(m_surface);
    m_surface = over;
    m_lentTo = owner;
}

void Texture::takePixelsBack(const void* owner) {
    if (!pixelsLentTo(owner)) return;
    m_lentTo = nullptr;
    SDL_Surface* own = m_dying ? nullptr : SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(m_surface);
    m_surface = own;
    if (own && m_zeroRowsFrom < m_height) {
        const size_t start = static_cast<size_t>(m_zeroRowsFrom) * own->pitch;
        zeroReleasingPages(static_cast<uint8_t*>(own->pixels) + start,
                           static_cast<size_t>(m_height) * own->pitch - start);
    }
    if (!own && !m_dying) {
        log("Texture: no memory to take back the pixels of %s", m_key.c_str());
        m_width = m_height = 0;
    }
}

size_t Texture::pixelBytes() const {
    return m_surface ? static_cast<size_t>(m_surface->pitch) * static_cast<size_t>(m_surface->h) : 0;
}

bool Texture::isOpaque() const {
    if (m_opaqueFor[0] == m_generation && m_opaqueFor[1] == m_contentVersion) return m_opaque;
    m_opaqueFor[0] = m_generation;
    m_opaqueFor[1] = m_contentVersion;
    // A texture without a surface counts as not opaque. Otherwise the scan stops at the first
    // alpha byte below 255.
    m_opaque = m_surface != nullptr;
    for (int y = 0; m_opaque && y < m_height; ++y) {
        const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        for (int x = 0; x < m_width; ++x) {
            if (p[x * 4 + 3] != 255) {
                m_opaque = false;
                break;
            }
        }
    }
    return m_opaque;
}

uint32_t Texture::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    // Red lands in the top byte and alpha in the lowest, whatever the machine's byte order: opaque
    // red gives 0xFF0000FF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Texture::addObserver(TextureObserver* observer) {
    auto& list = observers();
    // An observer registered twice is still told only once.
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void Texture::removeObserver(TextureObserver* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void Texture::notifyDestroyed() {
    // Copy: an observer may unregister while being told.
    std::vector<TextureObserver*> list = observers();
    for (TextureObserver* observer : list) observer->textureDestroyed(this);
}

}  // namespace engine
