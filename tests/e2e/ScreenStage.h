// A headless program start for composing screens: its own data folder, the generated resources,
// the atlases of a loader, a quiet host and silent audio, a harness at one design size and language.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "NodeBoxes.h"
#include "engine/base/Geometry.h"
#include "engine/testing/Harness.h"

namespace engine {
class Scene;
}

namespace screens {

class ScreenStage {
public:
    // Which loader's atlases the screen draws from.
    enum class Atlases { Menus, Match };

    ScreenStage(const engine::Size& designSize, bool chinese, Atlases atlases);
    ~ScreenStage();
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    engine::testing::Harness& harness() { return *m_harness; }
    const engine::Size& designSize() const { return m_designSize; }
    bool chinese() const { return m_chinese; }
    // Runs `scene` as the first scene and lets it settle for one frame.
    void run(engine::Scene* scene);
    // Names of the pictures of the loaded atlases.
    const PictureNames& pictureNames() const { return m_names; }
    // Lines the engine and the game logged since the start.
    const std::vector<std::string>& log() const { return m_log; }

private:
    engine::Size m_designSize;
    bool m_chinese;
    std::string m_root;
    std::vector<std::string> m_log;
    PictureNames m_names;
    std::unique_ptr<engine::testing::Harness> m_harness;
};

}  // namespace screens
