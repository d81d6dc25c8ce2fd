// Property lists: any text parses or is refused, and what parses writes back to a list that
// reads as the same tree.

#include "FuzzSupport.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

namespace {

// Turns a tree into text, depth first, so that two separate trees can be compared as strings. Each
// scalar carries a mark of its type: the string "1" gives s'1' and the integer 1 gives i1, so a
// value that changes type on the way shows up. An array of both gives [s'1',i1,]. A null or an
// object of another type gives "?".
std::string describe(const engine::Ref* object) {
    if (auto* d = dynamic_cast<const engine::Dictionary*>(object)) {
        std::string out = "{";
        for (const auto& [key, value] : d->data()) out += key + "=" + describe(value) + ";";
        return out + "}";
    }
    if (auto* a = dynamic_cast<const engine::Array*>(object)) {
        std::string out = "[";
        for (const engine::Ref* value : *a) out += describe(value) + ",";
        return out + "]";
    }
    if (auto* s = dynamic_cast<const engine::String*>(object)) return "s'" + s->getString() + "'";
    if (auto* i = dynamic_cast<const engine::Integer*>(object)) return "i" + std::to_string(i->getValue());
    // std::to_string prints six decimals, so 0.5 reads f0.500000 and floats are compared to that
    // precision.
    if (auto* f = dynamic_cast<const engine::Float*>(object)) return "f" + std::to_string(f->getValue());
    if (auto* b = dynamic_cast<const engine::Bool*>(object)) return b->getValue() ? "true" : "false";
    return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::Ref* root = engine::parsePropertyList(fuzz::text(data, size));
    fuzz::counted(root != nullptr);
    if (root) {
        std::string error;
        // Only this second parse asks for the error text: refusing the input is a normal outcome,
        // refusing the writer's own output is not.
        engine::Ref* again = engine::parsePropertyList(engine::writePropertyList(root), &error);
        if (!again) {
            std::fprintf(stderr, "a written list does not read back: %s\n", error.c_str());
            std::abort();
        }
        if (describe(again) != describe(root)) {
            std::fprintf(stderr, "a written list reads back different:\n%s\n%s\n", describe(root).c_str(),
                         describe(again).c_str());
            std::abort();
        }
    }
    // Neither tree is retained here, so the pool is cleared only after the last describe has read
    // them.
    fuzz::drainAutoreleased();
    return 0;
}
