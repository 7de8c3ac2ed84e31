// The desktop sandbox host: the authenticated save encoder and its key, the settings file, and the
// store, offer wall and social login answering later on the main thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordingCallbacks.h"
#include "desktop/host/SandboxHost.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/VirtualClock.h"
#include "progress/GameDataSaver.h"
#include "shell/host/HostCalls.h"

namespace {

// Gives each test a folder of its own, a wall clock that moves only when told, and a recorder
// standing in for the game's callbacks. A test builds a SandboxHost on the folder, makes requests,
// moves time with advance() and compares the recorded calls. The folder name joins the process id
// and the test name, so tests running in parallel processes share no key or settings file.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = (std::filesystem::temp_directory_path() /
                  ("glim-sandbox-" + std::to_string(::getpid()) + "-" + info->name()))
                     .string() +
                 "/";
        // A run that was killed never reached TearDown, and process ids recur, so an old key or
        // save could still lie here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder);
        gx::WallClock::set(&clock);
        HostCallbacks::install(&recorded);
    }
    // The globals hold pointers to fixture members, or to a host local to the test body that is
    // already gone, so they are cleared here, before the fixture itself is destroyed.
    void TearDown() override {
        HostCallbacks::install(nullptr);
        GameHost::install(nullptr);
        gx::WallClock::set(nullptr);
        GameDataSaver::resetInstance();
        gx::NotificationCenter::getInstance().clear();
        std::filesystem::remove_all(folder);
    }
    // A missing file reads as an empty string, so a test that expected one fails on its size or
    // prefix.
    std::string read(const std::string& name) {
        std::ifstream in(folder + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the next
    // line can already read the file.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder + name) << text; }
    // Moves the clock on and delivers what is due.
    void advance(SandboxHost& host, int64_t millis) {
        // The clock moves first, so that the host is pumped with the new time. With 0 millis this
        // still pumps, and delivers what is due at this very moment.
        clock.advanceMillis(millis);
        host.pump(clock.nowMillis());
    }

    std::string folder;
    gx::ManualWallClock clock;
    RecordingCallbacks recorded;
};

TEST_F(SandboxTest, TheEncoderRoundTripsAnyTextAsPlainTextWithoutNul) {
    SandboxEncoder encoder(folder + "sandbox.key");
    // The third text is given its length of 6 because the constructor would otherwise stop at the
    // NUL after "a"; it also holds bytes that are not valid UTF-8.
    const std::string texts[] = {"", "{\"curYezi\":1}", std::string("a\0b\n\xff\xfe", 6), "\xf0\x9f\x8d\x83 leaf",
                                 std::string(1 << 20, 'x')};
    for (const auto& text : texts) {
        std::string encoded = encoder.encode(text);
        EXPECT_EQ(encoded.rfind("GS1:", 0), 0u);
        EXPECT_EQ(encoded.find('\0'), std::string::npos);
        // An empty needle is found at position 0, hence the separate expectation for the empty
        // text; for the others up to eight leading bytes are searched for.
        EXPECT_EQ(encoded.find(text.substr(0, 8)), text.empty() ? 0u : std::string::npos) << "never in the clear";
        EXPECT_EQ(encoder.decode(encoded), text);
    }
    EXPECT_NE(encoder.encode("same"), encoder.encode("same")) << "a fresh nonce each time";

    std::string key = read("sandbox.key");
    EXPECT_EQ(key.size(), 65u);
    struct stat st {};
    ASSERT_EQ(stat((folder + "sandbox.key").c_str(), &st), 0);
    // The mask keeps the group and other bits: mode 0600 gives 0, while 0644 would give 044 and
    // fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the key is readable by its owner only";
    EXPECT_EQ(SandboxEncoder(folder + "sandbox.key").decode(encoder.encode("kept")), "kept") << "the key persists";
}

TEST_F(SandboxTest, AnyChangeToAnEncodedFileMakesItUnreadable) {
    SandboxEncoder encoder(folder + "sandbox.key");
    const std::string good = encoder.encode("{\"curYezi\":100}");
    std::string flipped = good;
    // The nonce makes the encoded text differ on every run, so the character in the middle may
    // already be 'A'; choosing 'B' then makes sure that something really changes.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    std::string otherKey = SandboxEncoder(folder + "other.key").encode("{\"curYezi\":100}");
    const std::pair<const char*, std::string> damaged[] = {
        {"one character changed", flipped},
        {"truncated", good.substr(0, good.size() - 4)},
        {"cut to the prefix", "GS1:"},
        {"prefix removed", good.substr(4)},
        {"plain JSON", "{\"curYezi\":99999}"},
        {"written under another key", otherKey},
        {"not base64", "GS1:!!!!****"},
        {"padding in the middle", "GS1:QQ==QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB"},
    };
    // Refusal is reported as an empty string, which is also what an encoded empty text decodes to.
    for (const auto& [name, text] : damaged) EXPECT_EQ(encoder.decode(text), "") << name;
    EXPECT_EQ(encoder.decode(good), "{\"curYezi\":100}");
}

TEST_F(SandboxTest, ADamagedKeyIsReplacedAndOldFilesReadAsUnreadable) {
    std::string saved = SandboxEncoder(folder + "sandbox.key").encode("old");
    write("sandbox.key", "not a key");
    // Built only after the file was overwritten, so this encoder meets the damaged key. It makes a
    // new one, and what was saved under the old key can no longer be read.
    SandboxEncoder encoder(folder + "sandbox.key");
    EXPECT_EQ(encoder.decode(saved), "");
    EXPECT_EQ(encoder.decode(encoder.encode("new")), "new");
    EXPECT_EQ(read("sandbox.key").size(), 65u);
}

TEST_F(SandboxTest, SettingsHaveWorkingDefaultsAndAreWrittenOnFirstStart) {
    SandboxSettings created = SandboxSettings::load(folder + "sandbox.json");
    EXPECT_EQ(created.store, SandboxSettings::Answer::Succeed);
    EXPECT_EQ(created.login, SandboxSettings::Answer::Succeed);
    EXPECT_FALSE(created.player.id.empty());
    SandboxSettings reread;
    ASSERT_TRUE(reread.apply(read("sandbox.json")));
    // Comparing the JSON of both covers every setting that toJson() writes, without naming them
    // here.
    EXPECT_EQ(reread.toJson(), created.toJson());

    write("sandbox.json",
          "{\"store\":\"decline\",\"storeDelayMs\":\"soon\",\"offerWallReward\":250,\"login\":\"fail\","
          "\"friends\":[{\"id\":\"7\",\"name\":\"Lee\"},3],\"player\":[],\"referrer\":\"qa\"}");
    SandboxSettings edited = SandboxSettings::load(folder + "sandbox.json");
    // Each field is judged by itself: "decline" and "fail" both mean Fail, the number 250 becomes
    // text, and the friend that is a bare 3 is dropped while the one beside it stays.
    EXPECT_EQ(edited.store, SandboxSettings::Answer::Fail);
    EXPECT_EQ(edited.storeDelayMillis, 800) << "a wrong type keeps the default";
    EXPECT_EQ(edited.offerWallReward, "250");
    EXPECT_EQ(edited.login, SandboxSettings::Answer::Fail);
    ASSERT_EQ(edited.friends.size(), 1u);
    EXPECT_EQ(edited.friends[0].name, "Lee");
    EXPECT_EQ(edited.player.name, SandboxSettings().player.name);
    EXPECT_EQ(edited.referrer, "qa");

    write("sandbox.json", "{ broken");
    // Text that does not parse gives all the defaults, as a missing file does, but only a missing
    // file gets written.
    EXPECT_EQ(SandboxSettings::load(folder + "sandbox.json").toJson(), SandboxSettings().toJson());
    EXPECT_EQ(read("sandbox.json"), "{ broken") << "a damaged settings file is left for its author to mend";
}

TEST_F(SandboxTest, PurchasesCompleteAfterTheDelayOrNeverAsConfigured) {
    SandboxSettings settings;
    settings.storeDelayMillis = 500;
    SandboxHost host(folder, settings);
    host.purchaseItem("coconut1");
    host.purchaseItem("fivemoves");
    advance(host, 499);
    EXPECT_TRUE(recorded.calls.empty()) << "nothing before the delay";
    // 499 + 1 reaches the delay of 500 exactly, so an answer is due at its delay and not just
    // after it. Both purchases fall due together and arrive in the order they were made.
    advance(host, 1);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"buy coconut1", "buy fivemoves"}));

    for (auto answer : {SandboxSettings::Answer::Fail, SandboxSettings::Answer::Never}) {
        recorded.calls.clear();
        settings.store = answer;
        SandboxHost refusing(folder, settings);
        refusing.purchaseItem("coconut2");
        advance(refusing, 60'000);
        EXPECT_TRUE(recorded.calls.empty());
        // Neither a refusal nor silence reaches the purchase callback, and neither leaves an entry
        // waiting in the host, even after 60 seconds.
        EXPECT_EQ(refusing.pendingAnswers(), 0u);
    }
}

