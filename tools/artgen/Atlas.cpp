/*
 * Packs named pictures into one texture page and describes where they went. packFrames chooses the
 * page size and stores a position in each frame; composePage draws the frames at those positions,
 * and framesPlist writes out the same rectangles. So packFrames has to succeed first, and the
 * frames and page size must not change between the later two calls, or the list would no longer
 * match the picture.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <sstream>

namespace artgen {
namespace {

// Gap between frames. Linear filtering of a rotated or scaled frame samples one texel beyond its edge,
// so each frame's edge is repeated one pixel into the gap; the rest of the gap stays clear.
constexpr int kPadding = 2;
constexpr int kExtrusion = 1;
static_assert(2 * kExtrusion <= kPadding, "the edges of two neighbours must not overlap");

// Shelf packing at a fixed page width; returns the height used.
int shelfPack(std::vector<Frame*>& order, int pageWidth) {
    // Fills rows from left to right. On a page 64 wide, a frame of width 40 goes to x = 2 and
    // moves x to 44; one of width 30 would need 44 + 30 + 2 = 76, so it opens a new shelf. A frame
    // wider than the page is not caught here; packFrames starts from a width that holds the widest
    // one.
    int x = kPadding, y = kPadding, shelfHeight = 0;
    for (Frame* f : order) {
        int w = f->image.width(), h = f->image.height();
        if (x + w + kPadding > pageWidth) {
            y += shelfHeight + kPadding;
            x = kPadding;
            shelfHeight = 0;
        }
        f->x = x;
        f->y = y;
        x += w + kPadding;
        shelfHeight = std::max(shelfHeight, h);
    }
    return y + shelfHeight + kPadding;
}

// Copies the outermost rows, then the outermost columns (corners included), kExtrusion pixels outward.
void extrudeEdges(Image& page, int x, int y, int w, int h) {
    // An empty frame has no edge to copy, and the reads at w - 1 and h - 1 would fall outside it.
    if (w <= 0 || h <= 0) return;
    unsigned char* data = cairo_image_surface_get_data(page.surface());
    const int stride = cairo_image_surface_get_stride(page.surface());
    // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
    auto pixel = [&](int px, int py) { return reinterpret_cast<uint32_t*>(data + py * stride) + px; };
    for (int k = 1; k <= kExtrusion; ++k) {
        std::copy(pixel(x, y), pixel(x, y) + w, pixel(x, y - k));
        std::copy(pixel(x, y + h - 1), pixel(x, y + h - 1) + w, pixel(x, y + h - 1 + k));
    }
    // Includes the rows added just above and below, which is how the corners get filled; the
    // columns must therefore come second.
    for (int row = y - kExtrusion; row < y + h + kExtrusion; ++row) {
        for (int k = 1; k <= kExtrusion; ++k) {
            *pixel(x - k, row) = *pixel(x, row);
            *pixel(x + w - 1 + k, row) = *pixel(x + w - 1, row);
        }
    }
}

// The smallest power of two not below v: 64 stays 64, 65 gives 128, and 0 gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

// Sorts pointers, so the caller's vector keeps its order while positions are written into it. On
// failure the page size is left untouched, but the positions may hold those of a rejected try. An
// empty list succeeds with a page of 64 by 4.
bool packFrames(std::vector<Frame>& frames, int& pageWidth, int& pageHeight) {
    std::vector<Frame*> order;
    long area = 0;
    int widest = 0;
    for (auto& f : frames) {
        order.push_back(&f);
        // Widened to long before multiplying so that the sum of many areas does not overflow an
        // int.
        area += static_cast<long>(f.image.width() + kPadding) * (f.image.height() + kPadding);
        widest = std::max(widest, f.image.width() + 2 * kPadding);
    }
    // Tallest first, so frames on a shelf are close in height and little is wasted. Ties go by
    // name, which keeps the layout the same when differently named frames arrive in another order.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->image.height() != b->image.height()) return a->image.height() > b->image.height();
        return a->name < b->name;
    });
    // Try page widths from the smallest plausible one up; keep the first that fits as a near-square page.
    for (int width = std::max(64, nextPow2(widest)); width <= kMaxAtlasSide; width <<= 1) {
        // Skips widths where even the tallest allowed page, twice the width, is too small. An area
        // of 10000 rules out 64, which offers 8192, and leaves 128.
        if (static_cast<long>(width) * width * 2 < area) continue;
        int used = shelfPack(order, width);
        int height = nextPow2(used);
        // At width 128 a used height of 300 rounds up to 512, above the allowed 256, so the next
        // width is tried.
        if (height <= width * 2 && height <= kMaxAtlasSide) {
            pageWidth = width;
            pageHeight = height;
            return true;
        }
    }
    return false;
}

Image composePage(const std::vector<Frame>& frames, int pageWidth, int pageHeight) {
    Image page(pageWidth, pageHeight);
    {
        Pen cr(page);
        for (const auto& f : frames) {
            cairo_set_source_surface(cr, f.image.surface(), f.x, f.y);
            cairo_paint(cr);
        }
    }
    // Cairo must finish its pending drawing before the pixels are read and written directly, and
    // must be told afterwards that they changed.
    cairo_surface_flush(page.surface());
    for (const auto& f : frames) extrudeEdges(page, f.x, f.y, f.image.width(), f.image.height());
    cairo_surface_mark_dirty(page.surface());
    return page;
}

// Goes through the input once, so the ampersands it puts out are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes pass unchanged, which is fine for text between tags.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The packer neither trims nor turns frames, so the offset is zero, rotated is false, and the
// source size equals the frame's size. Names are escaped because they go into the markup as text.
std::string framesPlist(const std::vector<Frame>& frames, const std::string& textureName, int pageWidth,
                        int pageHeight) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& f : frames) {
        int w = f.image.width(), h = f.image.height();
        out << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{" << w
            << "," << h << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << w << "," << h
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << w << "," << h << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(textureName)
        << "</string>\n"
        << "        <key>size</key>\n        <string>{" << pageWidth << "," << pageHeight << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureName) << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace artgen
