// The host and join screens of online versus, through the role screen's real buttons, the
// address field's real keys and the real settings file; the connection is a starter that
// records what the screens asked of it.
#include <fstream>

#include "FyMsgDialog.h"
#include "MenusTestSupport.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/TextField.h"
#include "menus/FyOnlineHostLayer.h"
#include "menus/FyOnlineJoinLayer.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyRoleLayer.h"
#include "shell/FyOnlineStarter.h"

namespace menus_test {
namespace {

using engine::KeyCode;

// A connection played from a script: a test sets opens, next and failure, and reads back in calls
// what the screens asked for, in order. Polls are only counted, since a waiting screen asks again
// and again and would flood the list.
class RecordingStarter : public FyOnlineStarter {
public:
    bool host(uint16_t port, int inputDelay, std::string* message) override {
        calls.push_back("host " + std::to_string(port) + " " + std::to_string(inputDelay));
        // The message is written only on failure, so a screen can't get a text from an attempt
        // that opened.
        if (!opens) *message = openMessage;
        return opens;
    }
    bool join(const std::string& address, std::string* message) override {
        calls.push_back("join " + address);
        if (!opens) *message = openMessage;
        return opens;
    }
    Progress poll(std::string* message) override {
        ++polls;
        // Copied before next changes, so a failure is reported exactly once and later polls give
        // Idle. Without that, a screen that starts again after a failure would be failed anew at
        // each poll. Waiting and Started stay until the test changes them.
        const Progress now = next;
        if (now == Progress::Failed) {
            *message = failure;
            next = Progress::Idle;
        }
        return now;
    }
    void cancel() override { calls.push_back("cancel"); }

    std::vector<std::string> calls;
    bool opens = true;
    std::string openMessage;
    Progress next = Progress::Waiting;
    std::string failure;
    int polls = 0;
};

// The starter is a member of the fixture and stays installed across restart(), so its calls and
// settings carry over from one program start to the next unless a test resets them.
class OnlineScreensTest : public MenusTest {
public:
    void SetUp() override {
        MenusTest::SetUp();
        FyOnlineStarter::install(&m_starter);
    }
    void TearDown() override {
        // Taken out before the base class stops the game, so screens closed by that no longer find
        // this starter, and the installed pointer doesn't outlive the fixture.
        FyOnlineStarter::install(nullptr);
        MenusTest::TearDown();
    }

    FyRoleLayer* openRole() {
        run(FyPlayerScene::createScene());
        return find<FyRoleLayer>();
    }
    FyOnlineJoinLayer* openJoin() {
        FyRoleLayer* role = openRole();
        tap(role->getJoinItem());
        return find<FyOnlineJoinLayer>();
    }
    // Into the field by its keys: a tap, everything there taken away, the text typed.
    void typeAddress(FyOnlineJoinLayer* join, const std::string& text) {
        engine::TextField* field = join->getAddressField();
        if (!field->isEditing()) tap(field);
        key(KeyCode::End);
        for (size_t n = field->length(); n > 0; --n) key(KeyCode::Backspace);
        harness().typeText(text);
    }
    // Sends press and release without running a frame, so a test that needs the screen's next
    // update calls step() itself.
    void key(KeyCode code) {
        harness().pressKey(code);
        harness().releaseKey(code);
    }
    std::string status(FyOnlineLayer* layer) const { return layer->getStatusLabel()->getString(); }
    std::string stored() { return prefs()->getStringForKey(FyPrefs::kOnlineAddress, "<none>"); }

