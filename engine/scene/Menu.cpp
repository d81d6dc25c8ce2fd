/*
 * Builds menus from several kinds of item list, follows one finger over the items and activates
 * the one it lifts on. The factories all end in initWithArray, which sets the touch flags and adds
 * the items. The touch handlers share m_state and m_selectedItem: a claimed touch moves the state
 * from Waiting to TrackingTouch, and lifting, cancelling or leaving the stage moves it back. Keys
 * take a separate path through canReachByKeys and activateByKey, which uses neither field.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/MenuItem.h"

namespace engine {

namespace {
// A menu whose init fails has not been autoreleased yet, so it is deleted directly and the caller
// gets null.
template <class Init>
Menu* make(Menu* menu, Init init) {
    if (init(menu)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}
}  // namespace

Menu* Menu::create() {
    return createWithArray(std::vector<MenuItem*>{});
}

// The first null ends the list: from {a, null, b} only a is added.
Menu* Menu::createWithItemsUpToNull(std::initializer_list<MenuItem*> items) {
    std::vector<MenuItem*> list;
    for (MenuItem* item : items) {
        if (!item) break;
        list.push_back(item);
    }
    return createWithArray(list);
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(std::vector<MenuItem*>{item});
}

// The variable arguments are read back as MenuItem* without conversion, so each must be passed as
// exactly that type, and a null must end them. A null `first` gives an empty menu without reading
// any.
Menu* Menu::createWithItems(MenuItem* first, va_list items) {
    std::vector<MenuItem*> list;
    for (MenuItem* item = first; item; item = va_arg(items, MenuItem*)) list.push_back(item);
    return createWithArray(list);
}

Menu* Menu::createWithArray(Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (Ref* object : *items) {
            if (auto* item = dynamic_cast<MenuItem*>(object)) list.push_back(item);
        }
    }
    return createWithArray(list);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return make(new Menu(), [&](Menu* m) { return m->initWithArray(items); });
}

// The priority is set after creation because initWithArray overwrites it with
// kMenuHandlerPriority.
Menu* Menu::createWithPriority(int priority) {
    Menu* menu = create();
    if (menu) menu->setHandlerPriority(priority);
    return menu;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    m_touchEnabled = true;
    m_touchMode = TouchMode::OneByOne;
    m_touchPriority = kMenuHandlerPriority;
    m_swallowsTouches = true;
    int z = 0;
    for (MenuItem* item : items) {
        // Null items are skipped without using up a z: {a, null, b} gives a 0 and b 1. Later items
        // lie above earlier ones.
        if (item) addChild(item, z++);
    }
    m_state = MenuState::Waiting;
    m_selectedItem = nullptr;
    return true;
}

void Menu::onExit() {
    // A finger still down when the menu leaves must not leave an item looking pressed.
    if (m_state == MenuState::TrackingTouch) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
        // Without this, onTouchBegan would refuse new touches once the menu is back on the stage.
        m_state = MenuState::Waiting;
    }
    Layer::onExit();
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallowsTouches);
}

bool Menu::isShown() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool Menu::canPress(const MenuItem* item) const {
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled()) return false;
    if (!m_enabled || !isRunning() || !isShown()) return false;
    // The box is in the menu's space, hence the menu's own conversion. Only its centre is tested:
    // a box from x = 100 to 160 passes against a region ending at 140, since 130 is inside.
    const Rect box = item->getBoundingBox();
    return isInsideClipRegions(convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())));
}

bool Menu::canReachByKeys(const MenuItem* item) const {
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled()) return false;
    if (!m_enabled || !isRunning() || !isShown()) return false;
    const Rect box = item->getBoundingBox();
    return isInsideClipRegions(convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())), true);
}

void Menu::activateByKey(MenuItem* item) {
    if (!canReachByKeys(item)) return;
    // The item may close the menu's dialog; it stays alive until the call is over.
    item->retain();
    item->activate();
    item->release();
}

bool Menu::isInsideClipRegions(const Vec2& worldPoint, bool scrolling) const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* region = dynamic_cast<const TouchClipRegion*>(node);
        // Only this region is passed over; a fixed one further up can still refuse the point.
        if (region && scrolling && region->scrollsToShow()) continue;
        if (region && !region->touchClipRectInWorld().containsPoint(worldPoint)) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    if (!touch || !isInsideClipRegions(touch->getLocation())) return nullptr;
    const std::vector<Node*> children = sortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A disabled or hidden item does not block the touch; one lying beneath it can still be
        // found.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its position and scale into account.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::trackItem(MenuItem* item) {
    // Moves within one item stop here, so selected() is not called again for each.
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one finger is tracked, a second is refused here.
    if (m_state != MenuState::Waiting || !m_enabled || !isShown()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_state = MenuState::TrackingTouch;
    m_selectedItem = nullptr;
    trackItem(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    ENGINE_ASSERT(m_state == MenuState::TrackingTouch, "[Menu onTouchMoved] -- invalid state");
    if (m_state != MenuState::TrackingTouch) return;
    // Off every item this selects nothing, but the state stays TrackingTouch, so sliding back onto
    // an item selects it again.
    trackItem(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch) {
    ENGINE_ASSERT(m_state == MenuState::TrackingTouch, "[Menu onTouchEnded] -- invalid state");
    if (m_state != MenuState::TrackingTouch) return;
    // The last move may not have been reported where the finger lifted.
    trackItem(itemForTouch(touch));
    MenuItem* item = m_selectedItem;
    // Cleared before the callback runs, so that it finds the menu Waiting, and an onExit it causes
    // does not unselect the item a second time.
    m_selectedItem = nullptr;
    m_state = MenuState::Waiting;
    if (!item) return;
    // The callback may take the menu and the item off the stage.
    retain();
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(Touch*) {
    ENGINE_ASSERT(m_state == MenuState::TrackingTouch, "[Menu onTouchCancelled] -- invalid state");
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_state = MenuState::Waiting;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*> children = sortedChildren();
    // Starts one padding short because the loop adds one per item. Three items 40 high with
    // padding 5 give 130, and positions 45, 0 and -45, the first on top.
    float height = -padding;
    for (Node* child : children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.0f, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*> children = sortedChildren();
    // Widths 60 and 100 with padding 10 give 170: x starts at -85, and the items go to -55 and 35,
    // left to right.
    float width = -padding;
    for (Node* child : children) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2.0f, 0.0f);
        x += w + padding;
    }
}

}  // namespace engine
