/*
 * Draws text by cutting equal cells out of an atlas picture, one cell per byte of the string.
 * Initialisation takes the texture and cell size, setString derives the content size from them,
 * and draw asks cellForCharacter for the source cell of each byte. The vertex and index buffers
 * belong to the label and are refilled on each draw.
 */
#include "engine/scene/LabelAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startCharMap) {
    auto* label = new LabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    // The label has not been autoreleased on this path, so its creating reference is dropped here.
    label->release();
    return nullptr;
}

LabelAtlas::~LabelAtlas() {
    if (m_texture) m_texture->release();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap) {
    // A zero cell size must be refused: cellForCharacter divides by the width.
    if (!Node::init() || itemWidth == 0 || itemHeight == 0) return false;
    // A missing atlas is logged by the cache; the label keeps its size and draws nothing.
    m_texture = TextureCache::getInstance()->addImage(charMapFile);
    // This reference keeps the atlas alive as long as the label; the destructor gives it back.
    if (m_texture) m_texture->retain();
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startCharMap;
    // Room for the digits of any score up front, so that a number growing by a digit in play
    // does not grow the scratch of the draw.
    constexpr size_t kReservedCharacters = 12;
    const size_t characters = std::max(text.size(), kReservedCharacters);
    // Four corners and six indices per character, as draw emits them.
    m_drawVertices.reserve(characters * 4);
    m_drawIndices.reserve(characters * 6);
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    m_string = text;
    setContentSize(Size(static_cast<float>(text.size() * m_itemWidth), static_cast<float>(m_itemHeight)));
}

bool LabelAtlas::cellForCharacter(unsigned char c, Rect* cell) const {
    // Testing against the start also keeps the unsigned subtraction below from wrapping round.
    if (!m_texture || c < m_startChar) return false;
    unsigned columns = static_cast<unsigned>(m_texture->getPixelsWide()) / m_itemWidth;
    if (columns == 0) return false;
    // With 16 columns and a start of 48, character 65 has index 17, so it lies in row 1, column 1.
    unsigned index = c - m_startChar;
    unsigned row = index / columns;
    unsigned column = index % columns;
    // A row that only partly fits in the picture counts as outside the atlas.
    if ((row + 1) * m_itemHeight > static_cast<unsigned>(m_texture->getPixelsHigh())) return false;
    *cell = Rect(static_cast<float>(column * m_itemWidth), static_cast<float>(row * m_itemHeight),
                 static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight));
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    if (!m_texture || m_string.empty()) return;
    std::vector<DrawVertex>& vertices = m_drawVertices;
    std::vector<int>& indices = m_drawIndices;
    vertices.clear();
    indices.clear();
    Color4B tint(color, opacity);
    for (size_t i = 0; i < m_string.size(); ++i) {
        Rect cell;
        // Going through unsigned char keeps bytes from 128 up positive. A skipped byte still
        // leaves its gap, because x comes from i and not from the number of quads so far.
        if (!cellForCharacter(static_cast<unsigned char>(m_string[i]), &cell)) continue;
        Vec2 coords[4];
        textureCornerCoords(m_texture, cell, false, coords);
        float x = static_cast<float>(i * m_itemWidth);
        float w = static_cast<float>(m_itemWidth), h = static_cast<float>(m_itemHeight);
        const Vec2 corners[4] = {{x, 0}, {x + w, 0}, {x, h}, {x + w, h}};
        int base = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k) vertices.push_back({transform.apply(corners[k]), coords[k], tint});
        // Two triangles that share the diagonal from corner 1 to corner 2.
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(base + k);
    }
    if (vertices.empty()) return;
    renderer.drawTriangles(m_texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), m_blendFunc, nullptr);
}

}  // namespace engine
