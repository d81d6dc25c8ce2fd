/*
 * Plays one match between two programs in lockstep over a network session. begin opens the session
 * as host or joiner, and poll or connect waits until it runs; then the agreed characters and
 * equipment are put in the shared public data and attach hooks this object into the match. For
 * each frame frameReady says whether it may run, writeInput trades this side's control bits for
 * the pair both programs apply, and afterFrame supplies the checksum for comparison. Local presses
 * from pad, bot or routed keys gather in m_local and reach the match only through that pair.
 * finish closes the session.
 */
#include "OnlineMatch.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "FyNetDataHash.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/FyStateChecksum.h"
#include "match/FyVersusPlayer2.h"

namespace {

constexpr int kChecksumEvery = 60;
// Counted down in afterFrame, so this is a number of frames that ran, not a stretch of real time.
constexpr int kNoticeFrames = 120;

// A dark band behind a message, so that it reads over the stands and the lights.
void addBacking(engine::LabelTTF* label) {
    // The size is read once, so the band fits only a text that stays as it is now. A label of 200
    // by 30 gets a band of 224 by 42, shifted by -12 and -6 to stick out evenly on all sides. As a
    // child of the label it is shown and hidden with it.
    const engine::Size size = label->getContentSize();
    constexpr float kPad = 12.0f;
    engine::LayerColor* band =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), size.width + 2 * kPad, size.height + kPad);
    if (!band) return;
    band->setPosition(engine::Vec2(-kPad, -kPad / 2));
    label->addChild(band, -1);
}

bool chineseText() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

// Given to the session by host and joiner alike. The hash covers the files named by matchFiles,
// looked up under the first search path only, or under "res" when there is no search path.
FyNetSession::Identity identity() {
    FyNetSession::Identity id;
    id.programVersion = BADMINTON_VERSION_CODE;
    const std::vector<std::string>& roots = engine::FileUtils::getInstance()->getSearchPaths();
    id.dataHash = FyNetDataHash::ofFiles(roots.empty() ? std::string("res") : roots.front(),
                                         FyNetDataHash::matchFiles());
    return id;
}

// This player's chosen character and equipment, as the match would dress side 1.
FyNetLoadout ownLoadout() {
    // Reads the player 1 slots on both ends: a joiner plays side 2 online, but its own choice is
    // still stored as player 1's. applyLoadouts overwrites these slots, so this has to run before
    // it.
    FyPublicData* data = FyPublicData::getInstance();
    FyNetLoadout loadout;
    loadout.hero = static_cast<uint8_t>(data->getCheckedEquip(true, FyEquipTypeHero));
    for (int kind = 0; kind < kFyNetItemKinds; ++kind)
        loadout.items[kind] = static_cast<uint8_t>(data->getCheckedEquip(true, kind));
    return loadout;
}

// Packs a frame's controls into one byte, a bit for each control. A quick tap sets its bit through
// the press edge although the control is no longer held; writeInput clears the edges after
// reading, so the next byte lacks the bit and the release follows one frame later.
uint8_t bitsOf(const FyMatchInput& input) {
    uint8_t bits = 0;
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        if (input.isHeld(static_cast<FyMatchControl>(c))) bits |= FyNetInput::bitOfControl(c);
    }
    // A press let go within the frame still counts: it is sent held for that frame.
    for (int i = 0; i < input.edgeCount(); ++i) {
        if (input.edge(i).pressed) bits |= FyNetInput::bitOfControl(static_cast<int>(input.edge(i).control));
    }
    return bits;
}

}  // namespace

OnlineMatch::OnlineMatch() = default;

// The match holds callbacks that capture this object, so they are taken off first. If the match
// was destroyed earlier, matchGone must have been called, or detach would use a dangling pointer.
OnlineMatch::~OnlineMatch() {
    detach();
}

// Opens the session and returns without waiting for the other player; poll does the rest. The
// seed, the clock start and the input delay are used only when hosting. `*error` is written only
// on failure.
bool OnlineMatch::begin(const Options& options, long seed, engine::TimeOfDay clockStart, std::string* error) {
    const FyNetSession::Identity id = identity();
    bool opened = false;
    if (options.host) {
        FyNetMatchStart start;
        start.seed = seed;
        start.clockSeconds = static_cast<uint64_t>(clockStart.seconds);
        start.clockMicroseconds = static_cast<uint32_t>(clockStart.microseconds);
        start.side1 = ownLoadout();
        opened = m_session.host(options.port, id, start, options.inputDelay);
        if (opened) std::fprintf(stderr, "online: hosting on port %u, waiting\n", m_session.port());
    } else {
        opened = m_session.join(options.address, id, ownLoadout());
    }
    // The session's own message comes first; the general text is used only when it has none.
    if (!opened) {
        *error = m_session.message().empty()
                     ? (options.host ? "can't listen on port " + std::to_string(options.port)
                                     : "could not reach " + options.address)
                     : m_session.message();
    }
    return opened;
}

