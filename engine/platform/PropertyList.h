#pragma once

#include <string>

#include "engine/platform/StringFormats.h"

namespace engine {

class Ref;

// Reads an XML property list (as text) into engine objects: dict → Dictionary, array → Array,
// string/date/data → String, integer → Integer, real → Float, true/false → Bool.
// Returns the autoreleased root, or null (with `error` set) for malformed text.
Ref* parsePropertyList(const std::string& xml, std::string* error = nullptr);

// Writes a Dictionary/Array tree back as an XML property list.
std::string writePropertyList(const Ref* root);

}  // namespace engine