    RecordingStarter m_starter;
};

// All cases run on the same open screen, so each also shows that the refusal before it left the
// field usable.
TEST_F(OnlineScreensTest, TheJoinScreenRefusesWhatIsNoAddressAndSendsNothing) {
    FyOnlineJoinLayer* join = openJoin();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->getAddressField()->getText(), "");
    const struct {
        const char* typed;
        const char* said;
    } cases[] = {
        {"", "Type the host's address first."},
        {"   ", "Type the host's address first."},  // spaces never go in
        {":5000", "\":5000\" is not an address"},
        {"host:", "\"host:\" is not an address"},
        {"host:0", "\"host:0\" is not an address"},
        {"255.255.255.255:65536", "\"255.255.255.255:65536\" is not an address"},
        {"host;rm", "\"host;rm\" is not an address"},
    };
    // The cases cover empty input, a missing host, a missing port, both ends of the port range and
    // a character that isn't allowed. 65536 is one above the largest 16-bit port; the next test
    // takes 65535.
    for (const auto& c : cases) {
        typeAddress(join, c.typed);
        tap(join->getConnectItem());
        EXPECT_NE(status(join).find(c.said), std::string::npos) << c.typed << ": " << status(join);
        EXPECT_FALSE(join->isWaiting()) << c.typed;
        EXPECT_FALSE(join->isWaitingMarkShown()) << c.typed;
    }
    EXPECT_TRUE(m_starter.calls.empty());
    // Still the default, so a refused text isn't stored, not even as an empty string.
    EXPECT_EQ(stored(), "<none>");
    EXPECT_EQ(find<FyOnlineJoinLayer>(), join);
    // Typing again clears the old message.
    typeAddress(join, "h");
    EXPECT_EQ(status(join), "");
}

TEST_F(OnlineScreensTest, AnAddressJoinedIsKeptInTheSettingsFileAndOfferedAfterARestart) {
    FyOnlineJoinLayer* join = openJoin();
    typeAddress(join, "255.255.255.255:65535");
    key(KeyCode::Enter);  // the field submits
    step();
    // Comparing the whole list also shows that Enter joined once and that nothing was cancelled.
    EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"join 255.255.255.255:65535"}));
    EXPECT_TRUE(join->isWaiting());
    EXPECT_TRUE(join->isWaitingMarkShown());
    EXPECT_EQ(status(join), "Connecting to 255.255.255.255:65535");
    // Shows that the waiting screen really asks the starter how it stands, rather than only
    // showing the mark.
    EXPECT_GT(m_starter.polls, 0);
    // Written through to the file at once, not at the program's end.
    std::ifstream file(m_writable + "UserDefault.xml");
    // Has to be read before the restart below, because stop() flushes the settings and would hide
    // a missing write.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("255.255.255.255:65535"), std::string::npos);

    // The other window size and language show that the stored address depends on neither; only the
    // status text changes.
    restart(engine::Size(1024, 768), true);
    join = openJoin();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->getAddressField()->getText(), "255.255.255.255:65535");
    tap(join->getConnectItem());
    // Only the last call is compared, since the list still holds those from before the restart.
    EXPECT_EQ(m_starter.calls.back(), "join 255.255.255.255:65535");
    EXPECT_EQ(status(join), "正在连接 255.255.255.255:65535");
}

// Each round needs two restarts. The first makes the game read the damaged value from the file;
// the second shows that the replacement was saved too and not just held in memory.
TEST_F(OnlineScreensTest, ADamagedStoredAddressIsLoggedAndReplacedByNothing) {
    for (const char* damaged : {"not an address!", "host:99999", "../../etc/passwd"}) {
        prefs()->setStringForKey(FyPrefs::kOnlineAddress, damaged);
        restart();
        // Cleared after the restart, so the lines checked below come from opening this screen and
        // not from the round before.
        m_log.clear();
        FyOnlineJoinLayer* join = openJoin();
        ASSERT_NE(join, nullptr) << damaged;
        EXPECT_EQ(join->getAddressField()->getText(), "") << damaged;
        EXPECT_TRUE(logged("OnlineAddress")) << damaged;
        EXPECT_TRUE(logged("is no address")) << damaged;
        restart();
        EXPECT_EQ(stored(), "") << damaged;
    }
    EXPECT_TRUE(m_starter.calls.empty());
}