// One step of the handshake, to be repeated while it returns Waiting. An Idle session counts as
// failed just like an Ended one, so a caller does not wait on a session that is not trying to
// connect.
OnlineMatch::Handshake OnlineMatch::poll(std::string* error) {
    m_session.service();
    switch (m_session.state()) {
        case FyNetSession::State::Running:
            return Handshake::Ready;
        case FyNetSession::State::Ended:
        case FyNetSession::State::Idle:
            *error = m_session.message().empty() ? "the connection closed" : m_session.message();
            return Handshake::Failed;
        default:
            return Handshake::Waiting;
    }
}

// The blocking form of begin and poll, for a caller without a loop of its own.
bool OnlineMatch::connect(const Options& options, long seed, engine::TimeOfDay clockStart, int waitSeconds,
                          std::string* error) {
    if (!begin(options, seed, clockStart, error)) return false;
    // A steady clock, so that setting the system's time cannot shorten or stretch the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    for (;;) {
        const Handshake handshake = poll(error);
        if (handshake == Handshake::Ready) return true;
        if (handshake == Handshake::Failed) return false;
        // Checked after the poll, so a connection that has just come up wins over the deadline,
        // and even a wait of 0 seconds polls at least once.
        if (std::chrono::steady_clock::now() > until) {
            m_session.leave();
            *error = options.host ? "no one joined" : "no answer from " + options.address;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void OnlineMatch::applyLoadouts() {
    applyLoadouts(start().side1, start().side2);
}

std::string OnlineMatch::loadoutsText() const {
    std::string text;
    for (const FyNetLoadout* loadout : {&start().side1, &start().side2}) {
        if (!text.empty()) text += '/';
        text += std::to_string(loadout->hero);
        for (uint8_t item : loadout->items) text += '.' + std::to_string(item);
    }
    return text;
}

bool OnlineMatch::applyLoadoutsText(const std::string& text) {
    // Filled completely and checked before anything is applied, so a text that is refused leaves
    // the public data as it was.
    FyNetLoadout sides[2];
    size_t at = 0;
    for (int side = 0; side < 2; ++side) {
        for (int field = 0; field <= kFyNetItemKinds; ++field) {
            // Field 0 is the hero, the following fields are the items. '\0' means that nothing is
            // expected before the very first number.
            const char separator = field == 0 ? (side == 0 ? '\0' : '/') : '.';
            if (separator != '\0' && (at >= text.size() || text[at++] != separator)) return false;
            int value = 0, digits = 0;
            // Three digits at most, so the value cannot overflow. In "1234" the number ends at 123
            // and the 4 then fails as a separator, or as leftover text after the last field.
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 3) {
                value = value * 10 + (text[at++] - '0');
                ++digits;
            }
            if (digits == 0) return false;
            // The hero limit is a count and so excluded, the item limit is the highest index and
            // so included. The test comes before the cast to a byte, which would turn 256 into 0.
            if (field == 0 ? value >= kFyNetHeroCount : value > kFyNetMaxItemIndex) return false;
            (field == 0 ? sides[side].hero : sides[side].items[field - 1]) = static_cast<uint8_t>(value);
        }
    }
    if (at != text.size()) return false;
    applyLoadouts(sides[0], sides[1]);
    return true;
}

// Saves the current choices of both sides, then overwrites them. Call it once before
// restoreLoadouts: a second call would save the online values in place of the player's own.
void OnlineMatch::applyLoadouts(const FyNetLoadout& side1, const FyNetLoadout& side2) {
    FyPublicData* data = FyPublicData::getInstance();
    for (int side = 0; side < 2; ++side) {
        // The slot after the last item kind keeps the hero, so each row of m_saved needs
        // kFyNetItemKinds + 1 places.
        m_saved[side][kFyNetItemKinds] = data->getCheckedEquip(side == 0, FyEquipTypeHero);
        for (int kind = 0; kind < kFyNetItemKinds; ++kind)
            m_saved[side][kind] = data->getCheckedEquip(side == 0, kind);
    }
    m_bSaved = true;
    data->setCheckedEquip(true, FyEquipTypeHero, side1.hero);
    data->setCheckedEquip(false, FyEquipTypeHero, side2.hero);
    for (int kind = 0; kind < kFyNetItemKinds; ++kind) {
        data->setCheckedEquip(true, kind, side1.items[kind]);
        data->setCheckedEquip(false, kind, side2.items[kind]);
    }
}

// Does nothing unless applyLoadouts has saved something. The saved values are kept, so a repeated
// call writes the same ones again.
void OnlineMatch::restoreLoadouts() const {
    if (!m_bSaved) return;
    FyPublicData* data = FyPublicData::getInstance();
    for (int side = 0; side < 2; ++side) {
        data->setCheckedEquip(side == 0, FyEquipTypeHero, m_saved[side][kFyNetItemKinds]);
        for (int kind = 0; kind < kFyNetItemKinds; ++kind)
            data->setCheckedEquip(side == 0, kind, m_saved[side][kind]);
    }
}

void OnlineMatch::attach(FyGameScene* match) {
    m_pMatch = match;
    match->addInputSource(Side::Player2, this);
    // A bot on one end only would take the two matches apart.
    match->setAutoModeAvailable(false);
    // Returning true holds the control back. Pause is refused outright. A skill press is only
    // noted, goes out with the next frame's bits, and takes effect when apply clicks the button
    // with m_bApplyingSkill set, which lets it through here.
    match->setControlHold([this](FyMatchControl control) {
        if (control == FyMatchControl::Pause) {
            showPauseRefused();
            return true;
        }
        if (m_bApplyingSkill) return false;
        m_bLocalSkill = true;
        return true;
    });
    // The round trip and the input delay, in a corner.
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    // Created empty; afterFrame fills in the text.
    m_pCorner = engine::LabelTTF::create("", "", 18.0f);
    if (m_pCorner) {
        m_pCorner->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        m_pCorner->setPosition(engine::Vec2(8.0f, 6.0f));
        match->addChild(m_pCorner, FyGameScene::kDialogZ);
    }
    m_pNotice = engine::LabelTTF::create(chineseText() ? "联机对战不能暂停" : "pause is not available online",
                                         "", 26.0f);
    if (m_pNotice) {
        m_pNotice->setPosition(engine::Vec2(size.width / 2, size.height * 0.75f));
        m_pNotice->setVisible(false);
        addBacking(m_pNotice);
        match->addChild(m_pNotice, FyGameScene::kDialogZ);
    }
    // While the peer's input is late: the match stands still, and says why.
    m_pWaiting =
        engine::LabelTTF::create(chineseText() ? "等待对方…" : "waiting for the other player…", "", 26.0f);
    if (m_pWaiting) {
        m_pWaiting->setPosition(engine::Vec2(size.width / 2, size.height * 0.62f));
        m_pWaiting->setColor(engine::Color3B(255, 230, 90));
        m_pWaiting->setVisible(false);
        addBacking(m_pWaiting);
        match->addChild(m_pWaiting, FyGameScene::kDialogZ);
    }
    // Routed controls now come to routedControl instead of the versus object, so they cross the
    // network before they act. The remote side is the one this program does not play: side 2 for
    // the host, side 1 for the joiner.
    if (FyVersusPlayer2* versus = match->getVersus()) {
        versus->router().setSink(this);
        versus->setRemoteSide(isHost() ? Side::Player2 : Side::Player1);
    }
}

// Takes back the input source, the control hold and the router's sink while the match still
// exists. With m_pMatch cleared, a second call returns at once.
void OnlineMatch::detach() {
    if (!m_pMatch) return;
    m_pMatch->removeInputSource(Side::Player2, this);
    m_pMatch->setControlHold(nullptr);
    if (FyVersusPlayer2* versus = m_pMatch->getVersus()) versus->router().setSink(versus);
    m_pMatch = nullptr;
}

// Sends the bot's presses into m_local, so that they travel in this side's bits like a person's
// and both programs see them on the same frame.
void OnlineMatch::adoptBot(FyAutoplayBot* bot) {
    if (!bot) return;
    const Side side = bot->side();
    bot->setPressRoute([this, side](FyMatchControl control, bool pressed) {
        // Player 1's through its door first, so the pad's rules say whether it counted.
        bool taken = true;
        if (side == Side::Player1 && m_pMatch) {
            taken = pressed ? m_pMatch->pressControl(control) : m_pMatch->releaseControl(control);
        }
        // A release is passed on even if the match did not take it, so that no control stays held
        // in m_local.
        if (!pressed) {
            m_local.release(control);
        } else if (taken && control != FyMatchControl::Skill) {
            // Player 1's skill is held back at its button and sent from there.
            m_local.press(control);
        }
        return taken;
    });
}

// The side number is ignored because everything local belongs to the one player here; writeInput's
// exchange decides which side the bits count for.
void OnlineMatch::routedControl(int /*side*/, FyMatchControl control, bool pressed) {
    if (control == FyMatchControl::Pause || control == FyMatchControl::Back) {
        // Refused online, with the pause button's message.
        if (m_pMatch) pressed ? m_pMatch->pressControl(control) : m_pMatch->releaseControl(control);
        return;
    }
    pressed ? m_local.press(control) : m_local.release(control);
}

bool OnlineMatch::isWaitingShown() const {
    return m_pWaiting && m_pWaiting->isVisible();
}

void OnlineMatch::showWaiting(bool waiting) {
    // Returning when nothing changes keeps the extra drawing below to once per wait, though
    // frameReady calls this every time.
    if (!m_pWaiting || m_pWaiting->isVisible() == waiting) return;
    m_pWaiting->setVisible(waiting);
    if (!waiting) return;
    // No frame runs while waiting: draw this one again with the mark.
    engine::Director* director = engine::Director::getInstance();
    if (director->getRenderer() && director->getRunningScene())
        director->getRenderer()->drawScene(director->getRunningScene());
}

int OnlineMatch::frame() const {
    const FyLockstep* lockstep = m_session.lockstep();
    return lockstep ? lockstep->frame() : 0;
}

// To be asked before each frame; the frame may run only on true. It also services the session, so
// packets are still handled while the match stands still.
bool OnlineMatch::frameReady() {
    m_session.service();
    FyLockstep* lockstep = m_session.lockstep();
    // Entered once, at the first sign of an end: no lockstep, a lockstep that stopped, or a
    // session that closed. From then on m_bEnded keeps the result false.
    if (!m_bEnded && (!lockstep || lockstep->end() != FyLockstep::End::None ||
                      m_session.state() == FyNetSession::State::Ended)) {
        m_bEnded = true;
        // The lockstep's reason is preferred, as the session may have no message when the lockstep
        // itself stopped.
        m_endMessage = lockstep && lockstep->end() != FyLockstep::End::None ? lockstep->endMessage()
                                                                            : m_session.message();
        // Measured here, on the program's own monotonic clock, from the last frame it ran.
        const long long quietMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - m_lastFrameAt)
                                      .count();
        std::printf("online: %s at frame %d\n", m_endMessage.c_str(), frame());
        std::printf("online: ended %lld ms after the last frame ran\n", quietMs);
        printCounters();
        std::fflush(stdout);
        if (m_endHandler) {
            m_endHandler(m_endMessage);
        } else if (engine::Application* application = engine::Application::getInstance()) {
            application->quit(1);
        }
    }
    const bool ready = !m_bEnded && lockstep && lockstep->ready();
    const auto now = std::chrono::steady_clock::now();
    if (ready) m_lastFrameAt = now;
    // Keeps moving until the first call that isn't ready, then stands still. If input is first
    // late at 5000 ms, later calls leave 5000 in place and the mark appears from 5000 + kLateMs
    // on. The first ready call hides it, and so does the end of the match.
    if (ready || !m_bWaiting) m_waitingSince = now;
    m_bWaiting = !ready && !m_bEnded;
    showWaiting(m_bWaiting && now - m_waitingSince >= std::chrono::milliseconds(kLateMs));
    return ready;
}

