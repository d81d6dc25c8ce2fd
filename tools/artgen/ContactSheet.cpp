// Review pages: every atlas's frames on a checkerboard with their names, and the match puppet and
// the menu preview assembled the way the game assembles them (anchors, positions, rotations, order).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "Assembly.h"
#include "Fonts.h"
#include "Generator.h"
#include "Recipes.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 1600;
// With a 1600-pixel page, 150-pixel cells give 10 columns. Each grid row is 180 pixels high once
// the label strip below the picture is added.
constexpr int kCell = 150;
constexpr int kLabel = 30;

// Tiles are 10 pixels square and start inside the rectangle, so the last row and column may
// overhang. The clip trims them: a 142-pixel width takes 15 tiles, the last cut to 2 pixels.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j) {
        for (int i = 0; i * 10 < w; ++i) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            setColour(cr, (i + j) % 2 ? Rgba{0.78, 0.78, 0.8, 1} : Rgba{0.9, 0.9, 0.92, 1});
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// The text box is 1.6 times the font size high, so the size 20 page title at y 10 ends at 42,
// above the grid that starts at 50.
void caption(cairo_t* cr, const std::string& text, double x, double y, double w, double size = 12) {
    TextStyle style;
    style.size = size;
    style.fill = Rgba{0.1, 0.1, 0.1, 1};
    style.outline = 0;
    drawTextInBox(cr, text, style, x, y, w, size * 1.6, false);
}

