/*
 * Feeds a recording's events back into the director's dispatchers frame by frame and compares the
 * game's checksums with the recorded ones. Input, bot controls and checks walk the same event
 * list, each with its own cursor, so a caller can ask for them independently within a frame. The
 * cursors only move forward, so frame numbers must not go down from call to call. Touch objects
 * are kept by id between events, with one reference held here while the touch is down.
 */
#include "engine/runtime/ReplayPlayer.h"

#include <cinttypes>
#include <cstdio>

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

ReplayPlayer::ReplayPlayer(ReplayFile file) : m_file(std::move(file)) {}

ReplayPlayer::~ReplayPlayer() {
    // Touches with no ended or cancelled event delivered yet still hold our reference.
    for (auto& [id, touch] : m_touches) touch->release();
}

// The next event of `kind` at `frame`; the cursor passes other kinds and earlier frames.
const ReplayEvent* ReplayPlayer::nextOf(ReplayEvent::Kind kind, size_t* cursor, unsigned long frame) const {
    const std::vector<ReplayEvent>& events = m_file.events;
    while (*cursor < events.size() && (events[*cursor].kind != kind || events[*cursor].frame < frame))
        ++*cursor;
    // An event of a later frame stays under the cursor: asked for frame 30 when the next check is
    // at 60, this returns null, and the check is still found at 60.
    if (*cursor < events.size() && events[*cursor].frame == frame) return &events[(*cursor)++];
    return nullptr;
}

void ReplayPlayer::deliverInput(unsigned long frame) {
    const std::vector<ReplayEvent>& events = m_file.events;
    while (m_inputCursor < events.size() && events[m_inputCursor].frame <= frame) {
        const ReplayEvent& event = events[m_inputCursor++];
        // Events of skipped frames are dropped, not delivered late: after a call for 5, a call for
        // 8 passes over those of 6 and 7.
        if (event.frame == frame) deliver(event);
    }
}

void ReplayPlayer::deliver(const ReplayEvent& event) {
    Director* director = Director::getInstance();
    if (event.kind == ReplayEvent::Kind::Key) {
        KeypadDispatcher* keys = director->getKeypadDispatcher();
        const int controller = event.controller >= 0 ? event.controller : KeypadDispatcher::kKeyboard;
        if (event.pressed) {
            keys->dispatchKeyPressed(event.key, controller);
        } else {
            keys->dispatchKeyReleased(event.key, controller);
        }
        return;
    }
    if (event.kind == ReplayEvent::Kind::Controller) {
        director->getKeypadDispatcher()->dispatchControllerConnected(event.controller, event.pressed);
        return;
    }
    // The input cursor meets controls and checks too; controlsOf and check find those through
    // their own cursors.
    if (event.kind != ReplayEvent::Kind::Touches) return;
    // The same touch objects for the same ids while they are down, as a window gives them.
    std::vector<Touch*> touches;
    for (const ReplayTouch& recorded : event.touches) {
        auto found = m_touches.find(recorded.id);
        Touch* touch = nullptr;
        // A move or end for an id not held gets a new touch, and a began for an id still held
        // replaces the old one.
        if (event.phase == TouchPhase::Began || found == m_touches.end()) {
            if (found != m_touches.end()) found->second->release();
            touch = Touch::create(recorded.id, recorded.location);
            touch->retain();
            m_touches[recorded.id] = touch;
        } else {
            touch = found->second;
        }
        touch->setLocations(recorded.location, recorded.previous);
        touches.push_back(touch);
    }
    TouchDispatcher* dispatcher = director->getTouchDispatcher();
    switch (event.phase) {
        case TouchPhase::Began:
            dispatcher->touchesBegan(touches);
            break;
        case TouchPhase::Moved:
            dispatcher->touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            dispatcher->touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            dispatcher->touchesCancelled(touches);
            break;
    }
    if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) {
        for (Touch* touch : touches) {
            // Handlers may still look at it this frame: the pool lets it go at the frame's end.
            touch->autorelease();
            m_touches.erase(touch->getID());
        }
    }
}

std::vector<std::pair<std::string, bool>> ReplayPlayer::controlsOf(unsigned long frame) {
    std::vector<std::pair<std::string, bool>> controls;
    // Drains the frame's controls, so a second call for the same frame returns none.
    while (const ReplayEvent* event = nextOf(ReplayEvent::Kind::Control, &m_controlCursor, frame)) {
        controls.emplace_back(event->control, event->pressed);
    }
    return controls;
}

bool ReplayPlayer::hasCheck(unsigned long frame) {
    // Searches with a copy of the cursor, so that check can still find the event.
    size_t cursor = m_checkCursor;
    return nextOf(ReplayEvent::Kind::Check, &cursor, frame) != nullptr;
}

bool ReplayPlayer::check(unsigned long frame, uint64_t checksum, std::string* message) {
    const ReplayEvent* recorded = nextOf(ReplayEvent::Kind::Check, &m_checkCursor, frame);
    // A frame without a recorded check counts as agreement but does not raise m_checksPassed.
    if (!recorded) return true;
    if (recorded->checksum == checksum) {
        m_lastGoodCheck = frame;
        ++m_checksPassed;
        return true;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "the game differs from the recording at frame %lu: its state is %016" PRIx64
                  ", the recording has %016" PRIx64 " (it last agreed at frame %lu)",
                  frame, checksum, recorded->checksum, m_lastGoodCheck);
    *message = text;
    return false;
}

}  // namespace engine
