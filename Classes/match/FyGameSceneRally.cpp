// Rally, scoring and rounds: serve preparation, points, the end of a round and of the match,
// the banner between rounds, the scoreboard and round markers, and the match's records.
#include <stdlib.h>

#include <cmath>
#include <cstdio>

#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameScene.h"
#include "match/FyGameStands.h"
#include "match/FyMatch.h"
#include "match/FyVersusPlayer2.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "shell/AdsManager.h"

using engine::Vec2;
using gbox2d::PTM_RATIO;

namespace {
bool chinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

// Pads to at least two digits: 7 gives "07", 21 stays "21". The 16 bytes hold the longest 32-bit
// int with its sign and terminator.
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Null, or an object that is not an engine::Bool, counts as false, so a caller can't tell a
// missing value from a boxed false.
bool boxedBool(engine::Ref* value) {
    auto* boxed = dynamic_cast<engine::Bool*>(value);
    return boxed && boxed->getValue();
}
}  // namespace

// --- serve preparation -----------------------------------------------------------------------

void FyGameScene::kickOff() {
    m_pModel->kickOff();
}

// The button follows separately: showBallStatus does that when onMatchEvent receives PhaseApplied.
void FyGameScene::changeBallStatus() {
    m_pModel->applyPhase();
}

// The jump button (the pad's tag 3) as the phase wants it: hidden while player 1 holds the
// shuttlecock, shown in play.
void FyGameScene::showBallStatus() {
    FyGameButtonPad* pad = getButtonPad();
    engine::Node* jumpButton = pad ? pad->getChildByTag(kTagJumpButton) : nullptr;
    if (!jumpButton) return;
    // Two separate tests rather than an if/else: in a phase that is neither of these the button
    // keeps the visibility it had.
    if (ballPhase() == FyBallHeldBy1) jumpButton->setVisible(false);
    if (ballPhase() == FyBallInPlay) jumpButton->setVisible(true);
}

// A serve has no path of its own here: it is an ordinary swing, handed by swing() to the model's
// startSwing. The argument is ignored.
void FyGameScene::player1KickOff(engine::Ref* /*obj*/) {
    swing(true);
}

void FyGameScene::player2KickOff(engine::Ref* /*obj*/) {
    swing(false);
}

// --- points ----------------------------------------------------------------------------------

void FyGameScene::player1Win(engine::Ref* /*obj*/) {
    // Only passes the point to the model. The sound, label, banner and cheer are in showPoint,
    // which runs on the PointCounted event.
    m_pModel->countPoint(Side::Player1);
}

void FyGameScene::player2Win(engine::Ref* /*obj*/) {
    m_pModel->countPoint(Side::Player2);
}

// What a counted point shows and releases.
void FyGameScene::showPoint(Side winner) {
    const bool player1 = winner == Side::Player1;
    playEffect("sound/score.ogg");
    // The text comes from the current points, not from the event, so the model must have counted
    // the point before it raises PointCounted.
    if (engine::LabelAtlas* label = player1 ? m_pPointsLabel1 : m_pPointsLabel2)
        label->setString(twoDigits(player1 ? getPoints1() : getPoints2()));
    showWinLose(player1);
    if (m_pStands) m_pStands->cheer(player1);
}

void FyGameScene::player1WinReay() {
    m_pModel->prepareServe(Side::Player1);
}

void FyGameScene::player2WinReay() {
    m_pModel->prepareServe(Side::Player2);
}

// --- rounds ----------------------------------------------------------------------------------

void FyGameScene::addToCounter(const char* key, int added, void (*report)(int total)) {
    // A key never written reads as 0. With 12 stored and 3 added, report gets 15 and 15 is stored.
    // As report is a plain function pointer, the lambdas passed in can't capture anything and
    // fetch FyPublicData themselves.
    const int total = FyPrefs::read(FyPrefs::IntKey{key, 0}) + added;
    report(total);
    FyPrefs::write(FyPrefs::IntKey{key, 0}, total);
    FyPrefs::flush();
}

