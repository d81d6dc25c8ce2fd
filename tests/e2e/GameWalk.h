#pragma once

// The walk through the whole game as a player makes it, on the real program's scenes: one run of
// the program (ProgramRun) launched by the game's own delegate on a data folder, and the walk's
// steps, each tapping the real buttons and waiting in frames of the deterministic harness. No
// test framework here: the e2e tests check what a step reports, the benchmarks time the steps.
// With BADMINTON_WALK_SCREENS set, every screen along the way is saved there as a PNG.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "data/FyPublicData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGamePauseLayer.h"
#include "match/FyGameResultLayer.h"
#include "match/FyGameScene.h"
#include "match/FyMaskLayer.h"
#include "match/FyRateLayer.h"
#include "match/FyUnlockLayer.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyExitLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyPropsDescLayer.h"
#include "menus/FyRoleLayer.h"
#include "shell/AdsManager.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopHost.h"
#include "shell/FyAppIdentity.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"
#include "shell/FyStartLayer.h"

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with the object.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/badminton-e2e-XXXXXX";
        m_path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// One start of the program on `dataDir`, as main() does it: the game's names, the generated
// resources, the desktop host, the language, a window of `window` pixels, and the game's own
// delegate. Its end is the program's end: the delegate releases the game's singletons, what
// changed is saved, the audio device closes. The log is captured for the run.
class ProgramRun {
public:
    ProgramRun(const std::string& dataDir, bool chinese, const engine::Size& window) {
        FyAppIdentity::applyToEngine();
        // What a new process starts with: the tutorial's power step not shown yet.
        FyGameScene::s_tutorialPowerShown = 0;
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(dataDir + "/");
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        AdsManager::setHost(std::make_unique<DesktopHost>());
        m_harness = std::make_unique<engine::testing::Harness>(window);
        // The window's size in pixels; the delegate picks the design size from it.
        engine::Director::getInstance()->setFrameSize(window);
        m_delegate = std::make_unique<AppDelegate>();
    }