TEST_F(SandboxTest, TheLoginDeliversTokenPlayerAndFriendsBeforeSuccess) {
    SandboxSettings settings;
    settings.token = "tok";
    settings.player = {"11", "Pat", "http://p/11.png"};
    settings.friends = {{"12", "Sam", "http://p/12.png"}, {"13", "Jo", ""}};
    settings.shareResult = 3;
    SandboxHost host(folder, settings);
    host.facebookShareWithLogin("t", "c", "d", "l", "p");
    advance(host, settings.loginDelayMillis);
    host.facebookShare("t", "c", "d", "l", "p");
    host.facebookShareWithLogin("t", "c", "d", "l", "p");  // already logged in: no second login
    host.facebookLogout();
    // No time has to pass for these: a pump at the same instant delivers the shares and then the
    // logout, in the order asked.
    advance(host, 0);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"token tok", "user 11|Pat|http://p/11.png",
                                                        "friends 12|Sam|http://p/12.png 13|Jo|", "login 1", "share 3",
                                                        "share 3", "share 3", "logout 1"}));

    recorded.calls.clear();
    settings.login = SandboxSettings::Answer::Fail;
    SandboxHost failing(folder, settings);
    failing.facebookLogin();
    failing.facebookShareWithLogin("t", "c", "d", "l", "p");
    advance(failing, 10'000);
    // Each request gets its own failed login. No token, player or friends come with it, and the
    // share that depended on the login is dropped.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"login 0", "login 0"}));
}