void FyGameScene::recordRoundStatistics() {
    // Declared first so that it lives until the function returns, around all four counters, each
    // of which calls flush on its own.
    const FyPrefs::Batch oneSave;
    addToCounter(FyPrefs::kJumpToHitCount.name, m_pModel->round().jumpHits, [](int total) {
        FyPublicData::getInstance()->setJumpToHitBallStatus(FyTaskGroupJumpToHitBall, total);
    });
    addToCounter(FyPrefs::kSkillToHitCount.name, m_pModel->round().superHits, [](int total) {
        FyPublicData::getInstance()->setSkillToHitBallStatus(FyTaskGroupSkillToHitBall, total);
    });
    // Won and lost are seen from player 1's side: a round ending 21 to 18 adds 21 here and 18 to
    // the lost count. Points and round counts are read live, so this has to run before the round
    // is cleared.
    addToCounter(FyPrefs::kWinBallCount.name, getPoints1(),
                 [](int total) { FyPublicData::getInstance()->setWinBallStatus(FyTaskGroupWinBall, total); });
    addToCounter(FyPrefs::kLoseBallCount.name, getPoints2(), [](int total) {
        FyPublicData::getInstance()->setLoseBallStatus(FyTaskGroupLoseBall, total);
    });
    // Comes last, when all four new totals have been handed to FyPublicData.
    callbackGetTaskRewards(this);
}

bool FyGameScene::compareResult() {
    // Without a model the answer is false.
    return m_pModel && m_pModel->decideRound();
}