// Prints nothing before there is a lockstep. A count of early frames above 0 means that the loop
// ran frames which frameReady had not allowed.
void OnlineMatch::printCounters() const {
    const FyLockstep* lockstep = m_session.lockstep();
    if (!lockstep) return;
    const FyNetCounters& c = lockstep->counters();
    std::printf(
        "online: frames run before both inputs were known %d, datagrams in %llu out %llu, "
        "damaged or forged %llu, malformed %llu, dropped %llu, delay %d\n",
        m_nFramesRunEarly, static_cast<unsigned long long>(c.packetsIn),
        static_cast<unsigned long long>(c.packetsOut),
        static_cast<unsigned long long>(m_session.refusedDatagrams()),
        static_cast<unsigned long long>(c.malformed), static_cast<unsigned long long>(c.dropped),
        lockstep->delay());
}

void OnlineMatch::showPauseRefused() {
    std::fprintf(stderr, "online: pause is not available online\n");
    if (!m_pNotice) return;
    m_pNotice->setVisible(true);
    // Each refusal starts the count again, so repeated presses keep the notice up.
    m_nNoticeFrames = kNoticeFrames;
}

// Auto mode is this program's alone and would part the two matches: its toggle, which each
// round start turns on, is kept off after every frame, before any touch can reach it.
void OnlineMatch::afterFrame() {
    FyLockstep* lockstep = m_session.lockstep();
    if (!lockstep || m_bEnded) return;
    const int ran = lockstep->frame();
    if (m_pNotice && m_nNoticeFrames > 0 && --m_nNoticeFrames == 0) m_pNotice->setVisible(false);
    if (m_pCorner && ran % 30 == 0) {
        char text[64];
        // A negative round trip means there is no figure to show, and only the delay is written.
        const int rtt = lockstep->roundTripMs();
        if (rtt >= 0) {
            std::snprintf(text, sizeof text, "%d ms  D %d", rtt, lockstep->delay());
        } else {
            std::snprintf(text, sizeof text, "D %d", lockstep->delay());
        }
        m_pCorner->setString(text);
    }
    // The state's checksum costs more than the rest of the frame's online work: taken for the
    // comparison every 60 frames, and at the match's end for the end line.
    const bool compared = ran > m_nCheckedFrame && ran % kChecksumEvery == 0;
    // After frame 120 has been compared, a second call still at 120 is not a new comparison, since
    // the frame must be above m_nCheckedFrame. Once the match is over the checksum is taken on
    // every call, but handed to the lockstep only on a comparison frame.
    if (!compared && !(m_pMatch && m_pMatch->isMatchOver())) return;
    m_nLastState = FyStateChecksum::of(engine::Director::getInstance()->getRunningScene());
    // Kept with the checksum, because finish may print it when the frame counter has moved on.
    m_nStateFrame = ran;
    if (compared) {
        m_nCheckedFrame = ran;
        lockstep->setChecksum(static_cast<uint32_t>(ran), m_nLastState);
    }
}

