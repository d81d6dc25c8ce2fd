/*
 * Gives picture tests a clean engine and the means to judge what was drawn. The fixture points the
 * file search at the test pictures, collects log lines, and on the way out empties the pool and
 * the shared caches, so that nothing loaded by one test reaches the next. The free functions read
 * pixels from surfaces: colourNear() judges one colour, and matchesReference() a whole frame
 * against a stored picture.
 */
#pragma once

// Shared set-up of the picture and drawing tests: resources from tests/engine/data/pictures,
// captured log lines, fresh caches per test, and screenshots compared with references.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelBMFont.h"

namespace picture_test {

inline std::string picturesDir() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/pictures/";
}
inline std::string referenceDir() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/ref/";
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({picturesDir()});
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed;
        // TearDown() does so.
        engine::setLogSink([this](const std::string& line) { m_logs.push_back(line); });
    }
    // Clears the pool first, so that autoreleased nodes drop their hold on textures and frames,
    // then the caches, then the pool again for anything released into it meanwhile. The log sink
    // goes after that, so lines logged during the clean-up still have a living target.
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::BMFontConfiguration::purgeCache();
        engine::AutoreleasePool::getInstance()->clear();
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(m_savedRoots);
    }

    // Counts lines, not occurrences: a line with the text twice counts once, and an empty text
    // matches every line.
    int logsMentioning(const std::string& text) const {
        int n = 0;
        for (const std::string& line : m_logs) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> m_logs;

private:
    std::vector<std::string> m_savedRoots;
};

struct Rgba {
    int r, g, b, a;
};

// Expects four bytes a pixel in the order red, green, blue, alpha. Rows are pitch bytes apart,
// which may be more than width · 4. Bounds are not checked, so x and y must lie inside the
// surface.
inline Rgba pixelOf(SDL_Surface* surface, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is not compared, though the caller may pass one. With the default tolerance, 158 accepts
// 155 to 161.
inline ::testing::AssertionResult colourNear(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ") expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

// Compares the target with ref/<name>.png: every channel within `tolerance` levels, except
// at most `allowedOutliers` pixels (rasterisers may differ on an edge pixel). With
// BADMINTON_UPDATE_REFS set it writes the reference instead. A failing frame is saved next to
// the test's temporary files for a look.
inline ::testing::AssertionResult matchesReference(const engine::SdlRenderer& renderer,
                                                   const std::string& name, int tolerance = 4,
                                                   int allowedOutliers = 0) {
    std::string refPath = referenceDir() + name + ".png";
    // Being set is enough, whatever the value; the test then passes without comparing anything.
    if (std::getenv("BADMINTON_UPDATE_REFS")) {
        renderer.saveToPNG(refPath);
        return ::testing::AssertionSuccess();
    }
    SDL_Surface* actual = renderer.readPixels();
    SDL_Surface* loaded = IMG_Load(refPath.c_str());
    if (!actual || !loaded) {
        if (actual) SDL_FreeSurface(actual);
        if (loaded) SDL_FreeSurface(loaded);
        return ::testing::AssertionFailure() << "cannot read the frame or " << refPath;
    }
    // A PNG may load in another pixel layout, and pixelOf() reads only this one.
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // Sizes come first, as the loop below uses the actual size for both surfaces and would read
    // outside a smaller reference.
    if (expected->w != actual->w || expected->h != actual->h) {
        result = ::testing::AssertionFailure() << "size " << actual->w << "x" << actual->h << " differs from "
                                               << expected->w << "x" << expected->h;
    } else {
        int outliers = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < actual->h; ++y) {
            for (int x = 0; x < actual->w; ++x) {
                Rgba a = pixelOf(actual, x, y), e = pixelOf(expected, x, y);
                // Unlike colourNear(), this includes alpha. A pixel counts once, however many of
                // its channels are off.
                if (std::abs(a.r - e.r) > tolerance || std::abs(a.g - e.g) > tolerance ||
                    std::abs(a.b - e.b) > tolerance || std::abs(a.a - e.a) > tolerance) {
                    // Remembers the first differing pixel, scanning rows from the top, for the
                    // failure message.
                    if (outliers++ == 0) firstX = x, firstY = y;
                }
            }
        }
        if (outliers > allowedOutliers) {
            std::string saved = ::testing::TempDir() + name + "-actual.png";
            IMG_SavePNG(actual, saved.c_str());
            result = ::testing::AssertionFailure()
                     << outliers << " pixels differ from " << refPath << ", first at (" << firstX << ", "
                     << firstY << "); frame saved as " << saved;
        }
    }
    SDL_FreeSurface(actual);
    SDL_FreeSurface(expected);
    return result;
}

}  // namespace picture_test
