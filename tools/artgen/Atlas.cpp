#include "Atlas.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace artgen {
namespace {

constexpr int kPadding = 2;  // transparent gap between frames so filtering never bleeds

// Shelf packing at a fixed page width; returns the height used.
int shelfPack(std::vector<Frame*>& order, int pageWidth) {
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

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

bool packFrames(std::vector<Frame>& frames, int& pageWidth, int& pageHeight) {
    std::vector<Frame*> order;
    long area = 0;
    int widest = 0;
    for (auto& f : frames) {
        order.push_back(&f);
        area += static_cast<long>(f.image.width() + kPadding) * (f.image.height() + kPadding);
        widest = std::max(widest, f.image.width() + 2 * kPadding);
    }
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->image.height() != b->image.height()) return a->image.height() > b->image.height();
        return a->name < b->name;
    });
    // Try page widths from the smallest plausible one up; keep the first that fits as a near-square page.
    for (int width = std::max(64, nextPow2(widest)); width <= kMaxAtlasSide; width <<= 1) {
        if (static_cast<long>(width) * width * 2 < area) continue;
        int used = shelfPack(order, width);
        int height = nextPow2(used);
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
    Pen cr(page);
    for (const auto& f : frames) {
        cairo_set_source_surface(cr, f.image.surface(), f.x, f.y);
        cairo_paint(cr);
    }
    return page;
}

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
