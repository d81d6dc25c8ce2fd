/*
 * Builds a list of the game's screens, each with a name, the atlases it needs and a function that
 * brings a ScreenStage to that screen. Building the list stages nothing; the work happens when a
 * case's function is called. The functions set preferences and player data first, then create and
 * run a scene, then drive it through the harness with taps, keys and stepped time until the wanted
 * moment shows. Much of what they set is global: the versus setup and the online starter are put
 * back before a function returns, while preferences, player data and key bindings are left as
 * written.
 */
#include "ScreenCatalog.h"

#include <stdlib.h>

#include "FyInterNational.h"
#include "data/FyControlBindings.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyVersusSetup.h"
#include "engine/runtime/KeyCode.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "engine/scene/armature/Armature.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGamePauseLayer.h"
#include "match/FyGameResultLayer.h"
#include "match/FyGameScene.h"
#include "match/FyMaskLayer.h"
#include "match/FyRateLayer.h"
#include "match/FyUnlockLayer.h"
#include "match/FyVersusResultLayer.h"
#include "match/actors/FyGamePlayer.h"
#include "menus/FyControlsLayer.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyOnlineHostLayer.h"
#include "menus/FyOnlineJoinLayer.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyRoleLayer.h"
#include "menus/FySettingLayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"
#include "rewards/FyGameTurntableLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadingType.h"
#include "shell/FyLoadresScene.h"
#include "shell/FyOnlineStarter.h"
#include "shell/FyStartLayer.h"