void FyGameScene::onMatchEvent(const FyMatchEvent& event) {
    // Means "player 1 won" only for events whose side is the winner, such as MatchOver, MatchEnded
    // and RoundFlag. For a hit or a swing it merely says that the side is player 1.
    const bool player1Won = event.side == Side::Player1;
    // There is no default, so a compiler with switch warnings on can point out an event kind added
    // to the enum but not handled here.
    switch (event.kind) {
        case FyMatchEventKind::PointWon:
            break;  // handled through its notification
        case FyMatchEventKind::HitAccepted:
            onHitAccepted(event.side);
            break;
        case FyMatchEventKind::Swing:
            playEffect("sound/swing_spike.ogg");
            break;
        case FyMatchEventKind::PhaseApplied:
            showBallStatus();
            break;
        case FyMatchEventKind::KickOff:
            // showMeterFull can offer the button again on a later MeterFull event.
            if (m_pSkillButton) m_pSkillButton->setVisible(false);
            break;
        case FyMatchEventKind::PointCounted:
            showPoint(event.side);
            break;
        case FyMatchEventKind::ServeReady:
            // Only player 1's serve is announced; player 2's passes silently.
            if (event.side != Side::Player1) break;
            if (m_pModel->tutorial().on) {
                tutorial5();
            } else {
                playEffect("sound/E_LEVELUP.ogg");
            }
            break;
        case FyMatchEventKind::RoundWon:
            if (!m_pVersus) recordRoundStatistics();  // a versus match counts no task
            // Points and counts are copied while the round still has them, before RoundReset.
            // Points are kept per round, hits are summed: 2 jump hits in one round and 3 in the
            // next leave 5. Versus matches are included.
            m_summary.points.push_back({getPoints1(), getPoints2()});
            m_summary.jumpHits += m_pModel->round().jumpHits;
            m_summary.superHits += m_pModel->round().superHits;
            break;
        case FyMatchEventKind::MatchOver: {
            // The side in the event is the winner, so the other player gets the face. As a child
            // of that player's visual node it is placed in the node's coordinates and moves with
            // it.
            FyGamePlayer* loser = player1Won ? m_pGamePlayer2 : m_pGamePlayer1;
            engine::Sprite* face = FyGameUtils::createSprite("face.png");
            if (face && loser && loser->getVisualNode()) {
                face->setPosition(Vec2(80.0f, 160.0f));
                loser->getVisualNode()->addChild(face);
            }
            break;
        }
        case FyMatchEventKind::MatchEnded:
            // Boxed because setGameOver takes an engine::Ref and unpacks it with boxedBool.
            setGameOver(engine::Bool::create(player1Won));
            break;
        case FyMatchEventKind::NextRound:
            break;  // the model clears the round (RoundReset) and times the flag
        case FyMatchEventKind::Shot:
            showShot(event.side);
            break;
        case FyMatchEventKind::ScoreAdded:
            (event.side == Side::Player1 ? m_score1 : m_score2).add(event.value);
            break;
        case FyMatchEventKind::MeterFull:
            showMeterFull(event.side);
            break;
        case FyMatchEventKind::SuperHitStarted:
            showSuperHitStart(event.side);
            break;
        case FyMatchEventKind::SuperPose:
            playEffect("sound/superHit.ogg");
            break;
        case FyMatchEventKind::SuperBeam:
            showSuperBeam(event.side);
            break;
        case FyMatchEventKind::SuperShot:
            // Takes down the layer dimCourt put up under this tag. The kept layer survives the
            // removal, since prepareSuperHits retained it, and dimCourt can use it again once it
            // has no parent.
            removeChildByTag(kTagDimLayer);
            break;
        case FyMatchEventKind::MatchReplayed:
            m_score1.reset(0);
            m_score2.reset(0);
            // A fresh summary, or the rounds and hits of the match before would be carried into
            // the replay's result.
            m_summary = FyMatchSummary();
            break;
        case FyMatchEventKind::RoundReset:
            showRoundReset();
            break;
        case FyMatchEventKind::RoundFlag:
            // Uses the boxes made once in prepareHitEffects, so nothing is allocated for the call.
            showWinBallFlag(boxed(player1Won));
            break;
        case FyMatchEventKind::RoundFlagLanded:
            // The markers change only now, so the new one appears when the flying shuttlecock
            // arrives and not when the round is won.
            intiWinBallFlag();
            break;
        case FyMatchEventKind::RoundBanner:
            showRoundBanner();
            break;
        case FyMatchEventKind::RoundStart:
            setGameButtonPadEnable(true);
            // Removed before it is added, so update ends up scheduled once whether or not it was
            // still running.
            unscheduleUpdate();
            scheduleUpdate();
            break;
        case FyMatchEventKind::RoundReady:
            showRoundReady();
            break;
    }
}

void FyGameScene::reset() {
    m_pModel->resetRound();
}

// The round cleared: the flames, bars and points, and the pad off until the next round.
void FyGameScene::showRoundReset() {
    setFlameVisible(true, false);
    setFlameVisible(false, false);
    // The bars are emptied directly, without waiting for updateProgressBar to copy the players'
    // meters.
    if (m_pPowerBar1) m_pPowerBar1->setPercentage(0.0f);
    if (m_pPowerBar2) m_pPowerBar2->setPercentage(0.0f);
    if (m_pPointsLabel1) m_pPointsLabel1->setString("00");
    if (m_pPointsLabel2) m_pPointsLabel2->setString("00");
    setGameButtonPadEnable(false);
}

void FyGameScene::replay() {
    m_pModel->replayMatch();
}

// --- scoreboard and round markers ------------------------------------------------------------

