/*
 * Creates a static physics body with a sprite and shakes it when asked. playNetAction plays the
 * sound, loads the shake counter and schedules tick, which shows one frame per call and
 * unschedules itself once the counter is used up.
 */
#include "match/actors/FyGameNet.h"

#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/scene/Sprite.h"

FyGameNet* FyGameNet::create(const char* shapeName, const char* frameName) {
    auto* net = new FyGameNet();
    if (net->initNet(shapeName, frameName)) {
        net->autorelease();
        return net;
    }
    delete net;
    return nullptr;
}

bool FyGameNet::initNet(const char* shapeName, const char* frameName) {
    if (!initWithShapeNameAndSprite(shapeName, b2_staticBody, FyGameUtils::createSprite(frameName)))
        return false;
    setFixedRotation(true);
    return true;
}

void FyGameNet::playNetAction() {
    if (m_nShakeCounter >= 1) return;
    m_nShakeCounter = kShakeFrames;
    schedule(schedule_selector(FyGameNet::tick), kShakeInterval);
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isSoundSwitch()) audio->playGameEffect("sound/HitNet.ogg");
}

void FyGameNet::tick(float /*dt*/) {
    if (m_nShakeCounter < 1) {
        unschedule(schedule_selector(FyGameNet::tick));
        return;
    }
    char frame[32];
    // The counter is also the frame number: it runs from BallNet0006.png down to BallNet0001.png,
    // and the seventh tick ends the schedule. The pattern has room for one digit, so kShakeFrames
    // must stay below 10.
    std::snprintf(frame, sizeof frame, "BallNet000%d.png", m_nShakeCounter);
    setDisplayFrameNamed(frame);
    --m_nShakeCounter;
}