// Held as `now` from here, with the edges from `before`; the local devices' own writes are
// replaced, so both programs hand the match the same thing.
void OnlineMatch::rewrite(FyMatchInput& input, uint8_t before, uint8_t now) {
    // With before 011 and now 110, the middle bit is in both and ends up held without an edge, the
    // lowest gets a release and the highest a press.
    input.clearEdges();
    for (int c = 0; c < FyNetInput::kControlCount; ++c) input.forget(static_cast<FyMatchControl>(c));
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        const uint8_t bit = FyNetInput::bitOfControl(c);
        if (before & now & bit) input.press(static_cast<FyMatchControl>(c));
    }
    // Drops the edges made by pressing again what was already held; otherwise every held control
    // would look newly pressed on each frame.
    input.clearEdges();
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        const uint8_t bit = FyNetInput::bitOfControl(c);
        if ((before & bit) && !(now & bit)) input.release(static_cast<FyMatchControl>(c));
        if (!(before & bit) && (now & bit)) input.press(static_cast<FyMatchControl>(c));
    }
}

// Registered as side 2's source, but writes both sides, which is why the parameter is unused. With
// m_recorded set the bits come from a recording and the lockstep is not touched.
void OnlineMatch::writeInput(FyMatchInput& /*side2*/) {
    if (m_pMatch && m_recorded) {
        uint8_t one = 0, two = 0;
        // When the recording gives nothing for this frame, the previous bits stay in force, so a
        // control held before remains held.
        if (m_recorded(&one, &two)) {
            // Only the bits a peer could send.
            m_replayed[0] = one & FyNetInput::kAllBits;
            m_replayed[1] = two & FyNetInput::kAllBits;
        }
        apply(m_replayed[0], m_replayed[1]);
        return;
    }
    FyLockstep* lockstep = m_session.lockstep();
    if (!m_pMatch || !lockstep) return;
    // Returning here leaves both sides' inputs alone and keeps m_local, so the presses gathered so
    // far go out with the next frame that can run.
    if (!lockstep->ready()) {
        // The program's loop asks first; a frame that runs anyway is counted.
        ++m_nFramesRunEarly;
        return;
    }
    FyMatchInput& one = m_pMatch->getInput(Side::Player1);
    FyMatchInput& two = m_pMatch->getInput(Side::Player2);
    const bool side1 = m_session.isHost();
    // This side's touches since the last frame, as the pad wrote them.
    FyMatchInput& mine = side1 ? one : two;
    bool edged[kMatchControlCount] = {};
    for (int i = 0; i < mine.edgeCount(); ++i) {
        const FyMatchInput::Edge& edge = mine.edge(i);
        edged[static_cast<int>(edge.control)] = true;
        edge.pressed ? m_local.press(edge.control) : m_local.release(edge.control);
    }
    // A control can stop being held without a release edge, when something made the input forget
    // it. It was held after the last rewrite, is not now, and has no edge: m_local must drop it
    // too, or it would be sent as held from then on.
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        const auto control = static_cast<FyMatchControl>(c);
        if (!edged[c] && m_heldAfterRewrite[c] && !mine.isHeld(control)) m_local.forget(control);
    }
    uint8_t local = bitsOf(m_local);
    // Only after bitsOf has read them, so that a tap is sent for one frame and not repeated.
    m_local.clearEdges();
    // Player 1's skill acts through its button, not its input: a press held back shows as a bit.
    if (side1 && m_bLocalSkill) local |= FyNetInput::Skill;
    // Cleared every frame, so one press of the button sets the skill bit for a single frame.
    m_bLocalSkill = false;
    // This side's own input is also taken from the returned pair, not from `local`, so that both
    // programs apply the same two bytes on the same frame.
    const FyNetInputPair pair = lockstep->advance(local);
    apply(pair.side1, pair.side2);
    // Must follow apply, which has just replaced the input; the next call compares against this
    // state to find forgotten controls.
    for (int c = 0; c < FyNetInput::kControlCount; ++c)
        m_heldAfterRewrite[c] = mine.isHeld(static_cast<FyMatchControl>(c));
}