TEST_F(SandboxTest, ThroughTheGameAPurchaseAndAnOfferRewardCreditTheSavedLeaves) {
    HostCallbacks::install(nullptr);  // the game's own receivers
    SandboxSettings settings;
    settings.offerWallReward = "75";
    SandboxHost host(folder, settings);
    // Installed before the saver starts, because the save file goes through the encoder of the
    // installed host, as the prefix check at the end shows.
    GameHost::install(&host);
    GameDataSaver::getInstance()->init();

    purchaseItemJNI("coconut2");
    showOffersJNI();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 0);
    advance(host, 1000);
    // 75 from the offer wall and 550 from coconut2. The 1000 ms passed are more than the store's
    // default delay of 800.
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 625);
    EXPECT_EQ(getReferrerStringJni(), "desktop");

    // Dropping the instance discards the balance in memory, so the 625 below can only come from
    // the file.
    GameDataSaver::resetInstance();
    GameDataSaver::getInstance()->init();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 625) << "saved through the encoder and read back";
    EXPECT_EQ(read("gamedata.json").rfind("GS1:", 0), 0u);
}

}  // namespace

namespace {

TEST_F(SandboxTest, OnTheSchedulerAnswersArriveInTheFrameThatReachesTheirDelay) {
    gx::Director::getInstance().reset();
    gx::VirtualClock frames;
    frames.install();
    SandboxSettings settings;
    settings.storeDelayMillis = 500;
    {
        SandboxHost host(folder, settings);
        host.attachToScheduler();
        host.purchaseItem("coconut5");
        // Frames run at 60 per second, so this is 27 frames and the next step ends at frame 33.
        // The delay of 500 ms falls at frame 30, well clear of both ends.
        frames.advance(0.45);
        EXPECT_TRUE(recorded.calls.empty());
        frames.advance(0.1);
        EXPECT_EQ(recorded.calls, (std::vector<std::string>{"buy coconut5"}));
        // Still unanswered when the host is destroyed. The second that follows would be long
        // enough to deliver it, yet the count stays at 1.
        host.purchaseItem("coconut1");
    }  // a host that goes away takes its pending answers and its update with it
    frames.advance(1.0);
    EXPECT_EQ(recorded.calls.size(), 1u);
    frames.uninstall();
    // The virtual clock had taken over the wall clock, so the fixture's own is put back for the
    // reset and for TearDown.
    gx::WallClock::set(&clock);
    gx::Director::getInstance().reset();
}

}  // namespace
