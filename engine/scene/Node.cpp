#include "engine/scene/Node.h"

#include <algorithm>
#include <deque>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Touch.h"

namespace engine {

namespace {
// Global order of arrival, so that siblings of equal z draw in the order they were added.
unsigned long g_nextArrival = 0;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// The children a lifecycle walk visits, copied, since hooks may add and remove children while
// it runs. One list per depth of walks in progress, kept for the next walks, so that a scene
// entering or leaving the stage copies its children without allocating once warm; a deque,
// so that starting a deeper walk never moves the lists the outer ones are walking.
class WalkList {
public:
    // Reads the depth, then raises it, so a nested walk takes the next list: a root's walk uses
    // list 0, each child's walk in turn list 1. Walks must end in reverse order of starting, as
    // scoped objects do.
    explicit WalkList(const std::vector<Node*>& children) : m_list(listAt(s_depth++)) {
        m_list.assign(children.begin(), children.end());
    }
    ~WalkList() {
        m_list.clear();
        --s_depth;
    }
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;
    const std::vector<Node*>& children() const { return m_list; }

private:
    static std::vector<Node*>& listAt(size_t depth) {
        static std::deque<std::vector<Node*>> lists;
        while (lists.size() <= depth) lists.emplace_back();
        return lists[depth];
    }
    static inline size_t s_depth = 0;
    std::vector<Node*>& m_list;
};
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Every node leaves the stage paused; a later node at this address must not inherit that.
    if (Director* director = Director::existingInstance()) {
        director->getScheduler()->forgetPausedState(this);
        director->getActionManager()->forgetPausedState(this);
    }
    if (m_userObject) m_userObject->release();
    // Children are only orphaned here, with no exit hook. Whoever still holds one must not find a
    // pointer to this dead parent.
    for (Node* child : m_children) {
        if (!child) continue;
        child->m_parent = nullptr;
        child->m_listedIn = nullptr;
        child->release();
    }
}

// The pool takes over the first reference, so a caller must retain the node or add it to a parent
// to keep it.
Node* Node::create() {
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() {
    return true;
}

// --- transform -----------------------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
}

// The anchor is a fraction of the unscaled size: (0.5, 0.5) on a 40 by 20 node gives (20, 10).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
}

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

Rect Node::getBoundingBox() const {
    Rect local(0, 0, m_contentSize.width, m_contentSize.height);
    return nodeToParentTransform().applyToRect(local);
}

// --- drawing state -------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    m_visible = visible;
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
}

void Node::setColor(const Color3B& color) {
    m_color = color;
}

// With a parent, the change also renews the arrival number: setting the z a node already has moves
// it after its siblings of equal z.
void Node::setZOrder(int z) {
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

void Node::setUserObject(Ref* object) {
    // Retaining first keeps the object alive when it is set again and this node holds the last
    // reference.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// --- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kNodeTagInvalid);
}

// The child is listed and has its parent before its enter hooks run, so they can look up the tree.
// If this node is off the stage, the hooks wait for its own onEnter. A null child or one with a
// parent is turned away.
void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    ENGINE_ASSERT(child->m_parent == nullptr, "child already added. It can't be added again");
    if (child->m_parent) return;
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->setParent(this);
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->retain();
    child->m_zOrder = zOrder;
    child->m_arrivalOrder = ++g_nextArrival;
    child->m_childIndex = m_children.size();
    m_children.push_back(child);
    child->m_listedIn = this;
    ++m_childListVersion;
    m_drawOrderDirty = true;
}

// Closes holes in place and keeps the order: [A, hole, C] becomes [A, C], and C's index drops from
// 2 to 1. The write position never passes the read position, so no unread slot is lost.
void Node::compactChildren() const {
    size_t kept = 0;
    for (Node* child : m_children) {
        if (!child) continue;
        child->m_childIndex = kept;
        m_children[kept++] = child;
    }
    m_children.resize(kept);
    m_childHoles = 0;
}

