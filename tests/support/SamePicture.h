/*
 * Loads both pictures, brings them to one pixel layout and counts the pixels that differ, so the
 * result depends on decoded colours and not on how either PNG was encoded.
 */
#pragma once

// Compares a drawn frame with its reference picture, both PNG files.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace testsupport {

// Every channel within `tolerance`, except at most `outliers` pixels (an edge pixel of a text
// may round differently).
inline ::testing::AssertionResult samePicture(const std::string& actualPath, const std::string& expectedPath,
                                              int tolerance, int outliers) {
    SDL_Surface* a = IMG_Load(actualPath.c_str());
    SDL_Surface* e = IMG_Load(expectedPath.c_str());
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!a || !e) {
        result = ::testing::AssertionFailure() << "cannot read " << actualPath << " or " << expectedPath;
    } else {
        // In RGBA32 each pixel is four bytes in the order R, G, B, A on any byte order, which lets
        // the loop compare channels by byte offset.
        SDL_Surface* ac = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* ec = SDL_ConvertSurfaceFormat(e, SDL_PIXELFORMAT_RGBA32, 0);
        // The loop walks both surfaces with the first one's width and height, so unequal sizes
        // must stop here.
        if (ac->w != ec->w || ac->h != ec->h) {
            result = ::testing::AssertionFailure() << "size differs";
        } else {
            int differing = 0;
            for (int y = 0; y < ac->h; ++y) {
                // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
                const uint8_t* pa = static_cast<const uint8_t*>(ac->pixels) + y * ac->pitch;
                const uint8_t* pe = static_cast<const uint8_t*>(ec->pixels) + y * ec->pitch;
                for (int x = 0; x < ac->w * 4; x += 4) {
                    for (int c = 0; c < 4; ++c) {
                        if (std::abs(pa[x + c] - pe[x + c]) > tolerance) {
                            ++differing;
                            // Counts a pixel once: with tolerance 2, red off by 3 and blue by 5
                            // add one, not two.
                            break;
                        }
                    }
                }
            }
            if (differing > outliers)
                result = ::testing::AssertionFailure() << differing << " pixels differ from " << expectedPath
                                                       << "; the frame is " << actualPath;
        }
        SDL_FreeSurface(ac);
        SDL_FreeSurface(ec);
    }
    if (a) SDL_FreeSurface(a);
    if (e) SDL_FreeSurface(e);
    return result;
}

}  // namespace testsupport