namespace screens {
namespace {

// A long-time player: the largest balance there is, seven-digit counters, some task groups
// further on.
void longTimePlayer() {
    // Called before a scene is created, so that the screen is built with these numbers from the
    // start.
    FyPublicData* data = FyPublicData::getInstance();
    // The largest signed 32-bit number, ten digits wide, which makes it the longest text a balance
    // label has to hold.
    data->setGold(2147483647);
    FyPrefs::write(FyPrefs::kCoinsCount, 2147483647);
    // The counter and the task group's status are two separate entries, so both are written with
    // the same number.
    data->setCoinsStatus(FyTaskGroupCoins, 2147483647);
    FyPrefs::write(FyPrefs::kScoreCount, 8765432);
    data->setScoreStatus(FyTaskGroupScore, 8765432);
    FyPrefs::write(FyPrefs::kUnlockRoleCount, 10);
}

// Taps the middle of a node. A null node is passed over, which leaves the stage on the screen it
// had rather than crashing.
void tapNode(ScreenStage& stage, const engine::Node* node) {
    if (!node) return;
    const engine::Size& size = node->getContentSize();
    // The middle is worked out in the node's own coordinates, (50, 20) for a node of 100 by 40,
    // and then converted, because the harness taps in world coordinates.
    stage.harness().tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    // One frame lets the scene act on the tap before the caller looks for what it opened.
    stage.harness().step();
}

// The controls screen as a player opens it: the main menu, settings, its Controls button.
void openControls(ScreenStage& stage) {
    // The main scene must be running before the search in the next statement, whose result is used
    // without a null check.
    stage.run(FyMainScene::createScene());
    tapNode(stage, stage.harness().findByType<FyMainScene>()->getSettingItem());
    // Time for the settings to open, since the next step looks for their layer and does nothing if
    // it is not there yet.
    stage.harness().stepSeconds(0.5f);
    if (auto* settings = stage.harness().findByType<FySettingLayer>())
        tapNode(stage, settings->getControlsItem());
    stage.harness().stepSeconds(0.2f);
}

// A connection that waits for ever, or fails once with `failure`: the online screens as they wait
// or as they tell why not.
class ShownStarter : public FyOnlineStarter {
public:
    // The text decides the behaviour: empty makes a connection that waits for ever, anything else
    // is the failure to report.
    explicit ShownStarter(std::string failure = {}) : m_failure(std::move(failure)) {}
    // Says yes at once without opening a connection or touching the error text, so the screens go
    // on to polling.
    bool host(uint16_t, int, std::string*) override { return true; }
    bool join(const std::string&, std::string*) override { return true; }
    Progress poll(std::string* message) override {
        // Also the answer after the failure has been told, because telling it empties the text.
        if (m_failure.empty()) return Progress::Waiting;
        *message = m_failure;
        // Makes the failure a single event: the first poll returns Failed with the message, the
        // second finds the text empty and returns Waiting.
        m_failure.clear();
        return Progress::Failed;
    }
    void cancel() override {}

private:
    // Empty stands for both "no failure wanted" and "failure already told"; poll treats the two
    // alike.
    std::string m_failure;
};

// The role screen with an online screen over it, its field holding `address` (joining), and
// Connect pressed when asked.
void onlineScreen(ScreenStage& stage, bool hosting, const std::string& address, bool connect,
                  const std::string& failure = {}) {
    // Lives on this function's stack while a global pointer refers to it, so the install(nullptr)
    // at the end has to be reached before the function returns.
    ShownStarter starter(failure);
    // Installed before any online layer is created, so that no layer finds another starter in
    // place.
    FyOnlineStarter::install(&starter);
    stage.run(FyPlayerScene::createScene());
    FyRoleLayer* role = stage.harness().findByType<FyRoleLayer>();
    if (hosting) {
        // A machine with many networks, each address as long as they come.
        role->addChild(FyOnlineHostLayer::createWithAddresses(
                           {"192.168.178.254", "172.31.255.254", "10.255.255.254", "192.168.100.201",
                            "169.254.255.254", "100.127.255.254", "127.0.0.1"}),
                       1000, 1000);
    } else {
        // Added to the role layer before it is filled in and connected, so it already belongs to
        // the running scene when Connect is pressed.
        FyOnlineJoinLayer* join = FyOnlineJoinLayer::create();
        role->addChild(join, 1000, 1000);
        // The text goes in first because connecting is to use this address.
        join->getAddressField()->setText(address);
        if (connect) join->connect();
    }
    // Twenty frames in which the layer can poll the starter and show what it answered, while the
    // starter is still installed.
    stage.harness().step(20);
    // Takes the pointer away before the starter is destroyed; a later poll through it would reach
    // a dead object.
    FyOnlineStarter::install(nullptr);
}

// A plain screen to open a dialog over, so that its dimming shows.
engine::Layer* dialogStage(ScreenStage& stage) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    // Drawn at -1, below whatever the caller adds to the layer.
    layer->addChild(engine::LayerColor::create(engine::Color4B(70, 140, 200, 255)), -1);
    scene->addChild(layer);
    stage.run(scene);
    // The layer belongs to the scene now running, so the caller may add to it but does not own it.
    return layer;
}

// The dialog is made once the screen under it runs: a frame drains the autorelease pool.
template <class Make>
void openDialog(ScreenStage& stage, Make make, int tag) {
    engine::Layer* under = dialogStage(stage);
    engine::Node* dialog = make();
    if (!dialog) return;  // the test finds the screen empty and says so
    // The tag is the caller's choice, as the cases below open their dialogs under different tags.
    under->addChild(dialog, 2000, tag);
    // One frame puts the dialog on screen at the start of its opening; cases that want it settled
    // step further themselves.
    stage.harness().step();
}

// The clock second at which the gift box's draw lands in [first, last].
long giftDrawing(int first, int last) {
    // Tries one second after another, repeating the draw for each, until the first number from
    // that seed lies in the range. For 9 to 11, three values of a hundred fit, so some 33 tries
    // are to be expected. A range with nothing in 0 to 99 would never end the loop.
    for (long second = 1767225600L;; ++second) {
        // Seeded afresh for each try, since what counts is the first number after seeding, not a
        // later one in a running sequence.
        srand48(second);
        const int d = static_cast<int>(lrand48() % 100);
        if (d >= first && d <= last) return second;
    }
}

// Finds a time whose draw gives the wanted prize, sets the clock to it and presses Go. The prize
// must have a place in the current table: the search has no other way out.
void spinTo(ScreenStage& stage, FyGameTurntableLayer* layer, int prize) {
    // Taken once, before the search, so that all tries are judged by the same table.
    const FyGameTurntableLayer::DrawTable table = FyGameTurntableLayer::currentDrawTable();
    for (long ms = 1767225600000L;; ++ms) {
        srand48(ms);
        // The remainder runs from 0 to 99 and is used as an index into the table, whose entry is
        // the prize.
        if (table[static_cast<size_t>(lrand48() % 100)] == prize) {
            // Splits milliseconds into seconds and microseconds: 1767225600123 becomes
            // {1767225600, 123000}.
            stage.harness().clock().set({ms / 1000, (ms % 1000) * 1000});
            break;
        }
    }
    const engine::Node* go = layer->getGoButton();
    const engine::Size& size = go->getContentSize();
    // Comes after the clock is set, so the spin starts from the time that was searched for.
    stage.harness().tap(go->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    // Long enough for the wheel to run down and the prize to be shown.
    stage.harness().stepSeconds(8.5f);
}

// A match under way: past its first banner, with a five-digit score on both sides; the tutorial
// is taken as done unless asked for.
FyGameScene* startMatch(ScreenStage& stage, bool tutorial, float seconds) {
    // Written before the scene is created, as are the score and both heroes, so the match starts
    // out with them.
    FyPrefs::write(FyPrefs::kIsNewerTutorial, tutorial);
    FyPublicData* data = FyPublicData::getInstance();
    data->setScore(12345);
    // The two sides get different heroes, 3 and 6, so they can be told apart on the screen.
    data->setCheckedEquip(true, FyEquipTypeHero, 3);
    data->setCheckedEquip(false, FyEquipTypeHero, 6);
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    // The match is a node inside the scene and is owned by it; callers test this pointer for null
    // before they use it.
    FyGameScene* match = FyGameScene::fromScene(scene);
    stage.run(scene);
    // The match plays this long before the function returns, so the caller gets it at that moment
    // of play.
    stage.harness().stepSeconds(seconds);
    return match;
}

// A dialog of the match over the match, where the match puts it.
template <class Make>
void openOverMatch(ScreenStage& stage, Make make, int z, int tag) {
    // The dialog is made after 2.5 seconds of match, not before, so it opens over a court already
    // in play.
    FyGameScene* match = startMatch(stage, false, 2.5f);
    if (!match) return;
    // When the dialog cannot be made nothing is added and the match alone stays on the screen.
    if (engine::Node* dialog = make()) match->addChild(dialog, z, tag);
    // Lets the dialog finish opening before the screen is looked at.
    stage.harness().stepSeconds(1.0f);
}

// A tutorial step as the match shows it: the mask's circle and text round a pad button and the
// finger on it.
// Tag 0 points at the skill button, shown for the step, at its own place.
// With `device` a key or button pressed first: the text naming that device's bound keys.
void tutorialStep(ScreenStage& stage, int buttonTag, const char* key,
                  engine::KeyCode device = engine::KeyCode::Unknown) {
    // Started as an ordinary match, with the tutorial off, so that the match's own tutorial does
    // not put its steps over the one staged here.
    FyGameScene* match = startMatch(stage, false, 2.5f);
    if (!match || !match->getButtonPad()) return;
    engine::Node* button =
        buttonTag == 0 ? match->getSkillButton() : match->getButtonPad()->getChildByTag(buttonTag);
    if (!button) return;
    // The step has to point at something: the skill button may be hidden at this stage of a match.
    button->setVisible(true);
    // The circle sits 45 above a pad button's position but right on the skill button's: a pad
    // button at (100, 60) gets its circle round (100, 105).
    const engine::Vec2 at = button->getPosition() + engine::Vec2(0, buttonTag == 0 ? 0 : 45);
    FyMaskLayer* mask = FyMaskLayer::create();
    if (!mask) return;
    // Keeps the step's text off player 1, wherever the match has put that player by now.
    if (match->getPlayer1()) mask->setLabelClearOf(match->getPlayer1()->getPartsBox());
    mask->drawCircle(70, at);
    if (device != engine::KeyCode::Unknown) {
        // Pressed and released before the text is fetched, because the text names the keys of the
        // device used last.
        stage.harness().pressKey(device);
        stage.harness().releaseKey(device);
    }
    // Without a device the plain localized text is used, which is the one for touch.
    mask->setString(device == engine::KeyCode::Unknown ? FyInterNational::getLocalizedString(key)
                                                       : FyInterNational::getControlsString(key));
    match->addChild(mask, 10000);
    // The finger is shown to a touch screen only; keys and a controller see the step's text
    // over the pad the tutorial teaches, which it shows to every device.
    engine::Sprite* finger = device == engine::KeyCode::Unknown
                                 ? engine::Sprite::createWithSpriteFrameName("touch0000.png")
                                 : nullptr;
    if (finger) {
        finger->setPosition(at);
        match->addChild(finger, 10000);
    }
    // The last frame run here; the pad is brought back after it, so that no later frame in this
    // function can hide it again.
    stage.harness().step();
    // This match is not the tutorial (the steps are staged over it), so show the pad as the
    // tutorial would.
    if (device != engine::KeyCode::Unknown) match->getButtonPad()->setHiddenForKeys(false);
}

// The entries stand in the order in which the catalog is given out. Their functions capture
// nothing and get all they work on from the stage, so they can be kept and called long after this
// function has returned.
std::vector<ScreenCase> buildCatalog() {
    using A = ScreenStage::Atlases;
    std::vector<ScreenCase> all;
    // Ten frames in, early enough that the splash is still up.
    all.push_back({"splash", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyStartLayer::createScene());
                       stage.harness().step(10);
                   }});
    // Stopped after twelve frames, so the loader is seen at work and has not yet handed over to
    // the next scene.
    all.push_back({"loader_menus", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyLoadresScene::createScene(FyLoadingMainMenu));
                       stage.harness().step(12);
                   }});
    all.push_back({"loader_match", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyLoadresScene::createScene(FyLoadingMatch));
                       stage.harness().step(12);
                   }});
    // The loader between two matches, so it is shown with the match's atlases, unlike the two
    // loaders above.
    all.push_back({"loader_next_match", A::Match, [](ScreenStage& stage) {
                       stage.run(FyLoadingScene::createScene());
                       stage.harness().step(30);
                   }});
    // The same match as the next case, two seconds earlier.
    all.push_back({"match_start", A::Match, [](ScreenStage& stage) { startMatch(stage, false, 1.0f); }});
    all.push_back({"match", A::Match, [](ScreenStage& stage) { startMatch(stage, false, 3.0f); }});
    // Played from the keyboard: the pad's move, jump and swing buttons are hidden.
    all.push_back({"match_keys", A::Match, [](ScreenStage& stage) {
                       startMatch(stage, false, 3.0f);
                       // Held for twenty frames and let go, so the match has taken the keyboard as
                       // the device in use; the single frame afterwards lets it see the release.
                       stage.harness().pressKey(engine::KeyCode::Right);
                       stage.harness().step(20);
                       stage.harness().releaseKey(engine::KeyCode::Right);
                       stage.harness().step(1);
                   }});
    // Two people: no task or turntable button, player 2 still with the shuttlecock it serves.
    all.push_back({"versus_match", A::Match, [](ScreenStage& stage) {
                       // Set before the match is created, because the setup is for the next match
                       // to be made, and reset afterwards so that a later case gets an ordinary
                       // match again.
                       FyVersusSetup::next().versus = true;
                       startMatch(stage, false, 3.0f);
                       FyVersusSetup::reset();
                   }});
    // Two people on a touch screen in a rally: both meters full (both skill buttons), five-digit
    // scores, the banner of player 2's point.
    all.push_back({"versus_play", A::Match, [](ScreenStage& stage) {
                       FyVersusSetup::next().versus = true;
                       FyGameScene* match = startMatch(stage, false, 3.0f);
                       // Reset before the early return below, so that the versus setup is cleared
                       // on every way out.
                       FyVersusSetup::reset();
                       if (!match || !match->getButtonPad()) return;
                       // The swing button plays the serve, and the 0.3 seconds after it put the
                       // shuttlecock in the air.
                       tapNode(stage, match->getButtonPad()->getChildByTag(FyGameScene::kTagSwingButton));
                       stage.harness().stepSeconds(0.3f);
                       // Written straight into both players instead of being earned in a long
                       // rally.
                       match->getPlayer1()->m_fPowerValue = 101.0f;
                       match->getPlayer2()->m_fPowerValue = 101.0f;
                       match->getScore1().reset(98765);
                       match->getScore2().reset(88888);
                       // Two frames for the match to take up the meters and scores before the
                       // point is announced.
                       stage.harness().step(2);
                       // Posted by hand, so the banner comes without player 2 having to win a
                       // rally.
                       engine::NotificationCenter::getInstance()->postNotification("PLAYER2WIN");
                       stage.harness().stepSeconds(0.6f);
                   }});
    all.push_back({"tutorial_left", A::Match,
                   [](ScreenStage& stage) { tutorialStep(stage, FyGameScene::kTagLeftButton, "t_left"); }});
    all.push_back({"tutorial_right", A::Match,
                   [](ScreenStage& stage) { tutorialStep(stage, FyGameScene::kTagRightButton, "t_right"); }});
    all.push_back({"tutorial_jump", A::Match,
                   [](ScreenStage& stage) { tutorialStep(stage, FyGameScene::kTagJumpButton, "t_jump"); }});
    all.push_back({"tutorial_swing", A::Match,
                   [](ScreenStage& stage) { tutorialStep(stage, FyGameScene::kTagSwingButton, "t_swing"); }});
    // Tag 0 picks the skill button, which is not one of the pad's children.
    all.push_back(
        {"tutorial_power", A::Match, [](ScreenStage& stage) { tutorialStep(stage, 0, "t_power"); }});
    // The longest texts naming bound keys: every key of both players' defaults.
    all.push_back({"tutorial_power_keys", A::Match,
                   [](ScreenStage& stage) { tutorialStep(stage, 0, "t_power", engine::KeyCode::S); }});
    all.push_back({"tutorial_swing_keys", A::Match, [](ScreenStage& stage) {
                       tutorialStep(stage, FyGameScene::kTagSwingButton, "t_swing", engine::KeyCode::S);
                   }});
    // The device here is a controller, so the text names its buttons; the two cases above name
    // keys.
    all.push_back({"tutorial_jump_pad", A::Match, [](ScreenStage& stage) {
                       tutorialStep(stage, FyGameScene::kTagJumpButton, "t_jump",
                                    engine::KeyCode::GamepadDown);
                   }});
    // Points at the same button as tutorial_swing but with another text, so the same circle has to
    // leave room for both.
    all.push_back({"tutorial_superhit", A::Match, [](ScreenStage& stage) {
                       tutorialStep(stage, FyGameScene::kTagSwingButton, "t_superhit");
                   }});
    all.push_back({"pause", A::Match, [](ScreenStage& stage) {
                       openOverMatch(
                           stage, [] { return FyGamePauseLayer::create(); }, 2000, 13);
                   }});
    // The win is shown with a five-digit first number and the loss below with 880, so the layout
    // is seen with both a long and a short one.
    all.push_back({"result_win", A::Match, [](ScreenStage& stage) {
                       openOverMatch(
                           stage,
                           [] {
                               return FyGameResultLayer::create(ResultData{23456, 2, 1});
                           },
                           2000, 10);
                   }});
    all.push_back({"result_lose", A::Match, [](ScreenStage& stage) {
                       openOverMatch(
                           stage,
                           [] {
                               return FyGameResultLayer::create(ResultData{880, 0, 2});
                           },
                           2000, 10);
                   }});
    all.push_back({"rate", A::Match, [](ScreenStage& stage) {
                       openOverMatch(
                           stage, [] { return FyRateLayer::create(); }, 2000, 9);
                   }});
    all.push_back({"versus_result", A::Match, [](ScreenStage& stage) {
                       // Six and five digits, written before the layer is made so that it opens
                       // with both long counts side by side.
                       FyPrefs::write(FyPrefs::kVersusWins1, 123456);
                       FyPrefs::write(FyPrefs::kVersusWins2, 99999);
                       // Over a versus match, as its end shows it.
                       FyVersusSetup::next().versus = true;
                       // The versus flag is set before this call because the match itself is
                       // created inside it.
                       openOverMatch(
                           stage, [] { return FyVersusResultLayer::create(1); }, 2000, 12);
                       FyVersusSetup::reset();
                   }});
    all.push_back({"unlock", A::Match, [](ScreenStage& stage) {
                       openOverMatch(
                           stage,
                           [] {
                               FyUnlockLayer* unlock = FyUnlockLayer::create();
                               // The animation is started before the layer is added to the match,
                               // so the second of stepping that follows plays it. A null layer is
                               // returned as it is and openOverMatch adds nothing.
                               if (unlock) unlock->unlockAnimate(4);
                               return unlock;
                           },
                           2000, 12);
                   }});
    all.push_back({"main", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyMainScene::createScene());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"settings", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       tapNode(stage, stage.harness().findByType<FyMainScene>()->getSettingItem());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"controls", A::Menus, [](ScreenStage& stage) { openControls(stage); }});
    // The longest key names in every column.
    all.push_back(
        {"controls_long", A::Menus, [](ScreenStage& stage) {
             using engine::KeyCode;
             // Changed before the screen is opened, so that its cells are built with the long
             // names.
             FyControlBindings* bindings = FyControlBindings::getInstance();
             const struct {
                 int player;
                 FyMatchControl action;
                 KeyCode key;
             } keys[] = {
                 {0, FyMatchControl::Left, KeyCode::Backspace}, {0, FyMatchControl::Right, KeyCode::PageDown},
                 {0, FyMatchControl::Swing, KeyCode::Keypad9},  {0, FyMatchControl::Pause, KeyCode::RightAlt},
                 {1, FyMatchControl::Left, KeyCode::Keypad4},   {1, FyMatchControl::Right, KeyCode::Keypad6},
                 {1, FyMatchControl::Jump, KeyCode::Keypad8},   {1, FyMatchControl::Skill, KeyCode::PageUp},
                 {1, FyMatchControl::Pause, KeyCode::Insert}};
             // Binds the second of an action's keys (index 1); the first, at index 0, stays as it
             // was, so both columns are filled.
             for (const auto& k : keys) bindings->bind(k.player, k.action, 1, k.key);
             openControls(stage);
         }});
    // A key refused: player 1's swing asked for the key player 2 moves left with.
    all.push_back({"controls_refused", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       tapNode(stage, stage.harness().findByType<FyMainScene>()->getSettingItem());
                       stage.harness().stepSeconds(0.5f);
                       auto* settings = stage.harness().findByType<FySettingLayer>();
                       if (!settings) return;
                       tapNode(stage, settings->getControlsItem());
                       FyControlsLayer* controls = settings->getControlsLayer();
                       if (!controls) return;
                       // Index 0 is player 1 and the last 0 is the first key column. The tap makes
                       // the cell wait for the next key pressed.
                       tapNode(stage, controls->getCell(0, FyMatchControl::Swing, 0));
                       stage.harness().pressKey(engine::KeyCode::RightShift);
                       stage.harness().releaseKey(engine::KeyCode::RightShift);
                       stage.harness().stepSeconds(0.2f);
                   }});
    all.push_back({"exit", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       // Back on the main menu asks whether to leave the game; half a second later
                       // the question is on the screen.
                       stage.harness().pressBack();
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"help_keys", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       // Makes the keyboard the device used last, so that the help opens with keys
                       // rather than touch.
                       stage.harness().pressKey(engine::KeyCode::S);
                       stage.harness().releaseKey(engine::KeyCode::S);
                       // Not a tap: that would make the touch the device used last.
                       stage.harness().findByType<FyMainScene>()->onClickHelp(nullptr);
                       stage.harness().stepSeconds(0.6f);
                   }});
    all.push_back({"help", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       // Opened by a tap, which makes touch the device used last; this is the
                       // other form of the help shown above.
                       tapNode(stage, stage.harness().findByType<FyMainScene>()->getHelpItem());
                       stage.harness().stepSeconds(0.6f);
                   }});
    all.push_back({"role", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyPlayerScene::createScene());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back(
        {"online_host", A::Menus, [](ScreenStage& stage) { onlineScreen(stage, true, "", false); }});
    // The longest address the field can hold: 15 characters for the numbers, the colon and a
    // five-digit port make 21.
    all.push_back({"online_join", A::Menus,
                   [](ScreenStage& stage) { onlineScreen(stage, false, "255.255.255.255:65535", true); }});
    all.push_back(
        {"online_join_empty", A::Menus, [](ScreenStage& stage) { onlineScreen(stage, false, "", false); }});
    // 65535 is the highest port there is, so this address is wrong by one and Connect has to turn
    // it down.
    all.push_back({"online_join_bad", A::Menus,
                   [](ScreenStage& stage) { onlineScreen(stage, false, "255.255.255.255:65536", true); }});
    // The address is good, so the failure comes from the starter's first poll, with a message long
    // enough to need wrapping.
    all.push_back({"online_join_refused", A::Menus, [](ScreenStage& stage) {
                       onlineScreen(
                           stage, false, "255.255.255.255:65535", true,
                           "version mismatch: this program is version 10200, the other side's is 10300");
                   }});
    all.push_back({"online_ended", A::Menus, [](ScreenStage& stage) {
                       // The menu is told before it runs, so the message is already there when its
                       // first frame is drawn.
                       engine::Scene* menu = FyMainScene::createScene();
                       FyOnlineLayer::tellEnded(menu,
                                                "version mismatch: this program is version 10200, the other "
                                                "side's is 10300");
                       stage.run(menu);
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"role_versus", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       // Kept set until the role screen has run for half a second, then reset so
                       // that the next case opens the role screen for one player.
                       FyVersusSetup::next().versus = true;
                       stage.run(FyPlayerScene::createScene());
                       stage.harness().stepSeconds(0.5f);
                       FyVersusSetup::reset();
                   }});
    all.push_back({"equip", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyPlayerScene::createScene());
                       // Added by a direct call rather than a tap, so the case does not depend on
                       // where the button for it lies.
                       stage.harness().findByType<FyPlayerScene>()->addEquipLayer();
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"item_buy", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyPlayerScene::createScene());
                       FyPlayerScene* scene = stage.harness().findByType<FyPlayerScene>();
                       // The equip layer must exist and have settled before one of its item
                       // buttons can be found and tapped.
                       scene->addEquipLayer();
                       stage.harness().stepSeconds(0.5f);
                       tapNode(stage, scene->getEquipLayer()->getItemButton(7));
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"tasks", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       openDialog(
                           stage, [] { return FyTaskLayer::create(); }, 1000);
                   }});
    all.push_back({"adtasks", A::Menus, [](ScreenStage& stage) {
                       // The clicks and the task's status are recorded before the dialog is made,
                       // so it opens with tasks at different stages.
                       for (int i = 0; i < 4; ++i) FyAdTaskLayer::countAdClick();
                       FyPublicData::getInstance()->setAdTaskInfo(1, "adTaskStatus", 2);
                       openDialog(
                           stage, [] { return FyAdTaskLayer::create(); }, 10000);
                   }});
    all.push_back({"adtask_reward", A::Menus, [](ScreenStage& stage) {
                       openDialog(
                           stage,
                           [] {
                               FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
                               // Set before the popup is shown, so it never appears without its
                               // amount.
                               if (popup) popup->setRewardCount(600);
                               return popup;
                           },
                           10001);
                       stage.harness().stepSeconds(1.0f);
                   }});
    all.push_back({"turntable", A::Match, [](ScreenStage& stage) {
                       openDialog(
                           stage, [] { return FyGameTurntableLayer::create(); }, 11);
                       stage.harness().stepSeconds(2.5f);
                   }});
    all.push_back({"turntable_won", A::Match, [](ScreenStage& stage) {
                       // Captured by reference and assigned inside the factory, since openDialog
                       // hands nothing back. It stays null when the layer could not be made, and
                       // the spin is then left out.
                       FyGameTurntableLayer* layer = nullptr;
                       openDialog(
                           stage, [&] { return layer = FyGameTurntableLayer::create(); }, 11);
                       if (layer) spinTo(stage, layer, 8);
                   }});
    all.push_back({"giftbox", A::Match, [](ScreenStage& stage) {
                       openDialog(
                           stage, [] { return FyGiftBoxLayer::create(); }, 12);
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"giftbox_coins", A::Match, [](ScreenStage& stage) {
                       // Filled in by the factory, as with the turntable; a null here ends the
                       // case with the bare stage.
                       FyGiftBoxLayer* box = nullptr;
                       openDialog(
                           stage, [&] { return box = FyGiftBoxLayer::create(); }, 12);
                       if (!box) return;
                       const engine::Node* open = box->getOpenButton();
                       const engine::Size& size = open->getContentSize();
                       stage.harness().tap(
                           open->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
                       // Steps frame by frame until the opening animation is over, however long it
                       // is, and stops as well if the box no longer has an armature.
                       while (box->getArmature() && !box->getArmature()->getAnimation()->isComplete())
                           stage.harness().step();
                       // Set after the animation, because the frames stepped for it would have
                       // moved the clock on from the chosen second.
                       stage.harness().clock().set({giftDrawing(9, 11), 0});
                       // Short enough to stay inside the second just set, as the clock was put at
                       // its very start.
                       stage.harness().stepSeconds(0.15f);
                   }});
    return all;
}

}  // namespace

const std::vector<ScreenCase>& screenCatalog() {
    // Built on the first call and kept for the rest of the program, so the reference returned
    // stays good and every caller sees the same list.
    static const std::vector<ScreenCase> catalog = buildCatalog();
    return catalog;
}

const std::vector<engine::Size>& designSizes() {
    // The shapes run from 4:3 (1024 by 768) through 3:2 (960 by 640) and about 5:3 (1066 by 640)
    // to nearly 16:9 (1136 by 640), so a layout is tried both narrow and wide.
    static const std::vector<engine::Size> sizes = {engine::Size(960, 640), engine::Size(1024, 768),
                                                    engine::Size(1066, 640), engine::Size(1136, 640)};
    return sizes;
}

}  // namespace screens
