#include "match/actors/FyGameBanana.h"

#include "FyGameUtils.h"
#include "GB2CollisionRegistry.h"
#include "GB2ContactCallback.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {
[[maybe_unused]] const bool s_handlersRegistered =
    gbox2d::GB2CollisionRegistry::sharedInstance()->registerCollision(
        "FyGameBanana::beginContactWithFyGameWall",
        new gbox2d::GB2ContactCallback<FyGameBanana>(&FyGameBanana::beginContactWithFyGameWall));
}  // namespace

FyGameBanana* FyGameBanana::create() {
    auto* banana = new FyGameBanana();
    if (banana->initBanana()) {
        banana->autorelease();
        return banana;
    }
    delete banana;
    return nullptr;
}

bool FyGameBanana::initBanana() {
    engine::Sprite* sprite = FyGameUtils::createSprite("props_bananas1.png");
    if (!initWithShapeNameAndSprite("props_bananas1", b2_dynamicBody, sprite)) return false;
    m_bOnFloor = false;
    // The side walls share group -2, so the peels fly in from outside the court.
    setCollisionGroupIndex(-2);
    runAction(engine::Sequence::create(engine::DelayTime::create(kLyingTime),
                                       engine::FadeOut::create(kFadeTime),
                                       engine::CallFunc::create([this] { deleteMe(); })));
    return true;
}

void FyGameBanana::deleteMe() {
    // A physics node is not in its parent's list as far as it knows, so this leaves it there;
    // the pointer in the target's slot therefore stays valid.
    removeFromParentAndCleanup(true);
    setDeleteLater(true);
}

void FyGameBanana::beginContactWithFyGameWall(gbox2d::GB2Node* /*other*/,
                                              gbox2d::GB2Collision* /*collision*/) {
    engine::logDebug("banana contact wall");
    m_bOnFloor = true;
}
