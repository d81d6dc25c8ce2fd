#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;
class SdlRenderer;
class Sprite;
class Texture;

// A picture drawn at run time: nodes are drawn into an offscreen target of width × height
// pixels (one pixel per design unit, origin at the bottom left), and the result becomes the
// texture of `getSprite()`, a child of this node centred on its position. The texture keeps
// straight alpha, like every other picture.
//
//     rt->beginWithClear(0, 0, 0, 0);
//     node->visit(rt->renderer(), AffineTransform::identity(), 255, Color3B::WHITE);
//     rt->end();
// or simply rt->renderNode(node) to draw one subtree over what is there.
class RenderTexture : public Node {
public:
    // Null (logged) for a non-positive size or when no target can be made.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    // Starts drawing over what the target holds.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // The renderer to visit nodes with between begin and end.
    Renderer& renderer();
    // Copies what was drawn into the texture.
    void end();
    // Clears the target (colour components 0 … 1) and the texture.
    void clear(float r, float g, float b, float a);
    // begin, `node` visited with its own transform, end.
    void renderNode(Node* node);

    Sprite* getSprite() const { return m_sprite; }
    Texture* getTexture() const { return m_texture; }
    // Writes the texture as PNG; false (logged) when it cannot.
    bool saveToFile(const std::string& path) const;

    const char* typeName() const override { return "RenderTexture"; }

protected:
    RenderTexture();
    bool initWithSize(int width, int height);

private:
    void clearTarget(float r, float g, float b, float a);

    std::unique_ptr<SdlRenderer> m_target;
    Texture* m_texture = nullptr;
    Sprite* m_sprite = nullptr;
    bool m_drawing = false;
};

}  // namespace engine