TEST_F(OnlineScreensTest, AFailedConnectionIsToldInTheScreensLanguageAndTheScreenStays) {
    // Each text in said has to appear somewhere in the status. Known reasons are reworded in the
    // screen's language with their numbers or address carried over, while an unknown one such as
    // "something new" follows the general opening as it is.
    const struct {
        bool chinese;
        const char* reason;
        std::vector<std::string> said;
    } cases[] = {
        {false,
         "version mismatch: this program is version 10200, the other side's is 10300",
         {"Could not start the match: the other program is another version (this one 10200, the other "
          "10300)"}},
        {true,
         "version mismatch: this program is version 10200, the other side's is 10300",
         {"无法开始比赛：对方的程序版本不同（本机 10200，对方 10300）"}},
        {false, "game data mismatch: the two programs' packaged game data differ", {"game data differ"}},
        {true, "could not reach 10.0.0.9", {"10.0.0.9 没有回应"}},
        {false, "no answer from 10.0.0.9", {"no answer from 10.0.0.9"}},
        {true,
         "protocol mismatch: this program speaks protocol 1, the other side's protocol 2",
         {"本机 1，对方 2"}},
        {false, "something new", {"Could not start the match: something new"}},
    };
    for (const auto& c : cases) {
        restart(engine::Size(1136, 640), c.chinese);
        m_starter.calls.clear();
        // Set before connecting, so the first poll after the join already reports the failure. The
        // starter then falls back to Idle by itself.
        m_starter.next = FyOnlineStarter::Progress::Failed;
        m_starter.failure = c.reason;
        FyOnlineJoinLayer* join = openJoin();
        typeAddress(join, "10.0.0.9");
        tap(join->getConnectItem());
        step();
        for (const std::string& part : c.said)
            EXPECT_NE(status(join).find(part), std::string::npos) << c.reason << ": " << status(join);
        EXPECT_FALSE(join->isWaiting());
        EXPECT_EQ(find<FyOnlineJoinLayer>(), join);
        // And it can try again.
        m_starter.next = FyOnlineStarter::Progress::Waiting;
        tap(join->getConnectItem());
        // The same address goes out twice without being typed again, so the failure left the
        // field's text alone. There is no "cancel" between the two: a failed attempt is already
        // over.
        EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"join 10.0.0.9", "join 10.0.0.9"}));
        EXPECT_TRUE(join->isWaiting());
    }
    // A connection that could not even be opened says so too.
    restart();
    // Here join() itself returns false, so no poll is involved. With an empty message the screen
    // has to make up its own text from the address typed.
    m_starter.opens = false;
    m_starter.openMessage = "";
    FyOnlineJoinLayer* join = openJoin();
    typeAddress(join, "nowhere.example");
    tap(join->getConnectItem());
    EXPECT_NE(status(join).find("no answer from nowhere.example"), std::string::npos) << status(join);
    EXPECT_FALSE(join->isWaiting());
}

TEST_F(OnlineScreensTest, TheHostScreenListensAtOnceAndListensAfreshWithAChangedDelay) {
    FyRoleLayer* role = openRole();
    tap(role->getHostItem());
    FyOnlineHostLayer* host = find<FyOnlineHostLayer>();
    ASSERT_NE(host, nullptr);
    // The screen starts listening without a further tap, and "Auto" is passed on as a delay of 0.
    EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"host 47510 0"}));
    EXPECT_TRUE(host->isWaiting());
    EXPECT_TRUE(host->isWaitingMarkShown());
    EXPECT_EQ(status(host), "Waiting for the other player to join");
    EXPECT_EQ(host->getDelayLabel()->getString(), "Auto");
    // A press at the lower end changes nothing, so the starter isn't called and the list keeps its
    // one entry.
    tap(host->getDelayDownItem());  // Auto is the lowest
    EXPECT_EQ(m_starter.calls.size(), 1u);
    tap(host->getDelayUpItem());
    tap(host->getDelayUpItem());
    EXPECT_EQ(host->getDelayLabel()->getString(), "2 frames");
    // The delay is given when listening starts, so each change needs a cancel followed by a new
    // host call, in that order.
    EXPECT_EQ(m_starter.calls,
              (std::vector<std::string>{"host 47510 0", "cancel", "host 47510 1", "cancel", "host 47510 2"}));
    // From 2, eight presses reach 10; the other four of the twelve are past the limit and leave
    // the delay there.
    for (int i = 0; i < 12; ++i) tap(host->getDelayUpItem());
    EXPECT_EQ(host->getInputDelay(), FyOnlineHostLayer::kMaxDelay);
    EXPECT_EQ(m_starter.calls.back(), "host 47510 10");
    // The back key closes it, and nothing stays listening.
    m_starter.calls.clear();
    pressBack();
    EXPECT_EQ(find<FyOnlineHostLayer>(), nullptr);
    // Exactly one cancel and no new host call: closing ends the listening and doesn't begin it
    // again.
    EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_NE(find<FyRoleLayer>(), nullptr);
}