Node* Node::getChildByTag(int tag) const {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    for (Node* child : m_children) {
        if (child && child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::setParent(Node* parent) {
    m_parent = parent;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Asks the child instead of searching the list. This can differ from comparing m_parent, which an
// override of setParent may leave unset.
bool Node::hasChild(const Node* child) const {
    return child && child->m_listedIn == this;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || !hasChild(child)) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    Node* child = getChildByTag(tag);
    if (!child) {
        log("removeChildByTag(tag = %d): child not found!", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children = getChildren();
    // Held, so that a child an earlier sibling's exit hook drops can still be asked about.
    for (Node* child : children) child->retain();
    std::vector<Node*> unlisted;
    unlisted.reserve(children.size());
    for (Node* child : children) {
        if (!hasChild(child)) continue;
        if (m_running) child->onExit();
        if (cleanup) child->cleanup();
        // Unlisted now; taken out of the list below, all in one pass, so that removing every
        // child costs no more than walking them.
        if (!hasChild(child)) continue;
        unlisted.push_back(child);
        child->m_listedIn = nullptr;
        ++m_childListVersion;
        child->setParent(nullptr);
        child->m_parent = nullptr;
        m_drawOrderDirty = true;
    }
    // A child a hook added back is listed again at the end; its old slot goes too.
    std::vector<Node*> addedBack;
    for (Node* child : unlisted) {
        if (hasChild(child)) addedBack.push_back(child);
    }
    std::vector<Node*> dropped;
    size_t kept = 0;
    for (Node* child : m_children) {
        if (!child) continue;  // a hole a hook's removal left
        auto again = std::find(addedBack.begin(), addedBack.end(), child);
        if (!hasChild(child) || again != addedBack.end()) {
            if (again != addedBack.end()) addedBack.erase(again);
            dropped.push_back(child);
        } else {
            child->m_childIndex = kept;
            m_children[kept++] = child;
        }
    }
    m_children.resize(kept);
    m_childHoles = 0;
    // The list's own references, then the ones held above.
    for (Node* child : dropped) child->release();
    for (Node* child : children) child->release();
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit hooks even if they drop other references.
    child->retain();
    if (m_running) {
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Its hook may have taken it out already, or put it back at the end.
    if (child->m_listedIn == this && child->m_childIndex < m_children.size() &&
        m_children[child->m_childIndex] == child) {
        m_children[child->m_childIndex] = nullptr;
        ++m_childHoles;
        if (m_childHoles * 2 > m_children.size()) compactChildren();
        child->m_listedIn = nullptr;
        ++m_childListVersion;
        m_drawOrderDirty = true;
        child->setParent(nullptr);
        child->m_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child) return;
    child->m_zOrder = zOrder;
    child->m_arrivalOrder = ++g_nextArrival;
    m_drawOrderDirty = true;
}

const std::vector<Node*>& Node::sortedChildren() const {
    if (m_drawOrderDirty || m_drawOrder.size() != getChildren().size()) {
        // As much room as the list of children has: a copy would take only the exact size, and
        // grow again with each child more than ever drawn, not only when the list itself grows.
        if (m_drawOrder.capacity() < getChildren().capacity()) m_drawOrder.reserve(getChildren().capacity());
        m_drawOrder = getChildren();
        std::sort(m_drawOrder.begin(), m_drawOrder.end(), [](const Node* a, const Node* b) {
            if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
            return a->m_arrivalOrder < b->m_arrivalOrder;
        });
        m_drawOrderDirty = false;
    }
    return m_drawOrder;
}

// --- lifecycle -----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so that addChild enters a child a hook adds during it. That child is
    // not in the copied list and so is not entered twice.
    m_running = true;
    const WalkList walk(getChildren());
    const std::vector<Node*>& children = walk.children();
    // All are held before the first hook runs: one sibling's hook may drop a later one, which
    // hasChild must still be able to read before it is skipped.
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (hasChild(child)) child->onEnter();
        child->release();
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    const WalkList walk(getChildren());
    const std::vector<Node*>& children = walk.children();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (hasChild(child)) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExit() {
    // The reverse of onEnter: this node is paused and marked as not running before its children
    // hear of the exit, so a child their hooks add to it is not entered.
    pauseSchedulerAndActions();
    m_running = false;
    const WalkList walk(getChildren());
    const std::vector<Node*>& children = walk.children();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (hasChild(child)) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    const WalkList walk(getChildren());
    const std::vector<Node*>& children = walk.children();
    for (Node* child : children) child->retain();
    // Unlike the enter and exit walks, this asks no hasChild: a child listed at the start is
    // cleaned up even if a sibling's cleanup removed it.
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// --- space conversion ----------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // parent ← translate(position) · rotate · scale · translate(−anchor)
    AffineTransform t = AffineTransform::translation(m_position.x, m_position.y);
    // The rightmost factor acts on a point first. With position (100, 50), anchor point (20, 10)
    // and scale 2, the corner (0, 0) becomes (-20, -10), then (-40, -20), and ends at (60, 30).
    // Factors that would change nothing are skipped.
    if (m_rotation != 0.0f) t = t * AffineTransform::rotationClockwise(m_rotation);
    if (m_scaleX != 1.0f || m_scaleY != 1.0f) t = t * AffineTransform::scaling(m_scaleX, m_scaleY);
    if (!m_ignoreAnchorPointForPosition) {
        Vec2 anchor = getAnchorPointInPoints();
        if (anchor != Vec2()) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    }
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so its transform acts after those below it. Without
    // a parent, world space is the node's parent space.
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is subtracted even when it is ignored for position. On a node anchored at its
    // middle, the world point over the middle gives (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// --- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    // Off the stage the action starts paused, so it can be given to a node before the node is
    // added anywhere.
    actionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(this);
}

// --- scheduler -----------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler()->scheduleUpdateForTarget(this, schedule_selector(Node::update), priority, !m_running);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdateForTarget(this);
}

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    scheduler()->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat of 0 means one call, since the selector runs repeat + 1 times.
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler()->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- drawing -------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) {}

// The parent's flag decides, not this node's own. The result is rounded down: 200 under a parent
// at 128 gives 25600 / 255 = 100, and a parent at 255 changes nothing.
uint8_t Node::displayedOpacity(uint8_t parentOpacity) const {
    if (!m_parent || !m_parent->m_cascadeOpacity) return m_opacity;
    return static_cast<uint8_t>(static_cast<unsigned>(m_opacity) * parentOpacity / 255u);
}

Color3B Node::displayedColor(const Color3B& parentColor) const {
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    return Color3B(static_cast<uint8_t>(m_color.r * parentColor.r / 255u),
                   static_cast<uint8_t>(m_color.g * parentColor.g / 255u),
                   static_cast<uint8_t>(m_color.b * parentColor.b / 255u));
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    if (!m_visible) return;
    AffineTransform world = parentTransform * nodeToParentTransform();
    uint8_t opacity = displayedOpacity(parentOpacity);
    Color3B color = displayedColor(parentColor);
    // Drawing never changes the tree, so the cached order can be walked directly.
    const std::vector<Node*>& children = sortedChildren();
    // The index is shared by both loops: with children at z -1, 0 and 2, the first is drawn behind
    // the node, and the second loop goes on from the child at 0.
    size_t i = 0;
    for (; i < children.size() && children[i]->m_zOrder < 0; ++i) {
        children[i]->visit(renderer, world, opacity, color);
    }
    draw(renderer, world, opacity, color);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, opacity, color);
}

}  // namespace engine
