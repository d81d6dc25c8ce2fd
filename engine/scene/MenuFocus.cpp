#include "engine/scene/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Above every dialog of every screen.
constexpr int kRingZ = std::numeric_limits<int>::max() - 1;
// The ring: a dark outline under a warm yellow band, a few pixels outside the button.
constexpr float kRingMargin = 5.0f;
constexpr float kRingHalfWidth = 3.0f;
constexpr float kOutlineHalfWidth = 5.0f;
constexpr float kCornerRadius = 16.0f;
constexpr int kCornerSteps = 6;
const Color4F kRingColour(1.0f, 0.84f, 0.1f, 1.0f);
const Color4F kOutlineColour(0.29f, 0.08f, 0.16f, 0.85f);
constexpr size_t kEarlierKept = 8;

Menu* menuOf(const MenuItem* item) {
    return item ? dynamic_cast<Menu*>(item->getParent()) : nullptr;
}

bool canPress(const MenuItem* item) {
    const Menu* menu = menuOf(item);
    return menu && menu->canReachByKeys(item);
}

// The item's box in world (design) space.
Rect worldBox(const MenuItem* item) {
    const Rect box = item->getBoundingBox();
    const Node* parent = item->getParent();
    if (!parent) return box;
    const Vec2 corners[4] = {parent->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY())),
                             parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMinY())),
                             parent->convertToWorldSpace(Vec2(box.getMinX(), box.getMaxY())),
                             parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()))};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rows of a list scrolled away come into view as they take the focus.
void scrollIntoView(MenuItem* item) {
    for (Node* node = item->getParent(); node; node = node->getParent()) {
        if (auto* region = dynamic_cast<TouchClipRegion*>(node); region && region->scrollsToShow())
            region->scrollToShow(worldBox(item));
    }
}

}  // namespace

MenuFocus::MenuFocus() = default;

MenuFocus::~MenuFocus() {
    hideRing();
    if (m_ring) m_ring->release();
    setFocus(nullptr);
    for (MenuItem* item : m_earlier) item->release();
}

bool MenuFocus::directionForKey(KeyCode key, Direction* direction) {
    switch (key) {
        case KeyCode::Left:
        case KeyCode::GamepadLeft:
            *direction = Direction::Left;
            return true;
        case KeyCode::Right:
        case KeyCode::GamepadRight:
            *direction = Direction::Right;
            return true;
        case KeyCode::Up:
        case KeyCode::GamepadUp:
            *direction = Direction::Up;
            return true;
        case KeyCode::Down:
        case KeyCode::GamepadDown:
            *direction = Direction::Down;
            return true;
        default:
            return false;
    }
}

bool MenuFocus::isActivateKey(KeyCode key) {
    return key == KeyCode::Enter || key == KeyCode::GamepadA;
}

std::vector<MenuItem*> MenuFocus::reachableItems() const {
    std::vector<MenuItem*> items;
    std::vector<TouchDelegate*> handlers;
    collect(items, handlers);
    return items;
}

