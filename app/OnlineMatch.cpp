#include "OnlineMatch.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "FyNetDataHash.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItem.h"
#include "match/FyGameScene.h"
#include "match/FyStateChecksum.h"

namespace {

constexpr int kChecksumEvery = 60;
constexpr int kNoticeFrames = 120;

bool chineseText() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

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
    FyPublicData* data = FyPublicData::getInstance();
    FyNetLoadout loadout;
    loadout.hero = static_cast<uint8_t>(data->getCheckedEquip(true, FyEquipTypeHero));
    for (int kind = 0; kind < kFyNetItemKinds; ++kind)
        loadout.items[kind] = static_cast<uint8_t>(data->getCheckedEquip(true, kind));
    return loadout;
}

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

OnlineMatch::~OnlineMatch() {
    detach();
}

bool OnlineMatch::connect(const Options& options, long seed, engine::TimeOfDay clockStart, int waitSeconds,
                          std::string* error) {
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
    if (!opened) {
        *error = m_session.message().empty() ? "can't open the connection" : m_session.message();
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    while (m_session.state() != FyNetSession::State::Running &&
           m_session.state() != FyNetSession::State::Ended) {
        if (std::chrono::steady_clock::now() > until) {
            m_session.leave();
            *error = options.host ? "no one joined" : "no answer from " + options.address;
            return false;
        }
        m_session.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m_session.state() == FyNetSession::State::Ended) {
        *error = m_session.message();
        return false;
    }
    return true;
}

void OnlineMatch::applyLoadouts() {
    FyPublicData* data = FyPublicData::getInstance();
    for (int side = 0; side < 2; ++side) {
        m_saved[side][kFyNetItemKinds] = data->getCheckedEquip(side == 0, FyEquipTypeHero);
        for (int kind = 0; kind < kFyNetItemKinds; ++kind)
            m_saved[side][kind] = data->getCheckedEquip(side == 0, kind);
    }
    m_bSaved = true;
    const FyNetMatchStart& s = start();
    data->setCheckedEquip(true, FyEquipTypeHero, s.side1.hero);
    data->setCheckedEquip(false, FyEquipTypeHero, s.side2.hero);
    for (int kind = 0; kind < kFyNetItemKinds; ++kind) {
        data->setCheckedEquip(true, kind, s.side1.items[kind]);
        data->setCheckedEquip(false, kind, s.side2.items[kind]);
    }
}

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
        match->addChild(m_pNotice, FyGameScene::kDialogZ);
    }
}

void OnlineMatch::detach() {
    if (!m_pMatch) return;
    m_pMatch->removeInputSource(Side::Player2, this);
    m_pMatch->setControlHold(nullptr);
    m_pMatch = nullptr;
}

int OnlineMatch::frame() const {
    const FyLockstep* lockstep = m_session.lockstep();
    return lockstep ? lockstep->frame() : 0;
}

bool OnlineMatch::frameReady() {
    m_session.service();
    FyLockstep* lockstep = m_session.lockstep();
    if (!m_bEnded && (!lockstep || lockstep->end() != FyLockstep::End::None ||
                      m_session.state() == FyNetSession::State::Ended)) {
        m_bEnded = true;
        m_endMessage = lockstep && lockstep->end() != FyLockstep::End::None ? lockstep->endMessage()
                                                                            : m_session.message();
        std::printf("online: %s at frame %d\n", m_endMessage.c_str(), frame());
        std::fflush(stdout);
        if (m_endHandler) {
            m_endHandler(m_endMessage);
        } else if (engine::Application* application = engine::Application::getInstance()) {
            application->quit(1);
        }
    }
    return !m_bEnded && lockstep && lockstep->ready();
}

void OnlineMatch::showPauseRefused() {
    std::fprintf(stderr, "online: pause is not available online\n");
    if (!m_pNotice) return;
    m_pNotice->setVisible(true);
    m_nNoticeFrames = kNoticeFrames;
}

void OnlineMatch::afterFrame() {
    FyLockstep* lockstep = m_session.lockstep();
    if (!lockstep || m_bEnded) return;
    const int ran = lockstep->frame();
    if (m_pNotice && m_nNoticeFrames > 0 && --m_nNoticeFrames == 0) m_pNotice->setVisible(false);
    if (m_pCorner && ran % 30 == 0) {
        char text[64];
        const int rtt = lockstep->roundTripMs();
        if (rtt >= 0) {
            std::snprintf(text, sizeof text, "%d ms  D %d", rtt, lockstep->delay());
        } else {
            std::snprintf(text, sizeof text, "D %d", lockstep->delay());
        }
        m_pCorner->setString(text);
    }
    m_nLastState = FyStateChecksum::of(engine::Director::getInstance()->getRunningScene());
    if (ran > m_nCheckedFrame && ran % kChecksumEvery == 0) {
        m_nCheckedFrame = ran;
        lockstep->setChecksum(static_cast<uint32_t>(ran), m_nLastState);
    }
}