void FyGameScene::initScoreBoard() {
    m_pScoreBoard = FyGameUtils::createSprite("scoreboardbg.png");
    // Without the board the two point labels are not created either, which is why the code that
    // writes them tests for null.
    if (!m_pScoreBoard) return;
    m_pScoreBoard->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pScoreBoard->setPosition(Vec2(m_winSize.width / 2, m_winSize.height * 0.91f));
    addChild(m_pScoreBoard, kHudZ);
    const engine::Size size = m_pScoreBoard->getContentSize();
    m_pPointsLabel1 = engine::LabelAtlas::create("00", "gamelayer/scorenum.png", 32, 54, '+');
    m_pPointsLabel2 = engine::LabelAtlas::create("00", "gamelayer/scorenum.png", 32, 54, '+');
    if (m_pPointsLabel1) {
        // Label 1 is held by its right edge and label 2 by its left, so wider text grows away from
        // the middle. On a board 400 wide the edges sit at 170 and 230.
        m_pPointsLabel1->setAnchorPoint(Vec2(1.0f, 0.5f));
        m_pPointsLabel1->setPosition(Vec2(size.width * 0.425f, size.height * 0.5f));
        m_pScoreBoard->addChild(m_pPointsLabel1);
    }
    if (m_pPointsLabel2) {
        m_pPointsLabel2->setAnchorPoint(Vec2(0.0f, 0.5f));
        m_pPointsLabel2->setPosition(Vec2(size.width * 0.575f, size.height * 0.5f));
        m_pScoreBoard->addChild(m_pPointsLabel2);
    }
}

void FyGameScene::intiWinBallFlag() {
    // Two jobs in one: while there are no markers the call creates them, all hidden, and returns;
    // later calls set which ones show. A caller that wants markers shown therefore needs the first
    // call to have been made already.
    if (!m_pWinFlags1[0]) {
        const float y = m_winSize.height * FyCourt::kRoundMarkerY;
        const float x1 = m_winSize.width * FyCourt::kRoundMarkerX1;
        const float x2 = m_winSize.width * FyCourt::kRoundMarkerX2;
        // The two sides mirror each other: slot 0 lies a gap left of x1 for player 1 and a gap
        // right of x2 for player 2. Slots fill from 0, so the first round won lights that one.
        const Vec2 places1[2] = {Vec2(x1 - FyCourt::kRoundMarkerGap, y), Vec2(x1, y)};
        const Vec2 places2[2] = {Vec2(x2 + FyCourt::kRoundMarkerGap, y), Vec2(x2, y)};
        for (int i = 0; i < 2; ++i) {
            m_pWinFlags1[i] = FyGameUtils::createSprite("shuttlecock3.png");
            m_pWinFlags2[i] = FyGameUtils::createSprite("shuttlecock3.png");
            for (auto [flag, place] :
                 {std::pair{m_pWinFlags1[i], places1[i]}, std::pair{m_pWinFlags2[i], places2[i]}}) {
                if (!flag) continue;
                flag->setScale(0.6f);
                flag->setVisible(false);
                flag->setPosition(place);
                addChild(flag);
            }
        }
        return;
    }
    for (int i = 0; i < 2; ++i) {
        // With one round won, slot 0 shows and slot 1 stays hidden; with none, both are hidden,
        // which also clears old markers.
        if (m_pWinFlags1[i]) m_pWinFlags1[i]->setVisible(i < getRoundsWon1());
        if (m_pWinFlags2[i]) m_pWinFlags2[i]->setVisible(i < getRoundsWon2());
    }
}

// The flight itself; the model times its landing and the banner after it.
void FyGameScene::showWinBallFlag(engine::Ref* isPlayer1) {
    if (m_pGameBall) m_pGameBall->setVisible(false);
    const bool first = boxedBool(isPlayer1);
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    // The slot of the round just won, so the model must have counted it already: one round won
    // gives index 0. A count of 0 or above 2 falls outside the array and the flight ends at the
    // centre instead.
    const int index = (first ? getRoundsWon1() : getRoundsWon2()) - 1;
    engine::Sprite* target =
        (index >= 0 && index < 2) ? (first ? m_pWinFlags1 : m_pWinFlags2)[index] : nullptr;
    // The marker may still be hidden; only its position is needed, and intiWinBallFlag set that
    // when it made the marker.
    const Vec2 end = target ? target->getPosition() : centre;
    engine::logDebug("end position %f,%f", end.x, end.y);
    engine::Sprite* flying = FyGameUtils::createSprite("shuttlecock3.png");
    if (!flying) return;
    flying->setPosition(centre);
    flying->setScale(3.0f);
    addChild(flying);
    // The duration comes from the model, which times the landing itself, so picture and
    // RoundFlagLanded stay together. The flight shrinks from 3.0 to 0.6, the scale of the markers.
    const float d = m_pModel->roundFlagSeconds(first ? Side::Player1 : Side::Player2);
    flying->runAction(engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(d, end), d),
                                            engine::EaseOut::create(engine::ScaleTo::create(d, 0.6f), d)));
}