void OnlineMatch::apply(uint8_t side1, uint8_t side2) {
    // Tells the listener about changes only, but always about the first pair, even if it is all
    // zero. The pairs (0,0), (0,0), (4,0) give two calls, for the first and the third.
    if (m_inputsListener && (!m_bAppliedAny || side1 != m_applied[0] || side2 != m_applied[1]))
        m_inputsListener(side1, side2);
    m_bAppliedAny = true;
    rewrite(m_pMatch->getInput(Side::Player1), m_applied[0], side1);
    rewrite(m_pMatch->getInput(Side::Player2), m_applied[1], side2);
    // Worked out before m_applied is overwritten below. Only the change from clear to set counts,
    // so a skill bit that stays set for three frames clicks once.
    const bool skillNow = (side1 & FyNetInput::Skill) && !(m_applied[0] & FyNetInput::Skill);
    m_applied[0] = side1;
    m_applied[1] = side2;
    engine::MenuItem* skill = m_pMatch->getSkillButton();
    if (skillNow && skill && skill->isVisible()) {
        // Without this flag the control hold from attach would take the click for a new local
        // press, hold it back and send it again.
        m_bApplyingSkill = true;
        m_pMatch->onClickSkillRelease(nullptr);
        m_bApplyingSkill = false;
    }
}

