/*
 * Builds the crowd as a grid of sprites, each on its own holder node, and animates it with actions
 * prepared at creation. The slow sway moves the holders while a cheer moves the sprites on them,
 * so the two add up without disturbing each other. Cheers and flash bursts are retained at
 * creation and started through runKept, which chooses between the kept action and a clone. The
 * destructor gives those references back. Cheers and flashes restart cleanly because each call
 * first stops the sprite's actions and resets what they had changed.
 */
#include "match/FyGameStands.h"

#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/LoopSet.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Color.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace {

// The background's geometry (1136 × 768, its bottom on the window's): the front bench's line
// is 215 above the bottom, each row 34 higher; a part is a quarter of the width.
constexpr float kBackgroundWidth = 1136.0f;
constexpr float kFrontRowY = 215.0f;
constexpr float kRowStep = 34.0f;
// 1136 / 4 = 284.
constexpr float kPartWidth = kBackgroundWidth / FyGameStands::kParts;

constexpr float kSway = 1.5f;       // pixels up and down
constexpr float kHop = 9.0f;        // how high a cheering part rises
constexpr float kHopTime = 0.22f;   // up, and again down
constexpr float kWaveStep = 0.09f;  // from one part to the next

// Where the flashes go off, as (part of the width, row): a fixed scatter, two sets used in turn.
constexpr float kFlashPlaces[2][FyGameStands::kFlashes][2] = {
    {{0.07f, 1}, {0.21f, 3}, {0.33f, 0}, {0.46f, 2}, {0.58f, 1}, {0.69f, 3}, {0.81f, 0}, {0.93f, 2}},
    {{0.12f, 2}, {0.26f, 0}, {0.38f, 3}, {0.51f, 1}, {0.63f, 2}, {0.76f, 0}, {0.87f, 3}, {0.97f, 1}}};

// The index is padded to two digits, so 3 asks for "crowd03.png"; the grid uses 0 to 31.
engine::SpriteFrame* frame(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "crowd%02d.png", index);
    return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

}  // namespace

FyGameStands* FyGameStands::create(float windowWidth) {
    auto* stands = new FyGameStands();
    if (!stands->initWithWidth(windowWidth)) {
        delete stands;
        return nullptr;
    }
    stands->autorelease();
    return stands;
}

FyGameStands::~FyGameStands() {
    for (Part& part : m_parts) {
        for (engine::Action* cheer : part.cheers) {
            if (cheer) cheer->release();
        }
        if (part.sitting) part.sitting->release();
        if (part.cheering) part.cheering->release();
    }
    for (Flash& flash : m_flashes) {
        if (flash.burst) flash.burst->release();
    }
}