// Lays the frames out in cells (large frames are scaled down) over as many pages as needed.
bool atlasPages(const std::string& title, const std::vector<Frame>& frames, const std::string& outDir,
                std::string& error) {
    const int columns = kPageWidth / kCell;
    const int rowsPerPage = 10;
    const int perPage = columns * rowsPerPage;
    // Rounds up, so 100 frames need one page and 101 need two. An empty atlas gives zero pages,
    // and the function then succeeds without writing a file.
    int pages = static_cast<int>((frames.size() + perPage - 1) / perPage);
    for (int p = 0; p < pages; ++p) {
        int count = std::min<int>(perPage, static_cast<int>(frames.size()) - p * perPage);
        // The last page is only as tall as its frames need: 23 frames take 3 rows, which makes it
        // 590 pixels high.
        int rows = (count + columns - 1) / columns;
        Image page(kPageWidth, 50 + rows * (kCell + kLabel));
        Pen cr(page);
        setColour(cr, Rgba{1, 1, 1, 1});
        cairo_paint(cr);
        caption(
            cr,
            title + "  (" + std::to_string(frames.size()) + " frames, page " + std::to_string(p + 1) + ")",
            10, 10, kPageWidth - 20, 20);
        for (int i = 0; i < count; ++i) {
            const Frame& f = frames[p * perPage + i];
            double x = (i % columns) * kCell, y = 50 + (i / columns) * (kCell + kLabel);
            checkerboard(cr, x + 4, y + 4, kCell - 8, kCell - 8);
            // The longer side is fitted to 138 pixels, so a 276-pixel frame is halved. The cap of
            // 1 keeps small frames at their real size.
            double scale = std::min(1.0, (kCell - 12.0) / std::max(f.image.width(), f.image.height()));
            cairo_save(cr);
            cairo_translate(cr, x + kCell / 2.0 - f.image.width() * scale / 2,
                            y + kCell / 2.0 - f.image.height() * scale / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, f.image.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            caption(cr,
                    f.name + " " + std::to_string(f.image.width()) + "x" + std::to_string(f.image.height()),
                    x, y + kCell - 2, kCell, 11);
        }
        // The title may hold slashes, which would otherwise be read as subdirectories of outDir.
        // The page number is added only when there is more than one page.
        std::string name = title;
        std::replace(name.begin(), name.end(), '/', '_');
        std::string path = outDir + "/" + name + (pages > 1 ? "_" + std::to_string(p + 1) : "") + ".png";
        if (!page.writePng(path)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool puppetPage(const Library& lib, const std::string& outDir, std::string& error) {
    const int cols = 10, cellW = 160, cellH = 250;
    Image page(cols * cellW, 4 * cellH + 40);
    Pen cr(page);
    setColour(cr, Rgba{1, 1, 1, 1});
    cairo_paint(cr);
    caption(cr,
            "Match puppet: stand (row 1), end of high swing (row 2), mirrored player 2 (row 3); menu preview "
            "(row 4)",
            10, 6, cols * cellW - 20, 16);
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < cols; ++i) {
            double x0 = i * cellW, y0 = 40 + row * cellH;
            checkerboard(cr, x0 + 3, y0 + 3, cellW - 6, cellH - 6);
            cairo_save(cr);
            // Game coordinates: y up; the floor line sits 40 above the cell's bottom.
            double floorY = y0 + cellH - 40;
            cairo_move_to(cr, x0 + 4, floorY);
            cairo_line_to(cr, x0 + cellW - 4, floorY);
            setColour(cr, Rgba{0.2, 0.6, 0.2, 1});
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // The origin is placed 10 pixels left of the cell's centre. The preview row adds those
            // 10 back below, so it is centred while the puppets are not.
            cairo_translate(cr, x0 + cellW / 2.0 - 10, floorY);
            cairo_scale(cr, 1, -1);
            if (row != 3) cairo_translate(cr, 0, 25);  // a standing player's origin is 25 above the floor
            // Stepping by 7 modulo 23 gives the ten columns different items: 0, 7, 14, 21, 5, 12,
            // 19, 3, 10, 17.
            int item = (i * 7) % 23;
            if (row == 3) {
                cairo_translate(cr, 10, 80);
                visit(cr, *previewView(lib, i, item));
            } else {
                auto p = puppet(lib, i, item, row == 1 ? kSwungHigh : kStand);
                if (row == 2) p->scaleX = -1;
                visit(cr, *p);
            }
            // Undoes the y flip and the offsets before the caption, which is placed in page
            // coordinates and would otherwise be drawn upside down.
            cairo_restore(cr);
            caption(cr, "hero " + std::to_string(i) + " items " + std::to_string(item), x0, y0 + cellH - 30,
                    cellW, 11);
        }
    }
    std::string path = outDir + "/puppets.png";
    if (!page.writePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The extent of the standing puppet around its body origin, for drawing its collision outline.
bool puppetExtents(const Library& lib, const std::string& outDir, std::string& error) {
    std::string report = "Standing puppet extent around the body origin (x right, y up, pixels):\n";
    for (int hero = 0; hero < 10; ++hero) {
        Image canvas(400, 400);
        {
            // The body origin lands on canvas pixel (200, 300), leaving more room above it than
            // below. The inner scope ends the pen's life before the pixels are read.
            Pen cr(canvas);
            cairo_translate(cr, 200, 300);
            cairo_scale(cr, 1, -1);
            visit(cr, *puppet(lib, hero, hero * 2, kStand));
        }
        // Cairo requires a flush before a surface's memory is read directly, so that pending
        // drawing has reached it.
        cairo_surface_flush(canvas.surface());
        const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
        int stride = cairo_image_surface_get_stride(canvas.surface());
        // The limits start reversed so that the first covered pixel sets all four. If nothing was
        // drawn they stay that way, and the report shows x 200 .. -201.
        int minX = 400, maxX = -1, minY = 400, maxY = -1;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) {
                // Any non-zero alpha counts, so faint antialiased edges widen the extent.
                if (data[y * stride + x * 4 + 3] == 0) continue;  // ARGB32: alpha is the high byte
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // Converts canvas pixels back to offsets from the origin. Rows grow downwards, so maxY
        // gives the lower y bound: rows 240 to 325 become y -25 .. 60.
        report += "hero " + std::to_string(hero) + ": x " + std::to_string(minX - 200) + " .. " +
                  std::to_string(maxX - 200) + ", y " + std::to_string(300 - maxY) + " .. " +
                  std::to_string(300 - minY) + "\n";
    }
    std::string path = outDir + "/puppet_extents.txt";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    std::fputs(report.c_str(), file);
    std::fclose(file);
    return true;
}

}  // namespace

// Draws every section once, filling the library as it goes, and only then builds the pages that
// assemble pictures from that library. Atlas sections also get their own pages, one set for each
// language. The first failure stops the run with error set, and pages already written stay on
// disk.
bool writeContactSheets(const Inventory& inventory, const std::string& outDir, std::string& error) {
    // Missing parent directories are made too, and an existing directory is fine. A failure here
    // throws instead of being returned through error.
    fs::create_directories(outDir);
    Library lib;
    for (const auto& section : inventory.sections) {
        if (section.kind != SectionKind::Atlas) {
            std::vector<Frame> files;
            // Sections that are not atlases are drawn in English only and get no page of their
            // own; their images just feed the library.
            if (!drawSection(section, "en", files, error)) return false;
            for (auto& f : files) lib.images.emplace(f.name, std::move(f.image));
            continue;
        }
        for (const auto& lang : section.langs) {
            std::vector<Frame> frames;
            if (!drawSection(section, lang, frames, error)) return false;
            if (!atlasPages(section.atlasPath(lang), frames, outDir, error)) return false;
            // The images are moved out, so this must come after atlasPages has read them. A name
            // already in the library keeps its first image, so the language listed first wins
            // where names repeat.
            for (auto& f : frames) lib.images.emplace(f.name, std::move(f.image));
        }
    }
    for (const auto& d : inventory.directives) {
        // Digit strips come from directives, not sections, and are stored under their path. Other
        // kinds of directive are skipped.
        if (d.kind == "strip") lib.images.emplace(d.path, drawDigitStrip(d));
    }
    return puppetPage(lib, outDir, error) && puppetExtents(lib, outDir, error) &&
           writeMockups(lib, outDir, error);
}

}  // namespace artgen
