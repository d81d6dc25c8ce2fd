/*
 * Folds the state of a match into one 64-bit number, read either from the running scene or from a
 * match model. Both ways start with the random state, then take the bodies, the scores and the
 * players' power. Each byte is mixed into the running hash, so order and value width count: a
 * change to addMatch needs the same change in ofModel if their digests are to agree. Floats go in
 * as raw bytes, so even the smallest difference shows.
 */
#include "match/FyStateChecksum.h"

#include <stdlib.h>

#include <cstring>

#include "GB2Engine.h"
#include "engine/scene/Scene.h"
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/actors/FyGamePlayer.h"

namespace {

// FNV-1a over the bytes of each value in turn.
class Digest {
public:
    // Takes plain values only: a pointer would add its address, and a struct's padding bytes could
    // differ between equal values.
    template <class T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) m_hash = (m_hash ^ byte) * 1099511628211ull;
    }
    uint64_t value() const { return m_hash; }

private:
    // A nonzero start makes leading zero bytes count; from 0 they would leave the hash at 0.
    uint64_t m_hash = 14695981039346656037ull;
};

void addMatch(Digest* digest, FyGameScene* match) {
    // With no physics engine the bodies are left out and the rest is still added.
    if (gbox2d::GB2Engine::hasInstance()) {
        // The world's own order, the same in every run of the same inputs.
        for (const b2Body* body = gbox2d::GB2Engine::sharedInstance()->getworld()->GetBodyList(); body;
             body = body->GetNext()) {
            digest->add(body->GetPosition().x);
            digest->add(body->GetPosition().y);
            digest->add(body->GetAngle());
            digest->add(body->GetLinearVelocity().x);
            digest->add(body->GetLinearVelocity().y);
            digest->add(body->GetAngularVelocity());
        }
    }
    digest->add(match->getScore1().getCurrentValue());
    digest->add(match->getScore2().getCurrentValue());
    digest->add(match->getPoints1());
    digest->add(match->getPoints2());
    digest->add(match->getRoundsWon1());
    digest->add(match->getRoundsWon2());
    digest->add(match->getBallStatus());
    digest->add(match->getMoveDir());
    for (const FyGamePlayer* player : {match->getPlayer1(), match->getPlayer2()}) {
        // An absent player still adds a float, so the digest covers the same number of bytes
        // either way.
        digest->add(player ? player->m_fPowerValue : -1.0f);
    }
}

}  // namespace

uint64_t FyStateChecksum::randomState() {
    // seed48 hands back the state it replaces; putting it straight back leaves the sequence
    // where it was (srand48 and seed48 use the same multiplier and addend, the only others).
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* previous = seed48(probe);
    // seed48 returns a pointer to its own buffer, which the next call overwrites, so the words are
    // copied first. Nothing may draw from the sequence between the two calls.
    unsigned short state[3] = {previous[0], previous[1], previous[2]};
    seed48(state);
    // The first word is the lowest: {1, 2, 3} gives 0x000300020001.
    return (static_cast<uint64_t>(state[2]) << 32) | (static_cast<uint64_t>(state[1]) << 16) | state[0];
}

uint64_t FyStateChecksum::ofModel(const FyMatch& match, int moveDir) {
    Digest digest;
    digest.add(randomState());
    if (const b2World* world = match.world()) {
        for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            digest.add(body->GetPosition().x);
            digest.add(body->GetPosition().y);
            digest.add(body->GetAngle());
            digest.add(body->GetLinearVelocity().x);
            digest.add(body->GetLinearVelocity().y);
            digest.add(body->GetAngularVelocity());
        }
    }
    digest.add(match.score(Side::Player1));
    digest.add(match.score(Side::Player2));
    digest.add(match.points(Side::Player1));
    digest.add(match.points(Side::Player2));
    digest.add(match.roundsWon(Side::Player1));
    digest.add(match.roundsWon(Side::Player2));
    // The cast fixes the width that is hashed, whatever type the phase has.
    digest.add(static_cast<int>(match.phase()));
    digest.add(moveDir);
    for (Side side : {Side::Player1, Side::Player2}) {
        const FyGamePlayer* player = match.player(side);
        digest.add(player ? player->m_fPowerValue : -1.0f);
    }
    return digest.value();
}

uint64_t FyStateChecksum::of(engine::Scene* running) {
    Digest digest;
    digest.add(randomState());
    // With no match in the scene, the digest covers the random state alone.
    if (FyGameScene* match = FyGameScene::fromScene(running)) addMatch(&digest, match);
    return digest.value();
}
