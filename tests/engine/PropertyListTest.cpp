/*
 * Checks that property list XML is parsed into the right tree of values, that bad input is refused
 * with a reason, and that a written tree reads back the same. Round trips compare trees through
 * describe(), which turns each one into text that shows both type and value, so the exact XML
 * layout does not matter. Parsed and created objects sit in the autorelease pool, which the
 * fixture clears after each test. The last tests cover the string forms of points, sizes and
 * rects, which a property list holds as plain strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/StringFormats.h"

using engine::Array;
using engine::Dictionary;
using engine::Ref;

namespace {

// The path is built from a directory set at compile time. A file that cannot be opened gives an
// empty string, not an error.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/plist/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// A canonical text of a tree, so two trees compare as strings.
std::string describe(const Ref* object) {
    // Each kind gets its own mark, so the integer 7 becomes "i7", the float 7 becomes "f7" and the
    // string 7 becomes "s'7'". A value that comes back with another type therefore makes the texts
    // differ.
    if (auto* d = dynamic_cast<const Dictionary*>(object)) {
        std::string out = "{";
        for (const auto& [key, value] : d->data()) out += key + "=" + describe(value) + ";";
        return out + "}";
    }
    if (auto* a = dynamic_cast<const Array*>(object)) {
        std::string out = "[";
        for (const Ref* value : *a) out += describe(value) + ",";
        return out + "]";
    }
    if (auto* s = dynamic_cast<const engine::String*>(object)) return "s'" + s->getString() + "'";
    if (auto* i = dynamic_cast<const engine::Integer*>(object)) return "i" + std::to_string(i->getValue());
    if (auto* f = dynamic_cast<const engine::Float*>(object)) {
        std::ostringstream out;
        // Nine significant digits are enough to tell any two different 32-bit floats apart; the
        // default of six would let a small loss in a round trip go unnoticed.
        out.precision(9);
        out << "f" << f->getValue();
        return out.str();
    }
    if (auto* b = dynamic_cast<const engine::Bool*>(object)) return b->getValue() ? "true" : "false";
    // A "?" marks an object of a class not handled above, which keeps it distinct from a null
    // pointer.
    return object ? "?" : "null";
}

// Parsed trees are autoreleased; drain them so each test leaves nothing behind.
class PropertyListTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
};

TEST_F(PropertyListTest, ReadsEveryValueKindNested) {
    // Starts with a marker text so that the check for an empty error proves that a successful
    // parse clears it.
    std::string error = "unset";
    auto* root = dynamic_cast<Dictionary*>(engine::parsePropertyList(readFixture("nested.plist"), &error));
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(error, "");

    EXPECT_EQ(root->valueForKey("name")->getString(), "court & net");
    auto* count = dynamic_cast<engine::Integer*>(root->objectForKey("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getValue(), -42);
    auto* ratio = dynamic_cast<engine::Float*>(root->objectForKey("ratio"));
    ASSERT_NE(ratio, nullptr);
    EXPECT_FLOAT_EQ(ratio->getValue(), 32.5f);
    EXPECT_EQ(describe(root->objectForKey("enabled")), "true");
    EXPECT_EQ(describe(root->objectForKey("hidden")), "false");
    EXPECT_EQ(root->valueForKey("created")->getString(), "2024-05-01T10:00:00Z");
    EXPECT_EQ(root->valueForKey("blob")->getString(), "AAECAwQ=");
    // A lone space must survive as content and stay distinct from the empty string checked next.
    EXPECT_EQ(root->valueForKey("blank")->getString(), " ");
    EXPECT_EQ(root->valueForKey("empty")->getString(), "");

    Dictionary* ball = root->dictionaryForKey("frames")->dictionaryForKey("ball.png");
    ASSERT_NE(ball, nullptr);
    // The tree holds the rect as a string; only this call turns it into x 2, y 4, width 32 and
    // height 16.
    EXPECT_EQ(engine::rectFromString(ball->valueForKey("frame")->getString()), engine::Rect(2, 4, 32, 16));

    // describe() puts a comma after every element, hence the trailing ones: the list holds an
    // array of two strings, an empty array and the integer 7.
    EXPECT_EQ(describe(root->arrayForKey("polygons")), "[[s'{0,0}',s'{10.5,-3}',],[],i7,]");
}

TEST_F(PropertyListTest, MalformedTextGivesNullAndSaysWhy) {
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"truncated file", readFixture("truncated.plist")},
        {"not XML", "hello"},
        {"empty text", ""},
        {"root is not plist", "<?xml version=\"1.0\"?><dict><key>a</key><string>b</string></dict>"},
        {"empty plist", plist("")},
        {"unknown element", plist("<dict><key>a</key><thing/></dict>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>b</string></dict>")},
        {"bad integer", plist("<array><integer>12abc</integer></array>")},
        {"empty integer", plist("<array><integer/></array>")},
        {"integer out of range", plist("<array><integer>99999999999</integer></array>")},
        {"bad real", plist("<array><real>1.5.2</real></array>")},
        {"error deep inside", plist("<dict><key>a</key><array><dict><key>b</key><integer>x</integer></dict>"
                                    "</array></dict>")},
    };
    // Even an error deep inside must give null rather than a partial tree. The out of range case,
    // 99999999999, is well formed but exceeds 2147483647, the largest 32-bit integer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that a message left by one case cannot satisfy the check of
        // the next.
        std::string error;
        EXPECT_EQ(engine::parsePropertyList(c.xml, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PropertyListTest, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    std::string body;
    // Every opened array is closed again, so the depth alone is the reason to refuse this text.
    for (int i = 0; i < 100000; ++i) body += "<array>";
    for (int i = 0; i < 100000; ++i) body += "</array>";
    std::string error;
    EXPECT_EQ(engine::parsePropertyList(plist(body), &error), nullptr);
    // Looking for "deep" tells the nesting limit apart from a refusal for some other reason.
    EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

TEST_F(PropertyListTest, NumbersToleratePaddingAndSigns) {
    // The second integer is the lowest 32-bit value, so reading its digits as a positive number
    // first would overflow. The real -5e-1 must come back as -0.5.
    Ref* root = engine::parsePropertyList(
        plist("<array><integer> +12 </integer><integer>\n-2147483648\n</integer><real>-5e-1</real>"
              "<real> 7 </real></array>"));
    EXPECT_EQ(describe(root), "[i12,i-2147483648,f-0.5,f7,]");
}

TEST_F(PropertyListTest, WrittenListsReadBackTheSame) {
    Ref* original = engine::parsePropertyList(readFixture("nested.plist"));
    ASSERT_NE(original, nullptr);
    // The trees are compared after a second parse, not the XML texts, so the writer is free to lay
    // out its output differently from the fixture.
    std::string written = engine::writePropertyList(original);
    std::string error;
    Ref* again = engine::parsePropertyList(written, &error);
    ASSERT_NE(again, nullptr) << error << "\n" << written;
    EXPECT_EQ(describe(again), describe(original));
}

TEST_F(PropertyListTest, WritingKeepsSpecialTextAndExactFloats) {
    Dictionary* root = Dictionary::create();
    // Markup characters, both kinds of quote and a line feed go into the text, and the key carries
    // some of them too, since keys need escaping just as values do.
    root->setObject(engine::String::create("<&>\"' \n tail"), "a<b>&\"c\"");
    // 0.1 has no exact binary form and the next value is the lowest finite float, so writing too
    // few digits would change the first and could push the second out of range.
    root->setObject(engine::Float::create(0.1f), "tenth");
    root->setObject(engine::Float::create(-3.4028235e38f), "lowest");
    Array* list = Array::create();
    list->addObject(engine::Integer::create(-7));
    list->addObject(engine::Bool::create(false));
    root->setObject(list, "list");

    Ref* again = engine::parsePropertyList(engine::writePropertyList(root));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(describe(again), describe(root));
    auto* tenth = dynamic_cast<engine::Float*>(static_cast<Dictionary*>(again)->objectForKey("tenth"));
    ASSERT_NE(tenth, nullptr);
    // Compared exactly, not within a tolerance, because the written digits must lead back to the
    // very same float.
    EXPECT_EQ(tenth->getValue(), 0.1f);
}

// XML readers turn a raw carriage return (alone or before a line feed) into a line feed, so
// the writer must escape it for text and keys to come back as they were.
TEST_F(PropertyListTest, CarriageReturnsInTextAndKeysReadBackUnchanged) {
    Dictionary* root = Dictionary::create();
    for (const char* text : {"a\rb", "a\r\nb", "\r", "end\r", "\r\r\n\n"}) {
        // The prefix puts a carriage return into every key, including the first, and the appended
        // text keeps the five keys distinct.
        root->setObject(engine::String::create(text), std::string("key\r") + text);
    }
    std::string written = engine::writePropertyList(root);
    EXPECT_EQ(written.find('\r'), std::string::npos) << "a raw carriage return was written";
    Ref* again = engine::parsePropertyList(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(describe(again), describe(root));
}

TEST(StringFormats, ReadsPointsSizesAndRects) {
    EXPECT_EQ(engine::pointFromString("{0.5,0.25}"), engine::Vec2(0.5f, 0.25f));
    // Blanks are allowed around the braces and the numbers, and exponents are read: 4.5e1 is 45.
    EXPECT_EQ(engine::pointFromString(" { -3 , 4.5e1 } "), engine::Vec2(-3.0f, 45.0f));
    EXPECT_EQ(engine::sizeFromString("{32,16}"), engine::Size(32, 16));
    EXPECT_EQ(engine::rectFromString("{{0,0},{32,32}}"), engine::Rect(0, 0, 32, 32));
    EXPECT_EQ(engine::rectFromString("{ {1.5, -2}, {3, 4} }"), engine::Rect(1.5f, -2, 3, 4));
    // Starts as false so that the true below can only come from the call; the malformed cases
    // start from true for the same reason.
    bool ok = false;
    engine::rectFromString("{{1,2},{3,4}}", &ok);
    EXPECT_TRUE(ok);
}

TEST(StringFormats, MalformedTextGivesZero) {
    // The cases cover missing numbers, missing braces, text after the end, a wrong separator,
    // words in place of numbers, "nan", and a rect given where a point is expected.
    for (const char* text :
         {"", "{}", "{1}", "{1,}", "{1,2", "1,2", "{1,2}x", "{a,b}", "{1;2}", "{nan,1}", "{{1,2},{3,4}}"}) {
        SCOPED_TRACE(text);
        bool ok = true;
        EXPECT_EQ(engine::pointFromString(text, &ok), engine::Vec2());
        EXPECT_FALSE(ok);
    }
    // A rect is refused as a whole: "{{1,2},{3}}" gives the zero rect although its first pair is
    // good. A missing comma between the pairs and a stray one after the end are refused too.
    for (const char* text : {"{1,2}", "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}", "{{1,2},{3,4}},"}) {
        SCOPED_TRACE(text);
        bool ok = true;
        EXPECT_EQ(engine::rectFromString(text, &ok), engine::Rect());
        EXPECT_FALSE(ok);
    }
}

}  // namespace
