#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;
class Touch;

constexpr int kNodeTagInvalid = -1;
constexpr unsigned kRepeatForever = 0xfffffffeu;

// A node of the scene graph: a transform (position, anchor, rotation, scale), drawing state
// (visibility, opacity, colour, z order) and children. Nodes are data: a Renderer walks the
// tree and asks each node to `draw` itself; the node never talks to a window.
//
// Conventions: design units, y up; rotation in degrees clockwise; the position is where the
// anchor point sits in the parent (unless the anchor is ignored for position, as for layers
// and scenes, when it is where the bottom-left corner sits).
class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual bool init();

    // --- transform -------------------------------------------------------------------------
    // Position and rotation are written on every frame by actions and physics, so they are
    // plain writes that nothing overrides.
    void setPosition(const Vec2& position) { m_position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The common scale; when x and y differ it reports x (and logs nothing).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;

    // --- drawing state ---------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // Opacity and colour pass to children only when cascading is enabled (off by default).
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }

    // z order among siblings; siblings of equal z keep their order of arrival.
    virtual void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }

    // --- identity --------------------------------------------------------------------------
    void setTag(int tag) {
        m_tag = tag;
        if (m_listedIn) ++m_listedIn->m_childListVersion;
    }
    int getTag() const { return m_tag; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // The user object is retained by the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    // --- children --------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // The children in order of arrival. Taking a child out while walking this list leaves a
    // hole in it (or closes holes up): copy the list first, as the lifecycle walks do.
    const std::vector<Node*>& getChildren() const {
        if (m_childHoles != 0) compactChildren();
        return m_children;
    }
    unsigned getChildrenCount() const { return static_cast<unsigned>(m_children.size() - m_childHoles); }
    // Changes whenever a child is added or taken out or a child's tag changes, so that what
    // was found among the children (getChildByTag) can be kept until it does.
    unsigned long childListVersion() const { return m_childListVersion; }
    Node* getParent() const { return m_parent; }
    // Whether `child` is in this node's child list (a physics node may be listed without
    // recording the parent).
    bool hasChild(const Node* child) const;
    // Called by the parent when the node is added (with the parent) or removed (with null).
    virtual void setParent(Node* parent);

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);
    // Children in drawing order: ascending z, equal z by order of arrival.
    const std::vector<Node*>& sortedChildren() const;

    // --- lifecycle -------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops the node's actions and timers, and those of its children.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- space conversion ------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- actions ---------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- scheduler -------------------------------------------------------------------------
    // Calls `update(dt)` every frame; lower priority numbers run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls `selector` every `interval` seconds (every frame for 0), `repeat` + 1 times
    // (forever with kRepeatForever), the first time after `delay`.
    void schedule(SEL_SCHEDULE selector, float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    // Pauses or resumes every timer, update and action of this node.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---------------------------------------------------------------------------
    // Draws this node alone; `transform` maps node space to world (design) space and
    // `opacity`/`color` are the values to draw with after cascading.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color);
    // Draws the node and its subtree: children with z < 0, the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // What the node draws with once its ancestors' cascading has been applied.
    uint8_t displayedOpacity(uint8_t parentOpacity) const;
    Color3B displayedColor(const Color3B& parentColor) const;

    // A short type name for the testing harness's find-by-type and for logs.
    virtual const char* typeName() const { return "Node"; }

protected:
    Node();
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    bool m_ignoreAnchorPointForPosition = false;
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Size m_contentSize;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    Color3B m_color = Color3B::WHITE;
    int m_zOrder = 0;
    int m_tag = kNodeTagInvalid;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    Node* m_parent = nullptr;
    bool m_running = false;

private:
    // The children in order of arrival. A child taken out leaves a hole, closed up before the
    // list is next read or once holes are half of it, so that taking many children out one by
    // one costs no more than walking them.
    mutable std::vector<Node*> m_children;
    mutable size_t m_childHoles = 0;
    unsigned long m_childListVersion = 0;
    // Where this node stands in its lister's `m_children`.
    mutable size_t m_childIndex = 0;
    void compactChildren() const;

    // The node whose child list holds this one, whatever `setParent` recorded, so that the
    // membership checks of the lifecycle walks cost nothing.
    Node* m_listedIn = nullptr;
    // Order of arrival among siblings, so that equal z keeps insertion order.
    unsigned long m_arrivalOrder = 0;
    // Drawing order, re-sorted only after the children or their z orders change.
    mutable std::vector<Node*> m_drawOrder;
    mutable bool m_drawOrderDirty = false;
};

}  // namespace engine
