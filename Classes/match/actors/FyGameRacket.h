#pragma once

#include <string>

#include "GB2Node.h"

// The racket body that follows a player's swing. It only shows the swing to the physics (a
// sensor the shuttlecock may touch); hits are decided by the match, not by this body.
class FyGameRacket : public gbox2d::GB2Node {
public:
    static FyGameRacket* create(const std::string& name);
    bool initRacket(const std::string& name);

    // Placed by the match every frame. The body stays dynamic (so that it meets the static
    // court and the shuttlecock's contacts), but it must stay exactly where it was put: no
    // gravity, and no velocity left over to carry it away during the next step.
    void setTransform(const b2Vec2& position, float angle);

    const char* nameForObject() const override { return "FyGameRacket"; }
    const char* typeName() const override { return "FyGameRacket"; }

protected:
    FyGameRacket() = default;
};
