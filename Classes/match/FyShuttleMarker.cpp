/*
 * Builds a tag with an icon and a height label as its children, then on each update turns the ball
 * sprite's position into world space and either hides the tag or relabels, scales and places it.
 * Updates are scheduled only between onEnter and onExit. The ball is retained from constructor to
 * destructor, so update can use it without a null test.
 */
#include "match/FyShuttleMarker.h"

#include <algorithm>
#include <cstdio>

#include "FyGameUtils.h"
#include "GB2Node.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "match/actors/FyGameBall.h"

namespace {
// The tag's arrow touches the top edge; the tag keeps this far from the sides.
constexpr float kSideMargin = 4.0f;
constexpr float kIconScale = 0.55f;
}  // namespace

FyShuttleMarker* FyShuttleMarker::create(FyGameBall* ball) {
    if (!ball) return nullptr;
    auto* marker = new FyShuttleMarker(ball);
    if (marker->init() && marker->initMarker()) {
        marker->autorelease();
        return marker;
    }
    // Not yet autoreleased, so it is deleted directly; the destructor gives the ball's reference
    // back.
    delete marker;
    return nullptr;
}

FyShuttleMarker::FyShuttleMarker(FyGameBall* ball) : m_pBall(ball) {
    m_pBall->retain();
}

FyShuttleMarker::~FyShuttleMarker() {
    m_pBall->release();
}

bool FyShuttleMarker::initMarker() {
    m_pTag = FyGameUtils::createSprite("skymarker.png");
    // Only the tag is required: a missing icon or label is skipped, which is why m_pHeight is
    // tested wherever it is used.
    if (!m_pTag) return false;
    addChild(m_pTag);
    const engine::Size tag = m_pTag->getContentSize();
    if (engine::Sprite* icon = FyGameUtils::createSprite("shuttlecock3.png")) {
        icon->setScale(kIconScale);
        icon->setPosition(tag.width / 2, tag.height * 0.56f);
        m_pTag->addChild(icon);
    }
    m_pHeight = engine::LabelAtlas::create("0.0", "gamelayer/pointnum.png", 14, 22, '+');
    if (m_pHeight) {
        m_pHeight->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pHeight->setPosition(tag.width / 2, tag.height * 0.2f);
        m_pTag->addChild(m_pHeight);
    }
    show(false);
    return true;
}

// The label too: whoever looks for shown labels finds none while the tag is away.
void FyShuttleMarker::show(bool shown) {
    setVisible(shown);
    if (m_pHeight) m_pHeight->setVisible(shown);
}

void FyShuttleMarker::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void FyShuttleMarker::onExit() {
    unscheduleUpdate();
    engine::Node::onExit();
}

void FyShuttleMarker::update(float) {
    engine::Sprite* visual = m_pBall->getVisualNode();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!visual || !visual->isVisible()) {
        show(false);
        return;
    }
    const engine::Vec2 at = visual->convertToWorldSpaceAR(engine::Vec2());
    if (at.y <= win.height) {
        show(false);
        return;
    }
    const float metres = (at.y - win.height) / gbox2d::PTM_RATIO;
    // The tag says so only when the tenth changes: a label's text is not redrawn every frame.
    const int tenths = static_cast<int>(metres * 10.0f);
    // The initial -1 matches no height above the edge, so the first showing writes the text.
    // Tenths are cut, not rounded: 3.27 metres gives 32 and reads 3.2.
    if (tenths != m_nShownTenths && m_pHeight) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
        m_pHeight->setString(text);
        m_nShownTenths = tenths;
    }
    m_fShownHeight = static_cast<float>(tenths) / 10.0f;
    // Falls evenly from 1 at the edge, and the min stops it at the smallest scale: 4 metres gives
    // 1 - 0.25 * 4 / 10 = 0.9.
    const float scale =
        1.0f - (1.0f - kSmallestScale) * std::min(metres, kSmallestAtMetres) / kSmallestAtMetres;
    const engine::Size tag = m_pTag->getContentSize() * scale;
    m_pTag->setScale(scale);
    // Uses the scaled width, so the margin holds at every scale. The clamp needs a window at least
    // as wide as the tag plus both margins.
    const float x = std::clamp(at.x, tag.width / 2 + kSideMargin, win.width - tag.width / 2 - kSideMargin);
    m_pTag->setPosition(x, win.height - tag.height / 2);
    show(true);
}