bool FyGameStands::initWithWidth(float windowWidth) {
    if (!engine::Node::init()) return false;
    // Negative when the window is narrower than the background: 960 gives 480 - 568 = -88, so both
    // ends are cropped equally.
    const float left = windowWidth / 2 - kBackgroundWidth / 2;
    engine::LoopSet* sway = engine::LoopSet::create();
    // The back row first, so the rows in front cover its feet.
    for (int row = kRows - 1; row >= 0; --row) {
        for (int column = 0; column < kParts; ++column) {
            Part& part = m_parts[row * kParts + column];
            // Two pictures per part, sitting on the even index and cheering on the next: row 2,
            // column 1 is part 9, with pictures 18 and 19.
            const int index = (row * kParts + column) * 2;
            part.sitting = frame(index);
            part.cheering = frame(index + 1);
            if (!part.sitting || !part.cheering) return false;
            part.sitting->retain();
            part.cheering->retain();
            part.holder = engine::Node::create();
            // The half step puts the holder at its part's centre: column 0 is 142 right of the
            // background's edge, and row 3 is at 215 + 3 * 34 = 317.
            part.holder->setPosition(left + (column + 0.5f) * kPartWidth, kFrontRowY + row * kRowStep);
            addChild(part.holder);
            part.crowd = engine::Sprite::createWithSpriteFrame(part.sitting);
            part.holder->addChild(part.crowd);
            // Each part sways at its own pace, so the stands never move as one block; all of
            // them are one action.
            const float pace = 0.55f + 0.08f * static_cast<float>((row * 3 + column * 2) % 5);
            // The pace for row 2, column 1 is 0.55 + 0.08 * (8 % 5) = 0.79. The holder is moved,
            // not the sprite, so cheer() can stop the sprite's actions and leave the sway running.
            sway->addMove(pace, engine::Vec2(0, kSway), part.holder);
            engine::Sprite* crowd = part.crowd;
            engine::SpriteFrame* sitting = part.sitting;
            engine::SpriteFrame* cheering = part.cheering;
            for (int side = 0; side < 2; ++side) {
                // The wave runs from the winner's end; the front row leads a little.
                const int fromEdge = side == 0 ? column : kParts - 1 - column;
                // For a win on the right, row 2, column 0 is three parts from the edge: 3 * 0.09 +
                // 2 * 0.03 = 0.33 s.
                const float delay =
                    kWaveStep * static_cast<float>(fromEdge) + 0.03f * static_cast<float>(row);
                // Two hops whose four moves add up to zero, so the sprite ends where it began. The
                // arms stay up for 4 * 0.22 + 0.4 = 1.28 s after the delay.
                engine::Action* cheer = engine::Sequence::create(
                    engine::DelayTime::create(delay),
                    engine::CallFunc::create([crowd, cheering] { crowd->setSpriteFrame(cheering); }),
                    engine::EaseOut::create(engine::MoveBy::create(kHopTime, engine::Vec2(0, kHop)), 2.0f),
                    engine::EaseIn::create(engine::MoveBy::create(kHopTime, engine::Vec2(0, -kHop)), 2.0f),
                    engine::EaseOut::create(engine::MoveBy::create(kHopTime, engine::Vec2(0, kHop)), 2.0f),
                    engine::EaseIn::create(engine::MoveBy::create(kHopTime, engine::Vec2(0, -kHop)), 2.0f),
                    engine::DelayTime::create(0.4f),
                    engine::CallFunc::create([crowd, sitting] { crowd->setSpriteFrame(sitting); }), nullptr);
                // Nothing runs the action yet, so this reference is what keeps it until cheer()
                // needs it.
                cheer->retain();
                part.cheers[side] = cheer;
            }
        }
    }
    runAction(sway);
    engine::SpriteFrame* flashFrame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("crowdflash.png");
    if (!flashFrame) return false;
    for (int i = 0; i < kFlashes; ++i) {
        Flash& flash = m_flashes[i];
        flash.sprite = engine::Sprite::createWithSpriteFrame(flashFrame);
        flash.sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
        flash.sprite->setVisible(false);
        addChild(flash.sprite, 1);
        // Flashes start 0.06 s apart, the last at 0.42 s. The fade outlasts the growth, so Hide
        // comes 0.35 s after Show.
        flash.burst = engine::Sequence::create(engine::DelayTime::create(0.06f * static_cast<float>(i)),
                                               engine::Show::create(),
                                               engine::Spawn::create(engine::ScaleTo::create(0.08f, 1.4f),
                                                                     engine::FadeOut::create(0.35f), nullptr),
                                               engine::Hide::create(), nullptr);
        flash.burst->retain();
    }
    return true;
}

// A kept action that is not running is run again; one still running gets a copy.
void FyGameStands::runKept(engine::Node* node, engine::Action* kept) {
    if (!node || !kept) return;
    // A count of 1 means only this class's own reference is left. An action carries its own
    // progress and target, so one still held elsewhere must not be started again.
    node->runAction(kept->getReferenceCount() == 1 ? kept : kept->clone());
}

void FyGameStands::cheer(bool leftSide) {
    for (Part& part : m_parts) {
        part.crowd->stopAllActions();
        // A hop cut short leaves the sprite off its place, and the moves are relative, so without
        // this the offset would stay after each interrupted cheer.
        part.crowd->setPosition(engine::Vec2());
        runKept(part.crowd, part.cheers[leftSide ? 0 : 1]);
    }
}

void FyGameStands::flash() {
    const int set = m_nextFlashSet;
    m_nextFlashSet = 1 - m_nextFlashSet;
    // The background's left edge, worked back from the first part's centre; the sway is vertical
    // only, so this x holds steady.
    const float origin = m_parts[0].holder->getPositionX() - kPartWidth / 2;
    for (int i = 0; i < kFlashes; ++i) {
        Flash& flash = m_flashes[i];
        flash.sprite->stopAllActions();
        // The first place of set 0 is 0.07 * 1136 = 79.5 from the edge, at height 215 + 34 + 6 =
        // 255.
        flash.sprite->setPosition(origin + kFlashPlaces[set][i][0] * kBackgroundWidth,
                                  kFrontRowY + kFlashPlaces[set][i][1] * kRowStep + 6.0f);
        // A finished burst leaves the sprite at scale 1.4 and fully faded; without these resets
        // the next one would not be seen.
        flash.sprite->setScale(0.4f);
        flash.sprite->setOpacity(255);
        runKept(flash.sprite, flash.burst);
    }
}

bool FyGameStands::isCheering(int row, int part) const {
    if (row < 0 || row >= kRows || part < 0 || part >= kParts) return false;
    const Part& p = m_parts[row * kParts + part];
    // Read from the picture on show, so a part still waiting for the wave to reach it does not
    // count yet.
    return p.crowd->isFrameDisplayed(p.cheering);
}
