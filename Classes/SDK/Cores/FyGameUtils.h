#pragma once

#include <string>

// Helpers shared by the screens. Files here are names inside the writable directory;
// sources of copies are packaged resources.
namespace FyGameUtils {

// Decimal text of value.
std::string int2string(int value);
// Decimal text with `separator` every `group` digits from the right; the sign counts as a digit.
std::string numberSplit(int value, int group, const std::string& separator);

// Copies the packaged resource `source` to the writable directory as `target`. The bytes go
// to a temporary file that is renamed into place, so a failed copy never leaves a
// half-written target; an empty or missing source writes nothing. False when nothing was
// copied.
bool copyFile(const std::string& name);
bool copyFile(const std::string& source, const std::string& target);
// True when the file can be opened and is not empty.
bool isFileExist(const std::string& name);
// Removes the file when isFileExist says it is there.
void deleteFile(const std::string& name);

}  // namespace FyGameUtils