// For a match that is being or has been destroyed: unlike detach it calls nothing on it and only
// forgets the pointers. The labels were children of the match, so they go with it.
void OnlineMatch::matchGone() {
    m_pMatch = nullptr;
    m_pCorner = nullptr;
    m_pNotice = nullptr;
    m_pWaiting = nullptr;
}

// Call it last, as it always leaves the session. When frameReady has already reported an end, the
// closing lines are not printed again.
void OnlineMatch::finish(bool matchOver) {
    matchGone();
    if (!m_bEnded) {
        // The peer may still need this side's last inputs: keep answering for a moment.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(matchOver ? 1000 : 0);
        // Lasts up to one second after a finished match and stops sooner if the session no longer
        // runs. For a match that was broken off the deadline is already now, so there is
        // practically no wait.
        while (std::chrono::steady_clock::now() < until &&
               m_session.state() == FyNetSession::State::Running) {
            m_session.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The state's frame is printed beside its checksum, so the lines from the two ends can be
        // compared when they name the same frame.
        std::printf("online: %s at frame %d, state at frame %d %016llx\n", matchOver ? "finished" : "stopped",
                    frame(), m_nStateFrame, static_cast<unsigned long long>(m_nLastState));
        printCounters();
        std::fflush(stdout);
    }
    m_session.leave();
}

// --- from the menus -------------------------------------------------------------------------
