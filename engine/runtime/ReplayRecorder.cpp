/*
 * Turns dispatched input, bot controls and state checks into text lines and writes them as they
 * come. Every line goes through write, which holds lines in memory until the header is out, so the
 * header stands first in the file. The calls run open, writeHeader once, then finish with the
 * frame count. A failed write is remembered and shows in the result of finish.
 */
#include "engine/runtime/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"

namespace engine {

ReplayRecorder::~ReplayRecorder() {
    if (m_file) std::fclose(m_file);
}

bool ReplayRecorder::open(const std::string& path, std::string* error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        *error = "can't write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_path = path;
    return true;
}

void ReplayRecorder::write(const std::string& line) {
    if (!m_headerWritten) {
        m_pending += line;
        return;
    }
    // After the first failure nothing more is written, so the log gets one message, not one for
    // each line.
    if (m_file && !m_failed && std::fputs(line.c_str(), m_file) < 0) {
        log("Replay: can't write %s (%s)", m_path.c_str(), std::strerror(errno));
        m_failed = true;
    }
}

void ReplayRecorder::writeHeader(const ReplayHeader& header) {
    if (m_headerWritten) return;
    // Set before the calls below, or write would put the header itself into m_pending, behind the
    // lines already waiting.
    m_headerWritten = true;
    write(ReplayFile::headerText(header));
    std::string pending;
    pending.swap(m_pending);
    write(pending);
}

void ReplayRecorder::touchesDispatched(TouchPhase phase, const std::vector<Touch*>& touches) {
    ReplayEvent event;
    event.frame = Director::getInstance()->getTotalFrames();
    event.kind = ReplayEvent::Kind::Touches;
    event.phase = phase;
    for (const Touch* touch : touches) {
        // Ids and positions are copied, as the touch objects change with later events.
        event.touches.push_back({touch->getID(), touch->getLocation(), touch->getPreviousLocation()});
    }
    if (!event.touches.empty()) write(ReplayFile::eventLine(event));
}

void ReplayRecorder::keyDispatched(KeyCode key, bool pressed) {
    ReplayEvent event;
    event.frame = Director::getInstance()->getTotalFrames();
    event.kind = ReplayEvent::Kind::Key;
    event.key = key;
    event.pressed = pressed;
    // The callback carries no controller number, so the dispatcher is asked for it during the
    // call.
    event.controller = Director::getInstance()->getKeypadDispatcher()->keyController();
    write(ReplayFile::eventLine(event));
}

void ReplayRecorder::controllerConnected(int controller, bool connected) {
    ReplayEvent event;
    event.frame = Director::getInstance()->getTotalFrames();
    event.kind = ReplayEvent::Kind::Controller;
    event.controller = controller;
    event.pressed = connected;
    write(ReplayFile::eventLine(event));
}

void ReplayRecorder::recordControl(unsigned long frame, const std::string& name, bool pressed) {
    ReplayEvent event;
    event.frame = frame;
    event.kind = ReplayEvent::Kind::Control;
    event.control = name;
    event.pressed = pressed;
    write(ReplayFile::eventLine(event));
}

void ReplayRecorder::recordCheck(unsigned long frame, uint64_t checksum) {
    ReplayEvent event;
    event.frame = frame;
    event.kind = ReplayEvent::Kind::Check;
    event.checksum = checksum;
    write(ReplayFile::eventLine(event));
}

bool ReplayRecorder::finish(unsigned long endFrame) {
    if (!m_file) return false;
    // Without a header this line only joins m_pending and never reaches the file, hence
    // m_headerWritten in the result.
    write(ReplayFile::endLine(endFrame));
    // Output is buffered, so a full disk may show up only when closing flushes it.
    const bool closed = std::fclose(m_file) == 0;
    // Keeps the destructor from closing the file again, and makes a second finish return false.
    m_file = nullptr;
    if (!closed) log("Replay: can't write %s (%s)", m_path.c_str(), std::strerror(errno));
    return closed && !m_failed && m_headerWritten;
}

}  // namespace engine