// Into the callers' vectors, which keep their room: a steady frame allocates nothing.
void MenuFocus::collect(std::vector<MenuItem*>& items, std::vector<TouchDelegate*>& handlers) {
    items.clear();
    Director* director = Director::existingInstance();
    if (!director) return;
    director->getTouchDispatcher()->targetedDelegates(handlers);
    // Menus in the order a touch would try them, up to the first handler that takes every touch.
    for (TouchDelegate* handler : handlers) {
        if (auto* menu = dynamic_cast<Menu*>(handler)) {
            if (!menu->isKeyboardFocusable()) continue;
            for (Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<MenuItem*>(child);
                if (item && menu->canReachByKeys(item)) items.push_back(item);
            }
        } else if (handler->blocksTouchesBelow()) {
            break;
        }
    }
    // By focus order, keeping the menus' order among equals (a few items: insertion sort).
    for (size_t i = 1; i < items.size(); ++i) {
        MenuItem* item = items[i];
        size_t j = i;
        while (j > 0 && items[j - 1]->getFocusOrder() > item->getFocusOrder()) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
}

void MenuFocus::setFocus(MenuItem* item) {
    if (item == m_focused) return;
    if (item) item->retain();
    if (m_focused) {
        // Remembered, so that closing a dialog brings the focus back to what opened it.
        // Each entry holds a reference of its own: one taken out again gives its back.
        auto again = std::find(m_earlier.begin(), m_earlier.end(), m_focused);
        if (again != m_earlier.end()) {
            (*again)->release();
            m_earlier.erase(again);
        }
        m_earlier.push_back(m_focused);
        if (m_earlier.size() > kEarlierKept) {
            m_earlier.front()->release();
            m_earlier.erase(m_earlier.begin());
        }
    }
    m_focused = item;
    if (item) scrollIntoView(item);
}

MenuItem* MenuFocus::settleFocus(const std::vector<MenuItem*>& items) {
    auto reachable = [&items](const MenuItem* item) {
        return item && std::find(items.begin(), items.end(), item) != items.end();
    };
    if (reachable(m_focused)) return m_focused;
    MenuItem* next = nullptr;
    for (auto it = m_earlier.rbegin(); it != m_earlier.rend() && !next; ++it) {
        if (reachable(*it)) next = *it;
    }
    if (!next && !items.empty()) next = items.front();
    setFocus(next);
    return next;
}

// The nearest button that way in the same row (or column), else the nearest that way at all,
// counting a step aside twice as far as a step ahead; when none lies that way, round the end
// to the farthest one the other way.
MenuItem* MenuFocus::neighbour(const std::vector<MenuItem*>& items, Direction direction) const {
    if (!m_focused || items.empty()) return nullptr;
    const Rect fromBox = worldBox(m_focused);
    const Vec2 from(fromBox.getMidX(), fromBox.getMidY());
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const float sign = (direction == Direction::Right || direction == Direction::Up) ? 1.0f : -1.0f;
    auto inLine = [&](const Rect& box) {
        return horizontal ? box.getMinY() < fromBox.getMaxY() && box.getMaxY() > fromBox.getMinY()
                          : box.getMinX() < fromBox.getMaxX() && box.getMaxX() > fromBox.getMinX();
    };
    auto pick = [&](bool ahead, bool lineOnly) -> MenuItem* {
        MenuItem* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (MenuItem* item : items) {
            if (item == m_focused) continue;
            const Rect box = worldBox(item);
            if (lineOnly && !inLine(box)) continue;
            const float dx = box.getMidX() - from.x, dy = box.getMidY() - from.y;
            const float along = (horizontal ? dx : dy) * sign;
            const float aside = std::fabs(horizontal ? dy : dx);
            if (ahead ? along <= 1.0f : along >= -1.0f) continue;
            const float score = along + 2.0f * aside;
            if (score < bestScore) {
                bestScore = score;
                best = item;
            }
        }
        return best;
    };
    if (MenuItem* next = pick(true, true)) return next;
    if (MenuItem* next = pick(true, false)) return next;
    if (MenuItem* next = pick(false, true)) return next;
    if (MenuItem* next = pick(false, false)) return next;
    return m_focused;
}

void MenuFocus::activate(MenuItem* item) {
    Menu* menu = menuOf(item);
    if (!menu || !canPress(item)) return;
    menu->retain();
    menu->activateByKey(item);
    menu->release();
}

void MenuFocus::onKeyPressed(KeyCode key) {
    Direction direction;
    const bool move = directionForKey(key, &direction);
    const bool press = isActivateKey(key);
    if (!move && !press) return;
    collect(m_items, m_handlers);
    const std::vector<MenuItem*>& items = m_items;
    const bool wasShown = m_keysInUse;
    m_keysInUse = true;
    MenuItem* focused = settleFocus(items);
    if (!focused) return;
    if (move) {
        // The first key after the mouse only shows where the focus is.
        if (wasShown) setFocus(neighbour(items, direction));
        return;
    }
    activate(focused);
}

void MenuFocus::pointerUsed() {
    m_keysInUse = false;
    hideRing();
}

void MenuFocus::update(Scene* running) {
    ++m_frames;
    if (!m_keysInUse || !running) {
        hideRing();
        return;
    }
    // Cheap enough for every frame: a screen has a few dozen handlers at most.
    collect(m_items, m_handlers);
    MenuItem* focused = settleFocus(m_items);
    if (!focused) {
        hideRing();
        return;
    }
    placeRing(running);
}

void MenuFocus::placeRing(Scene* running) {
    if (!m_ring) {
        m_ring = DrawNode::create();
        m_ring->retain();
    }
    if (m_ring->getParent() != running) {
        if (m_ring->getParent()) m_ring->removeFromParentAndCleanup(false);
        running->addChild(m_ring, kRingZ);
    }
    const Rect box = worldBox(m_focused);
    if (!(box == m_ringBox)) {
        m_ringBox = box;
        m_ring->clear();
        // A rounded rectangle, as the game's buttons are: four quarter circles joined by edges.
        const float x0 = box.getMinX() - kRingMargin, x1 = box.getMaxX() + kRingMargin;
        const float y0 = box.getMinY() - kRingMargin, y1 = box.getMaxY() + kRingMargin;
        const float radius = std::min(kCornerRadius, std::min(x1 - x0, y1 - y0) / 2);
        const Vec2 centres[4] = {Vec2(x1 - radius, y1 - radius), Vec2(x0 + radius, y1 - radius),
                                 Vec2(x0 + radius, y0 + radius), Vec2(x1 - radius, y0 + radius)};
        Vec2 path[4 * (kCornerSteps + 1) + 1];
        int count = 0;
        for (int corner = 0; corner < 4; ++corner) {
            for (int step = 0; step <= kCornerSteps; ++step) {
                const float angle = (corner + static_cast<float>(step) / kCornerSteps) * 1.5707963f;
                path[count++] = centres[corner] + Vec2(std::cos(angle), std::sin(angle)) * radius;
            }
        }
        path[count++] = path[0];
        for (int i = 0; i + 1 < count; ++i)
            m_ring->drawSegment(path[i], path[i + 1], kOutlineHalfWidth, kOutlineColour);
        for (int i = 0; i + 1 < count; ++i)
            m_ring->drawSegment(path[i], path[i + 1], kRingHalfWidth, kRingColour);
    }
    // A slow glow, by frames, so that runs stay repeatable.
    const float phase = static_cast<float>(m_frames % 60) / 60.0f * 6.2831853f;
    m_ring->setOpacity(static_cast<uint8_t>(200 + 55 * std::sin(phase)));
}

void MenuFocus::hideRing() {
    if (m_ring && m_ring->getParent()) m_ring->removeFromParentAndCleanup(false);
    m_ringBox = Rect();
}

}  // namespace engine
