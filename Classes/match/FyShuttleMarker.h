#pragma once

#include "engine/scene/Node.h"

namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine

class FyGameBall;

// Where the shuttlecock is while it flies above the top edge of the screen: a tag on the top
// edge under it (kept on the screen at the sides), with the shuttlecock and its height above
// the edge in metres; the tag shrinks as the shuttlecock climbs. It watches the ball each
// frame and shows itself only while the ball is out of sight above.
class FyShuttleMarker : public engine::Node {
public:
    static FyShuttleMarker* create(FyGameBall* ball);
    ~FyShuttleMarker() override;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // While shown: the height above the top edge in metres, as written on the tag.
    float getShownHeight() const { return m_fShownHeight; }
    engine::LabelAtlas* getHeightLabel() const { return m_pHeight; }

    // Smallest scale, reached this many metres above the edge.
    static constexpr float kSmallestScale = 0.75f;
    static constexpr float kSmallestAtMetres = 10.0f;

    const char* typeName() const override { return "FyShuttleMarker"; }

private:
    explicit FyShuttleMarker(FyGameBall* ball);
    bool initMarker();
    void show(bool shown);

    FyGameBall* m_pBall;  // retained
    engine::Sprite* m_pTag = nullptr;
    engine::LabelAtlas* m_pHeight = nullptr;
    float m_fShownHeight = 0.0f;
    int m_nShownTenths = -1;
};
