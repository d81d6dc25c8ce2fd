#pragma once

#include <string>
#include <vector>

#include "FyLoadingType.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelTTF;
class ProgressTimer;
class Scene;
}  // namespace engine

// The resource loader: preloads the sounds (after launch) and the sprite atlases the next
// screen needs, one step every 0.05 s with a filling bar, then opens that screen.
class FyLoadresScene : public engine::Layer {
public:
    enum Phase { PhaseSounds = 0, PhaseClearing = 1, PhaseAtlases = 2 };

    static engine::Scene* createScene(int loadingType);
    static FyLoadresScene* create(int loadingType);

    bool initWithType(int loadingType);

    int getLoadingType() const { return m_nLoadingType; }
    int getPhase() const { return m_nPhase; }
    int getStepsDone() const { return m_nStepsDone; }
    int getTotalSteps() const { return m_nTotalSteps; }
    const std::vector<std::string>& getAtlases() const { return m_atlases; }
    engine::LabelTTF* getPercentLabel() const { return m_pPercentLabel; }
    engine::ProgressTimer* getProgressBar() const { return m_pProgressBar; }

    // The atlases (base names) a loader of this kind loads, in order; for a match it also notes
    // whose skill animations they are (FyPublicData's playerSkillAnim and aiSkillAnim).
    static std::vector<std::string> atlasesFor(int loadingType);
    // The same lists for given heroes, in the current language, touching no stored data: the
    // one list of each that everything preloading a screen's atlases reads.
    static std::vector<std::string> matchAtlases(int playerHero, int aiHero);
    static std::vector<std::string> menuAtlases();
    // Every sound the game plays, in the order the loader preloads them.
    static const std::vector<std::string>& backgroundMusic();
    static const std::vector<std::string>& soundEffects();

    const char* typeName() const override { return "FyLoadresScene"; }

    static constexpr float kStepInterval = 0.05f;
    static constexpr float kOpenDelay = 0.1f;

private:
    FyLoadresScene() = default;

    void addBackground();
    void addProgress();
    void addTip();
    void fillAtlasList();
    void loadStep(float dt);
    void preloadSounds();
    void showProgress();
    void finish();
    void openNextScene(float dt);

    int m_nLoadingType = FyLoadingMainMenu;
    int m_nPhase = PhaseSounds;
    int m_nStepsDone = 0;
    int m_nTotalSteps = 0;
    size_t m_nNextAtlas = 0;
    std::vector<std::string> m_atlases;
    engine::LabelTTF* m_pPercentLabel = nullptr;
    engine::ProgressTimer* m_pProgressBar = nullptr;
};
