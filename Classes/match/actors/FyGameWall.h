#pragma once

#include "GB2Node.h"
#include "match/FyCourt.h"

// The court's boundary: the floor (this node's own body, the only one that reports contacts),
// two side walls FyCourt::kSideWallDistance either side of the centre and a ceiling twice the screen's height
// up. It has no picture and is never added to a layer.
class FyGameWall : public gbox2d::GB2Node {
public:
    // Not autoreleased: the boundary is kept (by this class) until its world has gone.
    static FyGameWall* create();
    // Lets go of the boundaries whose world has been deleted.
    static void releaseUnused();
    bool initWall();

    b2Body* getLeftWall() const { return m_pLeftWall; }
    b2Body* getRightWall() const { return m_pRightWall; }
    b2Body* getCeiling() const { return m_pCeiling; }

    const char* nameForObject() const override { return "FyGameWall"; }
    const char* typeName() const override { return "FyGameWall"; }

    // Side walls stand this far from the centre, in pixels.
    static constexpr float kSideWallDistance = FyCourt::kSideWallDistance;

protected:
    FyGameWall() = default;
    void forgetBodies() override;

private:
    b2Body* staticBox(const b2Vec2& position, float halfWidth, float halfHeight, float restitution,
                      int16_t group);

    b2Body* m_pLeftWall = nullptr;
    b2Body* m_pRightWall = nullptr;
    b2Body* m_pCeiling = nullptr;
};