// A joiner refused (another version) is told why on both screens; the host's screen says so and
// listens again at once for the next one.
TEST_F(OnlineScreensTest, AfterARefusedJoinerTheHostScreenSaysWhyAndListensAgain) {
    FyRoleLayer* role = openRole();
    tap(role->getHostItem());
    FyOnlineHostLayer* host = find<FyOnlineHostLayer>();
    ASSERT_NE(host, nullptr);
    // Set only after the screen has opened, so the failure arrives while it is already waiting, as
    // with a joiner who is turned away.
    m_starter.next = FyOnlineStarter::Progress::Failed;
    m_starter.failure = "version mismatch: this program is version 10200, the other side's is 10300";
    step();
    EXPECT_NE(status(host).find("another version"), std::string::npos) << status(host);
    // The second host call follows without a cancel, since the failure had ended the first. The
    // reason stays readable although the screen is waiting again.
    EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"host 47510 0", "host 47510 0"}));
    EXPECT_TRUE(host->isWaiting());
    EXPECT_TRUE(host->isWaitingMarkShown());
    // The next joiner is taken.
    m_starter.next = FyOnlineStarter::Progress::Started;
    step();
    EXPECT_FALSE(host->isWaiting());
}

TEST_F(OnlineScreensTest, TheHostScreenShowsTheRealAddressesFirstAndAPortThatCannotBeOpened) {
    run(FyPlayerScene::createScene());
    // The loopback address is put first on purpose, to show that it is left out when others exist.
    // The eight others end in 201 to 208; the sixth (206) is shown and the seventh (207) is not,
    // so the list is cut at six.
    std::vector<std::string> many = {"127.0.0.1"};
    for (int i = 1; i <= 8; ++i) many.push_back("192.168.100." + std::to_string(200 + i));
    FyOnlineHostLayer* host = FyOnlineHostLayer::createWithAddresses(many);
    ASSERT_NE(host, nullptr);
    find<FyRoleLayer>()->addChild(host, 1000, 1000);
    const std::string list = host->getAddressLabel()->getString();
    EXPECT_EQ(list.find("127.0.0.1"), std::string::npos) << list;
    EXPECT_NE(list.find("192.168.100.206"), std::string::npos) << list;
    EXPECT_EQ(list.find("192.168.100.207"), std::string::npos) << list;
    host->close();

    // With nothing but the loopback address the screen shows it after all, together with a hint
    // that no network was found.
    FyOnlineHostLayer* alone = FyOnlineHostLayer::createWithAddresses({"127.0.0.1"});
    find<FyRoleLayer>()->addChild(alone, 1000, 1000);
    EXPECT_EQ(alone->getAddressLabel()->getString(), "127.0.0.1");
    // The hint has no getter, so the tree is searched by text. The cast gives null for nodes that
    // aren't labels, and the check before the call lets those pass.
    EXPECT_NE(harness().find([](engine::Node* n) {
        auto* label = dynamic_cast<engine::LabelTTF*>(n);
        return label && label->getString().find("No network found") != std::string::npos;
    }),
              nullptr);
    alone->close();

    // Set before the screen is made, because it tries to listen as it opens; the status is checked
    // without running a frame in between.
    m_starter.opens = false;
    m_starter.openMessage = "can't listen on port 47510";
    FyOnlineHostLayer* busy = FyOnlineHostLayer::createWithAddresses({"10.1.2.3"});
    find<FyRoleLayer>()->addChild(busy, 1000, 1000);
    EXPECT_NE(status(busy).find("Can't host on port 47510"), std::string::npos) << status(busy);
    EXPECT_FALSE(busy->isWaiting());
}

