/*
 * Turns property-list text into a tree of engine objects and back. parsePropertyList() lets
 * pugixml build a document, checks that its root is a plist and gives the first element inside to
 * a Reader, whose read() recurses through dictionaries and arrays. One failure anywhere returns
 * null through the whole recursion, so a caller gets a complete tree or none. writePropertyList()
 * goes the other way: writeValue() fills a new document from the objects, which is saved as text
 * and has its carriage returns escaped last.
 */
#include "engine/platform/PropertyList.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace engine {

namespace {

// Deeper nesting than any real file; it keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 200;

// " 12\n" has its first kept character at 1 and its last at 2, so substr(1, 2) gives "12". Text of
// nothing but spaces gives an empty string, which both number readers reject.
std::string trimmed(const char* text) {
    std::string value(text);
    const char* spaces = " \t\r\n";
    size_t first = value.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    size_t last = value.find_last_not_of(spaces);
    return value.substr(first, last - first + 1);
}

// Holds the error of one parse. Use a new Reader for each document, since the message is never
// cleared.
class Reader {
public:
    Ref* read(pugi::xml_node node, int depth) {
        // The value inside the plist has depth 0 and each container adds one, so depth 200 is
        // still read and 201 fails.
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return readDictionary(node, depth);
        if (std::strcmp(name, "array") == 0) return readArray(node, depth);
        // A date is kept as its text, so writing the tree back produces a string element in its
        // place.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            return String::create(node.text().get());
        }
        if (std::strcmp(name, "data") == 0) return readData(node);
        if (std::strcmp(name, "integer") == 0) return readInteger(node);
        if (std::strcmp(name, "real") == 0) return readReal(node);
        if (std::strcmp(name, "true") == 0) return Bool::create(true);
        if (std::strcmp(name, "false") == 0) return Bool::create(false);
        return fail(std::string("unknown element <") + name + ">");
    }

    Ref* fail(const std::string& message) {
        // The first message wins, so the cause nearest the bad element is kept. The null result
        // lets callers write `return fail(...)`.
        if (m_error.empty()) m_error = message;
        return nullptr;
    }
    const std::string& error() const { return m_error; }

private:
    // Expects key and value elements in turn. Each pass of the loop consumes one pair, and a
    // failure in any value abandons the whole dictionary.
    Ref* readDictionary(pugi::xml_node node, int depth) {
        Dictionary* dictionary = Dictionary::create();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Comments and stray text between the elements are not entries.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                return fail(std::string("<") + child.name() + "> where a <key> belongs in <dict>");
            }
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) return fail(std::string("key '") + child.text().get() + "' has no value");
            Ref* object = read(value, depth + 1);
            // No fail() here: read() has already recorded the reason.
            if (!object) return nullptr;
            dictionary->setObject(object, child.text().get());
            // Moves on to the value so that the loop's next_sibling() steps past it. For key,
            // integer, key, string the second pass then starts at the second key; without this the
            // integer would be taken for a misplaced key.
            child = value;
        }
        return dictionary;
    }

    Ref* readArray(pugi::xml_node node, int depth) {
        Array* array = Array::create();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Ref* object = read(child, depth + 1);
            if (!object) return nullptr;
            array->addObject(object);
        }
        return array;
    }

    // Base64 text, kept as written without its line breaks.
    Ref* readData(pugi::xml_node node) {
        std::string text;
        for (const char* c = node.text().get(); *c; ++c) {
            if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') text.push_back(*c);
        }
        return String::create(text);
    }

    Ref* readInteger(pugi::xml_node node) {
        std::string text = trimmed(node.text().get());
        const char* begin = text.c_str();
        // from_chars() does not accept a leading plus, so "+5" is parsed from the 5.
        if (*begin == '+') ++begin;
        long long value = 0;
        auto [end, status] = std::from_chars(begin, text.c_str() + text.size(), value);
        // The end check refuses trailing characters: "12a" stops at the "a" and is an error, not
        // 12.
        if (status != std::errc() || end != text.c_str() + text.size() || begin == end) {
            return fail("bad integer '" + text + "'");
        }
        // Integer holds an int, so the number is parsed wide and then checked: 3000000000 fits a
        // long long but exceeds INT_MAX, 2147483647. A number too big even for long long is
        // reported above as a bad integer.
        if (value < INT_MIN || value > INT_MAX) return fail("integer out of range '" + text + "'");
        return Integer::create(static_cast<int>(value));
    }

    Ref* readReal(pugi::xml_node node) {
        std::string text = trimmed(node.text().get());
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // Empty text needs its own test: strtod() consumes nothing there, so `end` already equals
        // the end of the text.
        if (text.empty() || end != text.c_str() + text.size()) return fail("bad real '" + text + "'");
        return Float::create(static_cast<float>(value));
    }

    std::string m_error;
};

