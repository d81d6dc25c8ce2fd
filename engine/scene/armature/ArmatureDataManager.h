#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/scene/armature/ArmatureData.h"

namespace engine {

// Armature exports by armature name. An export ("*.ExportJson", the format artgen documents
// in ARMATURE_FORMAT.md) names its armature, bones, movements and the sprite-frame lists its
// bones show; adding it loads those lists into the frame cache. A file that cannot be read or
// is not in that format is logged and adds nothing.
class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Loads the export and the frame lists it names (relative to its folder).
    bool addArmatureFileInfo(const std::string& configFile);
    // Loads the frame list `plist` with the picture `image` first, then the export.
    bool addArmatureFileInfo(const std::string& image, const std::string& plist,
                             const std::string& configFile);
    // Adds an export from its text; `folder` is where its frame lists are found ("" for none).
    bool addArmatureFromJson(const std::string& json, const std::string& folder, const std::string& source);
    void removeArmatureFileInfo(const std::string& configFile);

    // Null when no export defined that armature.
    const ArmatureData* getArmatureData(const std::string& name) const;

    // The "format" an export must carry (the program's exporter names it); until it is set,
    // every export is refused. A setting of the program: it outlives the manager.
    static void setFormatTag(const std::string& tag);
    static const std::string& getFormatTag();

private:
    ArmatureDataManager() = default;

    std::map<std::string, ArmatureData> m_armatures;
    // Which armatures each export added, so that removing it drops them.
    std::map<std::string, std::set<std::string>> m_byFile;
};

}  // namespace engine
