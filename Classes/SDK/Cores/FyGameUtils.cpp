#include "FyGameUtils.h"

#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace FyGameUtils {

std::string int2string(int value) {
    return std::to_string(value);
}

std::string numberSplit(int value, int group, const std::string& separator) {
    std::string text = std::to_string(value);
    if (group <= 0) return text;
    for (long p = static_cast<long>(text.size()) - group; p > 0; p -= group) {
        text.insert(static_cast<size_t>(p), separator);
    }
    return text;
}

namespace {

// A path in the writable directory, or empty for a name that would leave it.
std::string writablePathFor(const std::string& name) {
    if (name.empty() || !engine::FileUtils::isSafeResourceName(name)) {
        engine::log("FyGameUtils: refused file name \"%s\"", name.c_str());
        return {};
    }
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        size_t n = std::fwrite(bytes.data() + written, 1, bytes.size() - written, file);
        if (n == 0) break;
        written += n;
    }
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written == bytes.size() && flushed && closed;
}

}  // namespace

bool copyFile(const std::string& name) {
    return copyFile(name, name);
}

bool copyFile(const std::string& source, const std::string& target) {
    const std::string targetPath = writablePathFor(target);
    if (targetPath.empty()) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string sourcePath = files->fullPathForFilename(source);
    engine::log("copyFile: from %s to %s", sourcePath.c_str(), targetPath.c_str());
    const std::vector<uint8_t> bytes = files->getFileData(source);
    if (bytes.empty()) return false;

    const std::string temporaryPath = targetPath + ".part";
    if (!writeWhole(temporaryPath, bytes)) {
        engine::log("copyFile: cannot write %s", temporaryPath.c_str());
        std::remove(temporaryPath.c_str());
        return false;
    }
    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        engine::log("copyFile: cannot rename %s to %s", temporaryPath.c_str(), targetPath.c_str());
        std::remove(temporaryPath.c_str());
        return false;
    }
    return true;
}

bool isFileExist(const std::string& name) {
    if (name.empty()) return false;
    const std::string path = writablePathFor(name);
    if (path.empty()) return false;
    engine::log("%s", path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    return size > 0;
}

void deleteFile(const std::string& name) {
    if (!isFileExist(name)) return;
    std::remove(writablePathFor(name).c_str());
}

}  // namespace FyGameUtils