// --- the banner ------------------------------------------------------------------------------

void FyGameScene::showRound() {
    m_pModel->announceRound();
}

// The banner's animation beside the model's timer of the same steps (the round starts at its
// whistle's end).
void FyGameScene::showRoundBanner() {
    engine::LayerColor* banner =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 210), m_winSize.width, 128.0f);
    if (!banner) return;
    // A layer is otherwise placed by its lower left corner, and the centre anchor set next would
    // not count for its position.
    banner->ignoreAnchorPointForPosition(false);
    banner->setAnchorPoint(Vec2(0.5f, 0.5f));
    banner->setPosition(Vec2(m_winSize.width / 2, m_winSize.height / 2));
    banner->setScaleY(0.1f);
    // Above the super hit's dimming (998) and beam (1000), below the point banner (2000).
    addChild(banner, 1002);
    // Rounds won by both sides plus one: at 1 to 1 the banner announces round 3. The finished
    // round must be counted before this runs.
    const std::string text = FyInterNational::getLocalizedString("t_round") +
                             std::to_string(getRoundsWon1() + getRoundsWon2() + 1);
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(text, "readyFont/readyfont.fnt")) {
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(m_winSize.width / 2, 64.0f));
        banner->addChild(label);
    }
    // Every length is a FyCourt constant because the model times the same steps. A step added or
    // changed only here would put the banner and whistle out of time with the start of the round.
    banner->runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::ScaleTo::create(FyCourt::kBannerOpen, 1.0f, 1.0f), 0.3f),
        engine::DelayTime::create(FyCourt::kBannerStay),
        engine::EaseIn::create(engine::ScaleTo::create(FyCourt::kBannerClose, 1.0f, 0.05f), 0.3f),
        engine::CallFunc::create([this] { playWhistleSound(); }),
        engine::DelayTime::create(FyCourt::kBannerWhistle), engine::RemoveSelf::create()));
}

void FyGameScene::playWhistleSound() {
    playEffect("sound/whistle.ogg");
}

// Despite its name this starts the round, through the model.
void FyGameScene::showRoundEnd() {
    m_pModel->startRound();
}

// Kicked off: the tutorial, or the real match with the opponent shown.
void FyGameScene::showRoundReady() {
    // The answer is stored in the model, where the ServeReady case reads it to choose between
    // tutorial5 and the ordinary sound.
    m_pModel->tutorial().on = readTutorialPending();
    if (m_pModel->tutorial().on) {
        // Cleared when the tutorial starts, not when it is finished, so leaving it halfway does
        // not leave this flag set.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyPrefs::flush();
        showNewerTutorial1();
        // The opponent stays hidden until this runs again with no tutorial pending and reaches the
        // lines below.
        if (m_pGamePlayer2) m_pGamePlayer2->setVisible(false);
        return;
    }
    // The real match: an overlay the tutorial's last point did not take away would hold
    // every touch.
    removeTutorialOverlay();
    if (m_pAutoToggle) m_pAutoToggle->setEnabled(m_bAutoModeAvailable);
    if (m_pGamePlayer2) m_pGamePlayer2->setVisible(true);
}

// --- display ---------------------------------------------------------------------------------

