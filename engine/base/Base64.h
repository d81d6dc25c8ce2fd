#pragma once

#include <string>

namespace engine {

// Standard base64 (RFC 4648, with padding), for binary files kept inside text files.
std::string base64Encode(const std::string& bytes);
// False for text that is not base64.
bool base64Decode(const std::string& text, std::string* bytes);

}  // namespace engine
