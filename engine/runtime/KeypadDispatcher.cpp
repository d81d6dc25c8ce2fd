#include "engine/runtime/KeypadDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/InputObserver.h"

namespace engine {

namespace {

struct Entry {
    KeypadDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // retained while registered; null for plain delegates
    bool removed = false;
};

using EntryPtr = std::shared_ptr<Entry>;

void retire(Entry& entry) {
    if (!entry.ref) return;
    Ref* ref = entry.ref;
    entry.ref = nullptr;
    ref->release();
}

}  // namespace

struct KeypadDispatcher::Impl {
    // Most recently registered last; keys go from the back.
    std::vector<EntryPtr> entries;

    EntryPtr find(const KeypadDelegate* delegate) const {
        for (const EntryPtr& e : entries) {
            if (e->delegate == delegate && !e->removed) return e;
        }
        return nullptr;
    }

    // Entries are flagged at once and dropped from the list right away; a dispatch in progress
    // walks its own snapshot and skips flagged ones.
    void remove(const EntryPtr& entry) {
        entry->removed = true;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
        retire(*entry);
    }

    // One snapshot per key event: a delegate registered while the key is being handed out
    // (a layer below re-enabled by the one that closed) does not see the same key.
    template <class Call>
    static void dispatch(const std::vector<EntryPtr>& snapshot, Call call) {
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if ((*it)->removed) continue;
            // Hold the delegate while it runs: it may unregister and drop its last reference.
            Ref* ref = (*it)->ref;
            if (ref) ref->retain();
            call((*it)->delegate);
            if (ref) ref->release();
        }
    }
};

KeypadDispatcher::KeypadDispatcher() : m_impl(std::make_unique<Impl>()) {}

KeypadDispatcher::~KeypadDispatcher() {
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || m_impl->find(delegate)) return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = delegate;
    entry->ref = dynamic_cast<Ref*>(delegate);
    if (entry->ref) entry->ref->retain();
    m_impl->entries.push_back(entry);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (EntryPtr entry = m_impl->find(delegate)) m_impl->remove(entry);
}

void KeypadDispatcher::removeAllDelegates() {
    std::vector<EntryPtr> all;
    all.swap(m_impl->entries);
    for (const EntryPtr& e : all) e->removed = true;
    for (const EntryPtr& e : all) retire(*e);
}

namespace {
// Keeps the device of the key being handed out for its delegates, and puts back the outer one
// when a delegate dispatches a key of its own meanwhile.
class KeySourceScope {
public:
    KeySourceScope(int& slot, int controller) : m_slot(slot), m_saved(slot) { m_slot = controller; }
    ~KeySourceScope() { m_slot = m_saved; }
    KeySourceScope(const KeySourceScope&) = delete;
    KeySourceScope& operator=(const KeySourceScope&) = delete;

private:
    int& m_slot;
    int m_saved;
};
}  // namespace

void KeypadDispatcher::dispatchKeyPressed(KeyCode key, int controller) {
    KeySourceScope source(m_keyController, controller);
    if (m_observer) m_observer->keyDispatched(key, true);
    if (m_keyPressed) m_keyPressed(key);
    if (m_holder) {
        m_holder->onKeyPressed(key);
        return;
    }
    const std::vector<EntryPtr> snapshot = m_impl->entries;
    Impl::dispatch(snapshot, [key](KeypadDelegate* d) { d->onKeyPressed(key); });
    if (key == KeyCode::Escape || key == KeyCode::Back || key == KeyCode::GamepadB) {
        Impl::dispatch(snapshot, [](KeypadDelegate* d) { d->keyBackClicked(); });
    } else if (key == KeyCode::Menu) {
        Impl::dispatch(snapshot, [](KeypadDelegate* d) { d->keyMenuClicked(); });
    }
    if (m_navigator) m_navigator->onKeyPressed(key);
}

void KeypadDispatcher::dispatchKeyReleased(KeyCode key, int controller) {
    KeySourceScope source(m_keyController, controller);
    if (m_observer) m_observer->keyDispatched(key, false);
    if (m_holder) {
        m_holder->onKeyReleased(key);
        return;
    }
    const std::vector<EntryPtr> snapshot = m_impl->entries;
    Impl::dispatch(snapshot, [key](KeypadDelegate* d) { d->onKeyReleased(key); });
    if (m_navigator) m_navigator->onKeyReleased(key);
}

void KeypadDispatcher::dispatchKeyRepeated(KeyCode key) {
    if (m_holder) m_holder->onKeyPressed(key);
}

void KeypadDispatcher::dispatchTextInput(const std::string& utf8) {
    if (m_holder && !utf8.empty()) m_holder->onTextInput(utf8);
}

void KeypadDispatcher::dispatchTextComposing(const std::string& utf8, int cursor) {
    if (m_holder) m_holder->onTextComposing(utf8, cursor);
}

void KeypadDispatcher::dispatchControllerConnected(int controller, bool connected) {
    if (m_observer) m_observer->controllerConnected(controller, connected);
    if (connected) {
        m_connected.insert(controller);
    } else {
        m_connected.erase(controller);
    }
    const std::vector<EntryPtr> snapshot = m_impl->entries;
    Impl::dispatch(snapshot, [controller, connected](KeypadDelegate* d) {
        d->onControllerConnected(controller, connected);
    });
}

}  // namespace engine