// to_chars() without a precision gives the shortest text that reads back as the same float, so
// 0.1f is written as "0.1", whatever the locale. It adds no terminating NUL, hence the string
// built from both ends.
std::string formatReal(float value) {
    char buffer[32];
    auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (status != std::errc()) return "0";
    return std::string(buffer, end);
}

// Appends the value's element; false (nothing appended) for an object no property list can hold.
bool writeValue(pugi::xml_node parent, const Ref* object, bool* skipped) {
    if (auto* dictionary = dynamic_cast<const Dictionary*>(object)) {
        pugi::xml_node node = parent.append_child("dict");
        for (const auto& [key, value] : dictionary->data()) {
            pugi::xml_node keyNode = node.append_child("key");
            keyNode.text().set(key.c_str());
            // The key is appended before it is known whether its value can be written. Taking it
            // out again keeps keys and values paired, as readDictionary() demands.
            if (!writeValue(node, value, skipped)) node.remove_child(keyNode);
        }
        return true;
    }
    if (auto* array = dynamic_cast<const Array*>(object)) {
        pugi::xml_node node = parent.append_child("array");
        // An element that cannot be written is left out, so the ones after it move up by one
        // index.
        for (const Ref* value : *array) writeValue(node, value, skipped);
        return true;
    }
    if (auto* text = dynamic_cast<const String*>(object)) {
        parent.append_child("string").text().set(text->getCString());
        return true;
    }
    if (auto* integer = dynamic_cast<const Integer*>(object)) {
        parent.append_child("integer").text().set(integer->getValue());
        return true;
    }
    if (auto* real = dynamic_cast<const Float*>(object)) {
        parent.append_child("real").text().set(formatReal(real->getValue()).c_str());
        return true;
    }
    if (auto* boolean = dynamic_cast<const Bool*>(object)) {
        parent.append_child(boolean->getValue() ? "true" : "false");
        return true;
    }
    *skipped = true;
    // Null pointers end up here too, because every dynamic_cast above gives null for them. The
    // flag is only ever set, so it reports a skip at any depth although the containers around it
    // return true.
    return false;
}

// A reader turns a raw carriage return into a line feed; written as a character reference it
// reads back as itself. The layout uses line feeds only, so every one is part of a text or key.
std::string escapedCarriageReturns(const std::string& xml) {
    // Works on the finished text because a reference placed in a node would have its ampersand
    // escaped on saving. "a\rb" comes out as "a&#13;b".
    std::string out;
    out.reserve(xml.size());
    for (char c : xml) {
        if (c == '\r') {
            out += "&#13;";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

Ref* parsePropertyList(const std::string& xml, std::string* error) {
    pugi::xml_document document;
    // Keep a string that is all spaces: it is a value, not layout.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    Reader reader;
    Ref* root = nullptr;
    if (!parsed) {
        reader.fail(std::string("malformed XML at offset ") + std::to_string(parsed.offset) + ": " +
                    parsed.description());
    } else if (std::strcmp(document.document_element().name(), "plist") != 0) {
        reader.fail(std::string("root element is <") + document.document_element().name() + ">, not <plist>");
    } else if (pugi::xml_node value = document.document_element().find_child(
                   [](pugi::xml_node n) { return n.type() == pugi::node_element; });
               !value) {
        reader.fail("empty <plist>");
    } else {
        root = reader.read(value, 0);
    }
    // A successful parse clears the caller's string, so an old message does not linger.
    if (error) *error = root ? std::string() : reader.error();
    return root;
}

std::string writePropertyList(const Ref* root) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node doctype = document.append_child(pugi::node_doctype);
    doctype.set_value(
        "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    bool skipped = false;
    // A null root writes an empty plist without a log line; parsePropertyList() refuses such a
    // text as empty.
    if (root) writeValue(plist, root, &skipped);
    // One line covers the whole tree, however many values were skipped.
    if (skipped) log("PropertyList: skipped a value that is not a property-list type");
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return escapedCarriageReturns(out.str());
}

}  // namespace engine