    ~ProgramRun() {
        m_harness.reset();
        m_delegate.reset();
        engine::UserDefault::saveIfChanged();
        AdsManager::releaseInstance();
        AdsManager::setHost(nullptr);
        engine::AudioEngine::end();
        // The caches die with the process; a next run in this process starts cold too.
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::BMFontConfiguration::purgeCache();
        engine::UserDefault::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        engine::clearLanguageOverride();
        engine::setLogSink({});
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool launch() { return m_delegate->applicationDidFinishLaunching(); }

    engine::testing::Harness& harness() { return *m_harness; }
    const std::vector<std::string>& log() const { return m_log; }
    bool logged(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> m_log;
    std::unique_ptr<engine::testing::Harness> m_harness;
    std::unique_ptr<AppDelegate> m_delegate;
};

// The lines of a log that tell of a picture or file the game asked for and did not get.
inline std::vector<std::string> missingResourceLines(const std::vector<std::string>& log, size_t from = 0) {
    std::vector<std::string> missing;
    for (size_t i = from; i < log.size(); ++i) {
        if (log[i].find("Resource not found") != std::string::npos ||
            log[i].find("Sprite frame not found") != std::string::npos)
            missing.push_back(log[i]);
    }
    return missing;
}

// The walk's steps on one program run. Each step returns false and says why (error()) when the
// game does not answer as a player expects; screens() lists the screens seen, with the missing
// resources each one logged.
class GameWalk {
public:
    struct Screen {
        std::string name;
        std::vector<std::string> missing;
    };

    // Frames a player looks at a tutorial step before tapping its button.
    static constexpr int kTutorialLook = 30;

    GameWalk(ProgramRun& run, const std::string& language) : m_run(run), m_language(language) {
        if (const char* folder = std::getenv("BADMINTON_WALK_SCREENS")) m_shotFolder = folder;
    }

    const std::string& error() const { return m_error; }
    const std::vector<Screen>& screens() const { return m_screens; }
    const std::vector<std::string>& menuLoaderPercentages() const { return m_menuPercentages; }
    const std::vector<std::string>& matchLoaderPercentages() const { return m_matchPercentages; }
    int matchLoaderSteps() const { return m_matchLoaderSteps; }
    int framesToMainMenu() const { return m_framesToMainMenu; }
    int matchFrames() const { return m_matchFrames; }
    int tutorialTaps() const { return m_tutorialTaps; }
    bool firstMatchWasTutorial() const { return m_bFirstMatchTutorial; }
    // Whether the match's end screens were there to walk through; without them the walk goes
    // on from the loaders those screens open.
    FyGameScene* match() const { return m_match; }

    engine::testing::Harness& harness() { return m_run.harness(); }
    void step(int frames = 1) { harness().step(frames); }

    template <class T>
    T* find() const {
        return m_run.harness().findByType<T>();
    }

    // A finger on the middle of the node, then one frame.
    bool tap(const engine::Node* node, const char* what) {
        if (!node) return fail(std::string("no ") + what + " to tap");
        const engine::Size& size = node->getContentSize();
        harness().tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step();
        return true;
    }

    // Steps until `arrived` holds, at most `limit` frames; false if it never does.
    bool stepUntil(const std::function<bool()>& arrived, int limit, const std::string& waitingFor) {
        for (int i = 0; i < limit; ++i) {
            if (arrived()) return true;
            step();
        }
        return arrived() || fail("waited " + std::to_string(limit) + " frames for " + waitingFor);
    }

    // Notes the screen (with what it failed to find since the last one) and saves its picture.
    void screen(const std::string& name) {
        Screen seen{name, missingResourceLines(m_run.log(), m_logMark)};
        m_logMark = m_run.log().size();
        m_screens.push_back(seen);
        if (m_shotFolder.empty()) return;
        std::error_code ignored;
        fs::create_directories(m_shotFolder, ignored);
        char file[256];
        std::snprintf(file, sizeof file, "%s_%02zu_%s.png", m_language.c_str(), m_screens.size(),
                      name.c_str());
        harness().screenshot((fs::path(m_shotFolder) / file).string());
    }

    // --- launch to the main menu -------------------------------------------------------------

    bool launch() {
        if (!m_run.launch()) return fail("the launch refused to start");
        step();
        if (!find<FyStartLayer>()) return fail("the launch did not show the splash");
        screen("splash");
        return true;
    }

    bool splashToMenuLoader() {
        if (!stepUntil([this] { return find<FyLoadresScene>() != nullptr; }, 70, "the menu loader"))
            return false;
        if (find<FyLoadresScene>()->getLoadingType() != FyLoadingMainMenu)
            return fail("the splash opened a loader of kind " +
                        std::to_string(find<FyLoadresScene>()->getLoadingType()));
        screen("menu_loader");
        return true;
    }

    bool menuLoaderToMainMenu() {
        const unsigned long start = harness().frame();
        if (!stepThroughLoader(
                &m_menuPercentages, "the main menu", [this] { return find<FyMainScene>(); },
                "menu_loader_half"))
            return false;
        m_framesToMainMenu = static_cast<int>(harness().frame() - start);
        return true;
    }

    bool launchToMainMenu() {
        if (!launch() || !splashToMenuLoader() || !menuLoaderToMainMenu()) return false;
        step(60);  // the buttons' entrance
        screen("main_menu");
        return true;
    }

    // --- the menus ---------------------------------------------------------------------------

    bool startToRoleSelection() {
        if (!tap(find<FyMainScene>()->getStartItem(), "start button")) return false;
        if (!stepUntil([this] { return roleLayer() != nullptr; }, 120, "role selection")) return false;
        step(30);
        screen("role_selection");
        return true;
    }

    bool roleToEquipment() {
        if (!tap(roleLayer()->getNextItem(), "next button")) return false;
        if (!stepUntil([this] { return equipLayer() != nullptr; }, 60, "the equipment screen")) return false;
        step(30);
        screen("equipment");
        return true;
    }

    // Buys item `index` of `type` through its dialog and wears it.
    bool buyAndWear(int type, int index) {
        FyEquipLayer* equip = equipLayer();
        if (!tap(equip->getTypeButton(type), "equipment type button")) return false;
        step(10);
        if (!tap(equip->getItemButton(index), "item button")) return false;
        step(10);
        FyPropsDescLayer* dialog = find<FyPropsDescLayer>();
        if (!dialog) return fail("the item gave no dialog");
        screen("item_dialog_buy");
        if (!tap(dialog->getActionItem(), "buy button")) return false;
        step(30);
        if (FyPublicData::getInstance()->isLock(type, index))
            return fail("the item is still locked after buying");
        if (find<FyPropsDescLayer>()) return fail("the item dialog stayed after buying");
        screen("equipment_bought");
        if (!tap(equip->getItemButton(index), "item button")) return false;
        step(10);
        if (!(dialog = find<FyPropsDescLayer>())) return fail("the bought item gave no dialog");
        screen("item_dialog_wear");
        if (!tap(dialog->getActionItem(), "wear button")) return false;
        step(30);
        if (FyPublicData::getInstance()->getCheckedEquip(true, type) != index)
            return fail("the bought item is not worn");
        return true;
    }

    bool playToMatch() {
        if (!tap(equipLayer()->getPlayItem(), "play button")) return false;
        if (!stepUntil([this] { return find<FyLoadresScene>() != nullptr; }, 60, "the match loader"))
            return false;
        if (find<FyLoadresScene>()->getLoadingType() != FyLoadingMatch)
            return fail("play opened a loader of kind " +
                        std::to_string(find<FyLoadresScene>()->getLoadingType()));
        screen("match_loader");
        m_matchLoaderSteps = find<FyLoadresScene>()->getTotalSteps();
        if (!stepThroughLoader(
                &m_matchPercentages, "the match", [this] { return matchLayer(); }, "match_loader_half"))
            return false;
        return enterMatch();
    }

    // --- the match ---------------------------------------------------------------------------

    // Plays the match to its end. A tutorial's steps, while its mask is up, are done by tapping
    // the button inside the mask's open circle after a look at the step; the bot plays player 1
    // from the first real rally on, so the match ends quickly.
    bool playMatch(int limit = 16000) {
        const unsigned long start = harness().frame();
        bool shotRally = false;
        int lookedAt = 0;
        for (int i = 0; i < limit && !m_match->isMatchOver(); ++i) {
            FyMaskLayer* mask = find<FyMaskLayer>();
            lookedAt = mask && mask->isVisible() && mask->isDimmed() ? lookedAt + 1 : 0;
            if (lookedAt == kTutorialLook) {
                screen("tutorial_step" + std::to_string(++m_tutorialTaps));
                harness().tap(mask->convertToWorldSpace(mask->getCenter()));
                lookedAt = 0;  // a step that did not take the tap gets another
            }
            if (!m_match->isTutorial()) joinBot();
            step();
            if (!shotRally && m_bBotJoined && harness().frame() - m_botJoinedFrame == 600) {
                screen("match_rally");
                shotRally = true;
            }
        }
        m_matchFrames = static_cast<int>(harness().frame() - start);
        if (!m_match->isMatchOver())
            return fail("the match did not end in " + std::to_string(limit) + " frames");
        step(1);
        screen("match_over");
        return true;
    }

    // From the end of the match to its result screen, through the unlock and rating screens
    // that may come first.
    bool matchEndToResult() {
        for (int i = 0; i < 600 && !find<FyGameResultLayer>(); ++i) {
            if (FyRateLayer* rate = find<FyRateLayer>()) {
                screen("rate");
                if (!tapMenuItem(rate->getMenu(), 1, "rate dialog's close button")) return false;
            }
            if (find<FyUnlockLayer>() && !m_unlockShot) {
                screen("unlock");
                m_unlockShot = true;
            }
            step();
        }
        if (!find<FyGameResultLayer>()) return fail("no result screen after the match");
        step(90);  // the buttons grow in
        screen("result");
        return true;
    }

    // Play on from the result screen: the skill loader, then the next match.
    bool rematchThroughSkillLoader() {
        if (!tapMenuItem(find<FyGameResultLayer>()->getMenu(), 1, "result screen's play button"))
            return false;
        if (!stepUntil([this] { return find<FyLoadingScene>() != nullptr; }, 60, "the skill loader"))
            return false;
        if (!find<FyLoadingScene>()) return fail("no skill loader");
        screen("skill_loader");
        if (!stepUntil([this] { return matchLayer() != nullptr; }, 80, "the rematch")) return false;
        return enterMatch();
    }

    // Back from the match to role selection through the loader of role selection.
    bool matchBackToRoleSelection() {
        if (!tapPauseButton()) return false;
        if (!stepUntil([this] { return find<FyGamePauseLayer>() != nullptr; }, 60, "the pause menu"))
            return false;
        step(30);
        screen("pause");
        if (!tapMenuItem(find<FyGamePauseLayer>()->getMenu(), 2, "pause menu's return button")) return false;
        if (!stepUntil([this] { return find<FyLoadresScene>() != nullptr; }, 60, "the role loader"))
            return false;
        FyLoadresScene* loader = find<FyLoadresScene>();
        if (!loader || loader->getLoadingType() != FyLoadingRoleSelect)
            return fail("no loader of role selection");
        screen("role_loader");
        std::vector<std::string> percentages;
        if (!stepThroughLoader(
                &percentages, "role selection", [this] { return roleLayer(); }, "role_loader_half"))
            return false;
        step(30);
        screen("role_selection_again");
        return true;
    }

    bool roleBackToMainMenu() {
        if (!tap(roleLayer()->getBackItem(), "role selection's back button")) return false;
        if (!stepUntil([this] { return find<FyMainScene>() != nullptr && !roleLayer(); }, 120,
                       "the main menu"))
            return false;
        step(60);
        screen("main_menu_again");
        return true;
    }

    // The back key on the main menu asks the host, which raises the exit dialog; yes ends the
    // program a moment later.
    bool exitDialogToQuit() {
        harness().pressBack();
        if (!stepUntil([this] { return find<FyExitLayer>() != nullptr; }, 60, "the exit dialog"))
            return false;
        step(30);
        screen("exit_dialog");
        if (!tap(find<FyExitLayer>()->getYesItem(), "exit dialog's yes button")) return false;
        return stepUntil([] { return engine::Director::getInstance()->isEnded(); }, 30, "the program's end");
    }

    // --- the screens' layers -----------------------------------------------------------------

    FyRoleLayer* roleLayer() const {
        FyPlayerScene* scene = find<FyPlayerScene>();
        return scene ? scene->getRoleLayer() : nullptr;
    }
    FyEquipLayer* equipLayer() const {
        FyPlayerScene* scene = find<FyPlayerScene>();
        return scene ? scene->getEquipLayer() : nullptr;
    }
    FyGameScene* matchLayer() const { return find<FyGameScene>(); }

private:
    bool fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }

    // The loader's label after each of its steps, frame by frame until `arrived` finds the
    // next screen.
    template <class Next>
    bool stepThroughLoader(std::vector<std::string>* percentages, const std::string& next, Next arrived,
                           const std::string& halfName) {
        FyLoadresScene* loader = find<FyLoadresScene>();
        if (!loader) return fail("no loader on the way to " + next);
        int seen = loader->getStepsDone();
        for (int i = 0; i < 180 && !arrived(); ++i) {
            step();
            if (find<FyLoadresScene>() != loader || loader->getStepsDone() == seen) continue;
            seen = loader->getStepsDone();
            percentages->push_back(loader->getPercentLabel()->getString());
            // The bar half full, for the pictures.
            if (seen == loader->getTotalSteps() / 2) screen(halfName);
        }
        return stepUntil([&] { return arrived() != nullptr; }, 30, next);
    }

    bool enterMatch() {
        m_match = matchLayer();
        if (!m_match) return fail("no match");
        m_bBotJoined = false;
        if (m_matchesEntered == 0) m_bFirstMatchTutorial = m_match->isTutorial();
        if (!m_match->isTutorial()) joinBot();
        step();
        screen(m_matchesEntered++ == 0 ? "match" : "rematch");
        return true;
    }

    // The bot plays player 1 through the match's own buttons.
    void joinBot() {
        if (m_bBotJoined) return;
        if (FyAutoplayBot* bot = FyAutoplayBot::create(m_match)) m_match->addChild(bot);
        m_bBotJoined = true;
        m_botJoinedFrame = harness().frame();
    }

    bool tapPauseButton() {
        engine::Node* pause = harness().find(
            [](engine::Node* n) {
                return dynamic_cast<engine::MenuItem*>(n) && n->getTag() == FyGameScene::kTagPauseButton;
            },
            m_match);
        return tap(pause, "pause button");
    }

    // Items of a menu in the order they were added.
    bool tapMenuItem(engine::Menu* menu, size_t index, const char* what) {
        if (!menu || menu->getChildren().size() <= index) return fail(std::string("no ") + what);
        return tap(menu->getChildren()[index], what);
    }

    ProgramRun& m_run;
    std::string m_language;
    std::string m_shotFolder;
    std::string m_error;
    std::vector<Screen> m_screens;
    size_t m_logMark = 0;
    std::vector<std::string> m_menuPercentages;
    std::vector<std::string> m_matchPercentages;
    int m_matchLoaderSteps = 0;
    int m_framesToMainMenu = 0;
    int m_matchFrames = 0;
    int m_tutorialTaps = 0;
    int m_matchesEntered = 0;
    bool m_bBotJoined = false;
    bool m_bFirstMatchTutorial = false;
    unsigned long m_botJoinedFrame = 0;
    bool m_unlockShot = false;
    FyGameScene* m_match = nullptr;
};

}  // namespace e2e