// Held as `now` from here, with the edges from `before`; the local devices' own writes are
// replaced, so both programs hand the match the same thing.
void OnlineMatch::rewrite(FyMatchInput& input, uint8_t before, uint8_t now) {
    input.clearEdges();
    for (int c = 0; c < FyNetInput::kControlCount; ++c) input.forget(static_cast<FyMatchControl>(c));
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        const uint8_t bit = FyNetInput::bitOfControl(c);
        if (before & now & bit) input.press(static_cast<FyMatchControl>(c));
    }
    input.clearEdges();
    for (int c = 0; c < FyNetInput::kControlCount; ++c) {
        const uint8_t bit = FyNetInput::bitOfControl(c);
        if ((before & bit) && !(now & bit)) input.release(static_cast<FyMatchControl>(c));
        if (!(before & bit) && (now & bit)) input.press(static_cast<FyMatchControl>(c));
    }
}

void OnlineMatch::writeInput(FyMatchInput& /*side2*/) {
    FyLockstep* lockstep = m_session.lockstep();
    if (!m_pMatch || !lockstep || !lockstep->ready()) return;
    FyMatchInput& one = m_pMatch->getInput(Side::Player1);
    FyMatchInput& two = m_pMatch->getInput(Side::Player2);
    const bool side1 = m_session.isHost();
    uint8_t local = bitsOf(side1 ? one : two);
    // Player 1's skill acts through its button, not its input: a press held back shows as a bit.
    if (side1 && m_bLocalSkill) local |= FyNetInput::Skill;
    m_bLocalSkill = false;
    const FyNetInputPair pair = lockstep->advance(local);
    rewrite(one, m_applied[0], pair.side1);
    rewrite(two, m_applied[1], pair.side2);
    const bool skillNow = (pair.side1 & FyNetInput::Skill) && !(m_applied[0] & FyNetInput::Skill);
    m_applied[0] = pair.side1;
    m_applied[1] = pair.side2;
    engine::MenuItem* skill = m_pMatch->getSkillButton();
    if (skillNow && skill && skill->isVisible()) {
        m_bApplyingSkill = true;
        m_pMatch->onClickSkillRelease(nullptr);
        m_bApplyingSkill = false;
    }
}

void OnlineMatch::finish(bool matchOver) {
    m_pMatch = nullptr;  // gone with the director, and its labels with it
    m_pCorner = nullptr;
    m_pNotice = nullptr;
    if (!m_bEnded) {
        // The peer may still need this side's last inputs: keep answering for a moment.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(matchOver ? 1000 : 0);
        while (std::chrono::steady_clock::now() < until &&
               m_session.state() == FyNetSession::State::Running) {
            m_session.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::printf("online: %s at frame %d, state %016llx\n", matchOver ? "finished" : "stopped", frame(),
                    static_cast<unsigned long long>(m_nLastState));
        std::fflush(stdout);
    }
    m_session.leave();
}

// --- from the menus -------------------------------------------------------------------------

bool OnlineMatch::open(const Options& options, long seed, engine::TimeOfDay clockStart, std::string* error) {
    const FyNetSession::Identity id = identity();
    bool opened = false;
    if (options.host) {
        FyNetMatchStart start;
        start.seed = seed;
        start.clockSeconds = static_cast<uint64_t>(clockStart.seconds);
        start.clockMicroseconds = static_cast<uint32_t>(clockStart.microseconds);
        start.side1 = ownLoadout();
        opened = m_session.host(options.port, id, start, options.inputDelay);
    } else {
        opened = m_session.join(options.address, id, ownLoadout());
    }
    if (!opened) {
        *error = m_session.message().empty()
                     ? (options.host ? "can't listen on port " + std::to_string(options.port)
                                     : "could not reach " + options.address)
                     : m_session.message();
    }
    return opened;
}

FyNetSession::State OnlineMatch::pollConnect(std::string* error) {
    m_session.service();
    if (m_session.state() == FyNetSession::State::Ended) *error = m_session.message();
    return m_session.state();
}
