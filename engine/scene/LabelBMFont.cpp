/*
 * Reads bitmap font descriptions and lays text out as one textured quad per visible glyph. A font
 * file is parsed once into a cached BMFontConfiguration, which labels then share by raw pointer. A
 * change of text, width or alignment runs `layout`, which splits the text into lines, measures
 * them and fills `m_quads` in node space with y pointing up. `draw` only reads those quads,
 * transforms their corners and sends one triangle batch per font page. A glyph's page number, the
 * index of a name in `pages` and the index of a texture in `m_pages` must agree, since drawing
 * matches them by number.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

using ConfigCache = std::map<std::string, std::unique_ptr<BMFontConfiguration>>;

// Owns the parsed fonts. The map holds them by unique_ptr, so the pointers `forFile` gives out
// stay valid while other fonts are added, until `purgeCache`.
ConfigCache& configCache() {
    static ConfigCache cache;
    return cache;
}

// Font files already complained about. Kept apart from the cache because failures are not cached:
// each request for a bad file reads it again, but only the first one logs.
std::set<std::string>& reportedFonts() {
    static std::set<std::string> names;
    return names;
}

// The key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fieldsOf(const std::string& line) {
    // Starting at the first space skips the tag, so `char id=65 page=0` gives id → 65 and page →
    // 0. A line without a space has no fields.
    std::map<std::string, std::string> fields;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t start = eq + 1;
        size_t end;
        std::string value;
        // Quotes let a value contain spaces: `file="my font.png"` gives my font.png. Without a
        // closing quote the value runs to the end of the line, and `end` then lands past it, which
        // ends the loop.
        if (start < line.size() && line[start] == '"') {
            end = line.find('"', start + 1);
            if (end == std::string::npos) end = line.size();
            value = line.substr(start + 1, end - start - 1);
            ++end;
        } else {
            end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            value = line.substr(start, end - start);
        }
        fields[key] = value;
        i = end;
    }
    return fields;
}

// Glyph metrics beyond this are no font's; bounding them keeps a line's sums within an int.
constexpr long kMaxMetric = 4096;
constexpr long kMaxPicture = 65536;  // glyph rectangles, in the page's pixels

// The field's whole number, bounded to [low, high]; 0 when absent.
int intField(const std::map<std::string, std::string>& fields, const char* key, long low = -kMaxMetric,
             long high = kMaxMetric) {
    // strtol stops at the first character that is no digit and gives 0 for text without a number.
    // It saturates on huge input, and the clamp is done on the long, so the narrowing cast can't
    // change the value.
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    const long value = std::strtol(it->second.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp(value, low, high));
}

// The slash stays on, so that a page's file name can be appended directly: `fonts/a.fnt` gives
// `fonts/`, and a bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const BMFontConfiguration* BMFontConfiguration::forFile(const std::string& fntFile) {
    ConfigCache& cache = configCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    auto config = std::make_unique<BMFontConfiguration>();
    // An empty text counts as a missing file, so a file that exists but holds nothing is logged as
    // not found too.
    if (text.empty() || !config->parse(text, folderOf(fntFile))) {
        if (reportedFonts().insert(fntFile).second) {
            log(text.empty() ? "Resource not found: %s" : "LabelBMFont: malformed font file %s",
                fntFile.c_str());
        }
        // Nothing is cached on failure, so a file that becomes readable later is picked up by the
        // next call.
        return nullptr;
    }
    return cache.emplace(fntFile, std::move(config)).first->second.get();
}

// Destroys the configurations, so a pointer from `forFile` must not be used afterwards. A label
// keeps one in `m_config` and reads it in every layout.
void BMFontConfiguration::purgeCache() {
    configCache().clear();
}

// Takes the lines in whatever order they come and ignores tags it doesn't know. Fails at once on a
// page id out of range, otherwise decides at the end, so the members may be partly filled after a
// false.
bool BMFontConfiguration::parse(const std::string& text, const std::string& folder) {
    std::istringstream lines(text);
    std::string line;
    bool sawCommon = false;
    while (std::getline(lines, line)) {
        // getline leaves the carriage return of a CRLF file on the line, where it would become
        // part of the last value, such as an unquoted file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag = line.substr(0, line.find(' '));
        auto fields = fieldsOf(line);
        if (tag == "common") {
            lineHeight = intField(fields, "lineHeight", 0, kMaxMetric);
            base = intField(fields, "base");
            sawCommon = true;
        } else if (tag == "page") {
            // The bounds reach one beyond the valid range on both sides, so a bad id stays
            // recognisable after clamping: 900 becomes 256 and is refused instead of passing for
            // page 255.
            const int page = intField(fields, "id", -1, 256);
            if (page < 0 || page > 255) return false;
            const auto id = static_cast<size_t>(page);
            // Pages may come in any order. Growing to the id keeps each name at its own index and
            // leaves empty names in the gaps.
            if (pages.size() <= id) pages.resize(id + 1);
            pages[id] = folder + fields["file"];
        } else if (tag == "char") {
            Glyph glyph;
            glyph.rect = Rect(static_cast<float>(intField(fields, "x", 0, kMaxPicture)),
                              static_cast<float>(intField(fields, "y", 0, kMaxPicture)),
                              static_cast<float>(intField(fields, "width", 0, kMaxMetric)),
                              static_cast<float>(intField(fields, "height", 0, kMaxMetric)));
            glyph.xOffset = intField(fields, "xoffset");
            glyph.yOffset = intField(fields, "yoffset");
            glyph.xAdvance = intField(fields, "xadvance");
            glyph.page = intField(fields, "page", 0, 255);
            // A repeated id replaces the earlier glyph.
            glyphs[static_cast<uint32_t>(intField(fields, "id", 0, INT_MAX))] = glyph;
        } else if (tag == "kerning") {
            // Widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
            // undefined. The pair 65, 86 is stored under (65 << 32) | 86, the same key `kerning`
            // builds.
            auto first = static_cast<uint64_t>(static_cast<uint32_t>(intField(fields, "first", 0, INT_MAX)));
            auto second = static_cast<uint32_t>(intField(fields, "second", 0, INT_MAX));
            kernings[(first << 32) | second] = intField(fields, "amount");
        }
    }
    // Layout multiplies by the line height and drawing needs a page, so a font lacking either is
    // malformed.
    return sawCommon && lineHeight > 0 && !pages.empty();
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

LabelBMFont* LabelBMFont::create() {
    return create("", "", 0, TextHAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    auto* label = new LabelBMFont();
    if (label->initWithString(text, fntFile, width, alignment)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

LabelBMFont::~LabelBMFont() {
    // Gives back the references taken in `initWithString`; null entries stand for pictures that
    // did not load.
    for (Texture* page : m_pages) {
        if (page) page->release();
    }
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    if (!Node::init()) return false;
    m_anchorPoint = Vec2(0.5f, 0.5f);
    m_fntFile = fntFile;
    // A missing font is logged once; the label then stays empty rather than failing its caller.
    if (!fntFile.empty()) m_config = BMFontConfiguration::forFile(fntFile);
    if (m_config) {
        for (const std::string& page : m_config->pages) {
            Texture* texture = TextureCache::getInstance()->addImage(page);
            if (texture) texture->retain();
            // A null is pushed as well: leaving it out would shift the later pages away from their
            // glyphs' page numbers.
            m_pages.push_back(texture);
        }
    }
    m_width = width;
    m_alignment = alignment;
    // Comes last because the layout it triggers reads the font, width and alignment set above.
    setString(text);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    // A score set again every frame to the same text lays nothing out again.
    if (m_laidOut && text == m_string) return;
    m_string = text;
    layout();
    m_laidOut = true;
}

void LabelBMFont::setWidth(float width) {
    m_width = width;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    m_alignment = alignment;
    layout();
}

namespace {

// Summed wide: a long line of wide glyphs would overflow an int.
double advanceOf(const BMFontConfiguration& config, const std::u32string& line) {
    // With advances 10 and 8 and a kerning of -2 between them the result is 16. A character the
    // font lacks adds nothing, though it still serves as the left neighbour in the next kerning
    // lookup. `layout` moves its pen by the same rules; if the two differed, centred and
    // right-aligned lines would be off.
    double pen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        auto it = config.glyphs.find(line[i]);
        if (it == config.glyphs.end()) continue;
        if (i > 0) pen += config.kerning(line[i - 1], line[i]);
        pen += it->second.xAdvance;
    }
    return pen;
}

// Splits at newlines, then wraps each line at spaces so that it fits `width` (0: no wrapping).
std::vector<std::u32string> linesOf(const BMFontConfiguration& config, const std::u32string& text,
                                    float width) {
    std::vector<std::u32string> lines;
    std::u32string current;
    // Runs one step past the end so that the last line is stored by the same branch as the others.
    // An empty text therefore gives one empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(text[i]);
        if (width <= 0 || advanceOf(config, current) <= width) continue;
        // With every character 10 wide and a width of 50, "aaa bbb" overflows at "aaa bb" (60):
        // "aaa" is stored and "bb" carries on as the next line. The space at the break is dropped.
        // A space at index 0 is no break, as it would store an empty line.
        size_t space = current.find_last_of(U' ');
        if (space == std::u32string::npos || space == 0) continue;  // one long word stays whole
        lines.push_back(current.substr(0, space));
        current = current.substr(space + 1);
    }
    return lines;
}

}  // namespace

void LabelBMFont::layout() {
    m_quads.clear();
    if (!m_config) {
        setContentSize(Size());
        return;
    }
    std::vector<std::u32string> lines = linesOf(*m_config, utf8ToCodepoints(m_string), m_width);
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, advanceOf(*m_config, line));
    // A given width is the box even when a long unbroken word is wider; that word then sticks out
    // of the content size.
    float boxWidth = m_width > 0 ? m_width : static_cast<float>(widest);
    float height = static_cast<float>(lines.size() * m_config->lineHeight);
    // The empty text still came back as one line, which would otherwise give it a line's height.
    if (m_string.empty()) height = 0;
    setContentSize(Size(boxWidth, height));

    for (size_t row = 0; row < lines.size(); ++row) {
        const std::u32string& line = lines[row];
        float lineWidth = static_cast<float>(advanceOf(*m_config, line));
        float pen = 0;
        // In a box of 100 a line of 60 starts at 20 when centred and at 40 when right-aligned.
        if (m_alignment == TextHAlignment::Center) pen = (boxWidth - lineWidth) * 0.5f;
        if (m_alignment == TextHAlignment::Right) pen = boxWidth - lineWidth;
        // Rows go down while y goes up: two lines of height 20 have their tops at 40 and 20.
        float lineTop = height - static_cast<float>(row * m_config->lineHeight);
        for (size_t i = 0; i < line.size(); ++i) {
            auto it = m_config->glyphs.find(line[i]);
            if (it == m_config->glyphs.end()) continue;
            const BMFontConfiguration::Glyph& glyph = it->second;
            if (i > 0) pen += static_cast<float>(m_config->kerning(line[i - 1], line[i]));
            // A glyph without a picture, typically the space, gets no quad but still moves the pen
            // below.
            if (glyph.rect.size.width > 0 && glyph.rect.size.height > 0) {
                float x = pen + static_cast<float>(glyph.xOffset);
                // The font measures offsets downwards and the quad's origin is its lower edge: a
                // line top of 40, an offset of 3 and a height of 12 put the glyph between 25 and
                // 37.
                float top = lineTop - static_cast<float>(glyph.yOffset);
                m_quads.push_back(
                    {glyph.rect,
                     Rect(x, top - glyph.rect.size.height, glyph.rect.size.width, glyph.rect.size.height),
                     glyph.page});
            }
            pen += static_cast<float>(glyph.xAdvance);
        }
    }
    // Drawing's scratch sized with the text, not at the frame it first shows.
    m_drawVertices.reserve(m_quads.size() * 4);
    // Four corners and six indices per quad, counted over all pages, so no single page's batch can
    // outgrow the buffers.
    m_drawIndices.reserve(m_quads.size() * 6);
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                       const Color3B& color) {
    Color4B tint(color, opacity);
    // One batch per page, in glyph order.
    for (size_t page = 0; page < m_pages.size(); ++page) {
        Texture* texture = m_pages[page];
        if (!texture) continue;
        std::vector<DrawVertex>& vertices = m_drawVertices;
        std::vector<int>& indices = m_drawIndices;
        vertices.clear();
        indices.clear();
        for (const GlyphQuad& q : m_quads) {
            if (static_cast<size_t>(q.page) != page) continue;
            Vec2 coords[4];
            textureCornerCoords(texture, q.textureRect, false, coords);
            // Lower left, lower right, upper left, upper right; `coords[k]` is paired with
            // `corners[k]`, so the two orders have to match.
            const Vec2 corners[4] = {{q.quad.getMinX(), q.quad.getMinY()},
                                     {q.quad.getMaxX(), q.quad.getMinY()},
                                     {q.quad.getMinX(), q.quad.getMaxY()},
                                     {q.quad.getMaxX(), q.quad.getMaxY()}};
            int base = static_cast<int>(vertices.size());
            for (int k = 0; k < 4; ++k) vertices.push_back({transform.apply(corners[k]), coords[k], tint});
            // Two triangles sharing the diagonal between corners 1 and 2. For the second glyph
            // `base` is 4, giving 4, 5, 6 and 5, 7, 6.
            for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(base + k);
        }
        if (vertices.empty()) continue;
        renderer.drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()), m_blendFunc, nullptr);
    }
}

}  // namespace engine
