// The bitmap fonts carry every character of the texts they show, in both languages.
#include <gtest/gtest.h>

#include "ArtSupport.h"

using namespace art_test;

namespace {

// A font and the string keys looked up for it in both language tables.
struct FontCase {
    const char* path;
    std::vector<std::string> keys;  // the strings shown with this font
};

const FontCase kFonts[] = {
    {"readyFont/advicefont.fnt",
     {"PublishingServiceUnit", "GameCopyrightOwner", "ProductRecordNumber", "ApprovalNumber",
      "PublicationNumber", "HealthAdvice1", "HealthAdvice2"}},
    {"readyFont/readyfont.fnt", {"t_round"}},
    {"readyFont/rewardtipfont.fnt", {"GetAdTaskReward"}},
};

}  // namespace

TEST(BitmapFonts, PagesExistAndHoldEveryGlyph) {
    for (const auto& f : kFonts) {
        BitmapFont font = readFont(resDir() + "/" + f.path);
        ASSERT_TRUE(font.loaded) << f.path;
        // Keeps the slash, so "readyFont/readyfont.fnt" gives "readyFont/"; a path without one
        // gives an empty string, as npos + 1 is 0. The page file is named relative to the font's
        // folder.
        std::string dir = std::string(f.path).substr(0, std::string(f.path).rfind('/') + 1);
        // Glyph positions refer to a page of scaleW by scaleH, so a picture of another size would
        // shift them.
        EXPECT_EQ(pngSize(resDir() + "/" + dir + font.pageFile), std::make_pair(font.scaleW, font.scaleH))
            << f.path;
        EXPECT_TRUE(font.glyphsInsidePage) << f.path;
    }
}

TEST(BitmapFonts, CoverPrintableAsciiAndTheirTextsInBothLanguages) {
    auto en = readStrings(assetsDir() + "/strings/en_strings.xml");
    auto cn = readStrings(assetsDir() + "/strings/cn_strings.xml");
    for (const auto& f : kFonts) {
        BitmapFont font = readFont(resDir() + "/" + f.path);
        // 32 to 126 are the space to the tilde, required whether or not a text uses them.
        for (unsigned c = 32; c <= 126; ++c) EXPECT_TRUE(font.chars.count(c)) << f.path << " lacks " << c;
        for (const auto* table : {&en, &cn}) {
            for (const auto& key : f.keys) {
                auto it = table->find(key);
                // A key absent from one language is passed over, not failed.
                if (it == table->end()) continue;
                for (unsigned cp : codepoints(it->second)) {
                    // Control characters such as the line break (10) have no glyph to look for.
                    if (cp < 32) continue;
                    EXPECT_TRUE(font.chars.count(cp))
                        << f.path << " lacks U+" << std::hex << cp << " of " << key;
                }
            }
        }
    }
}