void FyGameScene::showWinLose(bool won) {
    // The banner of each kind is kept: shown again once the last one has gone.
    WinLoseBanner& kept = m_winLose[won ? 1 : 0];
    // Free for reuse only when the picture is off the screen and nobody else holds the action. On
    // the first call there is no picture, so the test stops before touching the action.
    const bool idle = kept.picture && !kept.picture->getParent() && kept.action->getReferenceCount() == 1;
    WinLoseBanner banner = idle ? kept : makeWinLose(won);
    if (!banner.picture) return;
    // Invisible for the half second before the action sets full opacity; a new picture would
    // otherwise show at once.
    banner.picture->setOpacity(0);
    banner.picture->setPosition(Vec2(m_winSize.width / 2, m_winSize.height / 2));
    addChild(banner.picture, 2000);
    banner.picture->runAction(banner.action);
    // Only the first banner of each kind is kept. One made because the kept one was still showing
    // is a spare and is not retained here. releaseHitEffects gives back both retains.
    if (!kept.picture) {
        kept = banner;
        kept.picture->retain();
        kept.action->retain();
    }
}

FyGameScene::WinLoseBanner FyGameScene::makeWinLose(bool won) {
    const char* name = m_pVersus ? FyVersusPlayer2::pointBanner(won)
                       : won     ? (chinese() ? "win_cn.png" : "win.png")
                                 : (chinese() ? "lose_cn.png" : "lose.png");
    engine::Sprite* picture = FyGameUtils::createSprite(name);
    // An empty banner tells showWinLose to show nothing.
    if (!picture) return {};
    // Hidden for 0.5 s, full at once, then faded over 2 s: 2.5 s in all. RemoveSelf must stay
    // last, as showWinLose takes a picture without a parent as free. The lambda holds a bare
    // pointer, which works because the action runs on that same picture.
    engine::Action* action = engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([picture] { picture->setOpacity(255); }),
        engine::FadeOut::create(2.0f), engine::RemoveSelf::create());
    return {picture, action};
}

void FyGameScene::addCurrScore1(bool jump) {
    m_pModel->addHitScore(Side::Player1, jump);
}

void FyGameScene::addCurrScore2(bool jump) {
    m_pModel->addHitScore(Side::Player2, jump);
}

void FyGameScene::updateScore() {
    // Every frame a tick; the label is rebuilt only when its text changes.
    for (auto [label, number] :
         {std::pair{m_pScoreLabel1, &m_score1}, std::pair{m_pScoreLabel2, &m_score2}}) {
        // Read before the label is tested, so the number goes on ticking even when its label could
        // not be made.
        const std::string text = std::to_string(number->getTickValue());
        if (label && label->getString() != text) label->setString(text);
    }
}

// --- the match's end -------------------------------------------------------------------------

void FyGameScene::runUnlockLadder(bool* unlocked, int* character) {
    FyPublicData* data = FyPublicData::getInstance();
    int u1 = FyPrefs::read(FyPrefs::kUnlock1);
    int u2 = FyPrefs::read(FyPrefs::kUnlock2);
    *unlocked = false;
    *character = u1;
    // The ladder moves only when the beaten opponent is the one at the current rung, u2. Any other
    // win leaves the stored values alone, with unlocked false and character at u1.
    if (!m_pGamePlayer2 || u2 != static_cast<int>(m_pGamePlayer2->getFySkillType())) return;
    u2 += 1;
    // With u1 at 2 and opponent 9 beaten, u2 reaches 10: character 3 is unlocked and selected for
    // player 1, the opponent goes back to 0, and 3 and 0 are stored. With u1 already 9 nothing
    // unlocks and the rungs start over.
    if (u2 >= 10) {
        // The ladder's last rung: the next character, unless every one is already playable.
        *unlocked = u1 < 9;
        u1 = u1 < 9 ? u1 + 1 : 9;
        data->setCheckedEquip(true, FyEquipTypeHero, u1);
        data->setCheckedEquip(false, FyEquipTypeHero, 0);
        u2 = 0;
    }
    FyPrefs::write(FyPrefs::kUnlock1, u1);
    FyPrefs::write(FyPrefs::kUnlock2, u2);
    FyPrefs::flush();
    // Characters are numbered from 0, so the count is one more than the highest: u1 at 3 means 4
    // playable.
    data->setUnlockCharacter(FyTaskGroupUnlockCharacter, u1 + 1);
    FyPrefs::write(FyPrefs::kUnlockRoleCount, u1 + 1);
    FyPrefs::flush();
    // Compares the rung after the step. With u1 at 2, passing opponent 1 brings u2 to 2 and the
    // count becomes 3; higher rungs write the same 3 again. Just after an unlock u2 is 0 and this
    // is skipped.
    if (u2 >= u1) {
        data->setUnlockAICharacter(FyTaskGroupUnlockAICharacter, u1 + 1);
        FyPrefs::write(FyPrefs::kUnlockAiRoleCount, u1 + 1);
        FyPrefs::flush();
    }
    callbackGetTaskRewards(this);
    *character = u1;
}