TEST_F(OnlineScreensTest, OnlinePlayNeedsAnUnlockedCharacterAndAStarter) {
    // Locks a character and then chooses it, so that both buttons have a reason to refuse.
    FyPrefs::write(FyPrefs::kUnlock1, 0);
    data()->setCheckedEquip(true, FyEquipTypeHero, 3);
    FyRoleLayer* role = openRole();
    tap(role->getHostItem());
    EXPECT_EQ(find<FyOnlineHostLayer>(), nullptr);
    // A message takes the place of the host screen, under the tag 1000 on the role layer.
    EXPECT_NE(dynamic_cast<FyMsgDialog*>(role->getChildByTag(1000)), nullptr);
    // Closes the message first, so that the tap on the join button reaches the role screen.
    pressBack();
    tap(role->getJoinItem());
    EXPECT_EQ(find<FyOnlineJoinLayer>(), nullptr);
    EXPECT_TRUE(m_starter.calls.empty());

    // Character 0 may play without being unlocked, so from here on the missing starter is the only
    // thing in the way.
    data()->setCheckedEquip(true, FyEquipTypeHero, 0);
    // Stays removed over the restart, as start() doesn't install one.
    FyOnlineStarter::install(nullptr);
    restart();
    role = openRole();
    tap(role->getHostItem());
    FyOnlineHostLayer* host = find<FyOnlineHostLayer>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(status(host), "Online play is not available in this program.");
    host->close();
    tap(role->getJoinItem());
    FyOnlineJoinLayer* join = find<FyOnlineJoinLayer>();
    typeAddress(join, "10.0.0.1");
    tap(join->getConnectItem());
    EXPECT_EQ(status(join), "Online play is not available in this program.");
    // The address was well formed, but with no starter to take it nothing is stored.
    EXPECT_EQ(stored(), "<none>");
}

// After the tap that opens the screen, only keys are used. The same keys mean different things by
// state: Enter on the field starts typing and, while typing, submits; the back key ends typing
// first and closes the screen only when no typing is going on.
TEST_F(OnlineScreensTest, KeysAloneReachTheFieldTypeAnAddressJoinAndCloseTheScreen) {
    FyRoleLayer* role = openRole();
    tap(role->getJoinItem());
    FyOnlineJoinLayer* join = find<FyOnlineJoinLayer>();
    engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
    key(KeyCode::Down);  // shows the ring: the dialog's field comes first
    ASSERT_EQ(focus->focusedItem(), join->getAddressField());
    key(KeyCode::Enter);
    ASSERT_TRUE(join->getAddressField()->isEditing());
    harness().typeText("10.0.0.77");
    // The first Escape only ends the typing (and takes it back); the screen stays.
    pressBack();
    EXPECT_EQ(find<FyOnlineJoinLayer>(), join);
    // The text goes back to what it was before editing began, here empty, and not to a part of
    // what was typed.
    EXPECT_EQ(join->getAddressField()->getText(), "");
    key(KeyCode::Enter);
    harness().typeText("10.0.0.77:4000");
    key(KeyCode::Enter);
    step();
    // One call only: the address given up with the back key was never sent.
    EXPECT_EQ(m_starter.calls, (std::vector<std::string>{"join 10.0.0.77:4000"}));
    // Down goes from the field to the buttons.
    key(KeyCode::Down);
    EXPECT_NE(focus->focusedItem(), join->getAddressField());
    pressBack();
    EXPECT_EQ(find<FyOnlineJoinLayer>(), nullptr);
    // Submitting had ended the typing, so a single back key closes the screen, and closing it
    // while it waits cancels the attempt.
    EXPECT_EQ(m_starter.calls.back(), "cancel");
}

}  // namespace
}  // namespace menus_test