void FyGameScene::setGameOver(engine::Ref* isWin) {
    const FyPrefs::Batch oneSave;
    const bool won = boxedBool(isWin);
    setKeypadEnabled(false);
    if (m_pVersus) {
        // Nothing paid, counted or offered: the versus record and its result only.
        playEffect("sound/win.ogg");
        finishMatch(won);
        m_pVersus->endMatch(won, kDialogZ);
        return;
    }
    // Taken before the 500 for a win is added, so the bonus is not in the stored and submitted
    // total: 3000 stored and 1200 from this match give 4200.
    const int total = FyPrefs::read(FyPrefs::kScoreCount) + m_score1.getCurrentValue();
    FyPrefs::write(FyPrefs::kScoreCount, total);
    FyPrefs::flush();
    AdsManager::submitScore(total);
    FyPublicData::getInstance()->setScoreStatus(FyTaskGroupScore, total);
    callbackGetTaskRewards(this);

    AdsManager* ads = AdsManager::getInstance();
    bool unlocked = false;
    int character = 0;
    if (won) {
        playEffect("sound/win.ogg");
        // Each result clears the other streak, so the two are not both above zero after a match.
        ads->winningStreak += 1;
        ads->losingStreak = 0;
        m_score1.add(500);
        runUnlockLadder(&unlocked, &character);
    } else {
        playEffect("sound/lose.ogg");
        ads->losingStreak += 1;
        ads->winningStreak = 0;
    }
    // After the win bonus, because the summary reads the score here, and before the result layers,
    // so the handler is called first.
    finishMatch(won);

    // An unlock takes precedence over the rating guide and the result layer.
    if (unlocked) {
        engine::logDebug("unlock");
        showUnlockLayer(character);
    } else if (won) {
        // The guide appears on every third win in a row (3, 6, 9) until the rate button has been
        // clicked. The streak was raised above, so it is at least 1 here.
        if (FyPrefs::read(FyPrefs::kClickRateButton) || ads->winningStreak % 3 != 0) {
            showGameResultLayer(true);
        } else {
            showRateGuideLayer();
        }
    } else {
        // The advertisement depends on one being available; the result layer follows either way.
        if (AdsManager::isExistInterstitial(8)) {
            AdsManager::showInterstitial();
            AdsManager::uploadEvent("GameLoseAd");
        }
        showGameResultLayer(false);
    }
}

// Shared by versus and ordinary matches. Points and hits were gathered by onMatchEvent during
// play; the rest is filled in before the handler runs, so it receives the whole summary. The
// winner is given as 1 or 2, and frames as a difference: started at 1000, ended at 4600, gives
// 3600.
void FyGameScene::finishMatch(bool won) {
    m_bMatchOver = true;
    m_summary.winner = won ? 1 : 2;
    m_summary.rounds = {getRoundsWon1(), getRoundsWon2()};
    m_summary.score = m_score1.getCurrentValue();
    m_summary.frames = engine::Director::getInstance()->getTotalFrames() - m_nStartFrame;
    if (m_matchOverHandler) m_matchOverHandler(m_summary);
}
