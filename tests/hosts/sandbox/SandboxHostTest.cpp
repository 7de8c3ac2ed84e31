// The desktop sandbox host: the authenticated save encoder and its key, the settings file, and the
// store, offer wall and social login answering later on the main thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/GameHostCallbacks.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/VirtualClock.h"
#include "hosts/sandbox/SandboxHost.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "shell/DeploymentSettings.h"
#include "shell/host/HostCalls.h"
#include "shell/host/RecordingCallbacksFixture.h"

namespace {

// A test name as one folder name (parameterised tests are named "Case/0").
std::string plainName(std::string name) {
    // A slash in the name would split it into nested folders; "Name/0" becomes "Name_0".
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// Each case gets its own writable folder, a clock that moves when told to, and callbacks that
// record what the host reports. These are installed in process-wide slots that point into the
// fixture, so whatever SetUp installs TearDown has to take out again.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the case name keep test processes running side by side out of each
        // other's files. The path ends in a slash because the cases append file names to it
        // directly.
        folder = (std::filesystem::temp_directory_path() /
                  ("glim-sandbox-" + std::to_string(::getpid()) + "-" + plainName(info->name())))
                     .string() +
                 "/";
        // A run that died before its TearDown can leave a folder of the same name behind, and
        // process ids are reused.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder);
        gx::WallClock::set(&clock);
        HostCallbacks::install(&recorded);
    }
    void TearDown() override {
        // The callbacks and the clock are members of the fixture, and a case's host is a local of
        // the test body that is already gone here, so the global pointers are cleared before the
        // fixture itself is destroyed.
        HostCallbacks::install(nullptr);
        GameHost::install(nullptr);
        gx::WallClock::set(nullptr);
        // The records are singletons that outlive the case; left alone, the next case would see
        // this one's values instead of reading its own folder.
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        gx::NotificationCenter::getInstance().clear();
        (void)::chmod((folder + "sandbox.key").c_str(), 0700);  // a case may have taken the owner's rights
        std::filesystem::remove_all(folder);
    }
    // Reads the bytes as they are on disk. A missing file gives an empty string, just as an empty
    // file does, so cases that depend on a file being there check its size or contents as well.
    std::string read(const std::string& name) {
        std::ifstream in(folder + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder + name) << text; }
    // Moves the clock on and delivers what is due.
    void advance(SandboxHost& host, int64_t millis) {
        // The clock moves first and the host is pumped with the new reading, so an answer due
        // exactly at that time is delivered by this call.
        clock.advanceMillis(millis);
        host.pump(clock.nowMillis());
    }

    std::string folder;
    gx::ManualWallClock clock;
    RecordingCallbacks recorded;
};

TEST_F(SandboxTest, TheEncoderRoundTripsAnyTextAsPlainTextWithoutNul) {
    SandboxEncoder encoder(folder + "sandbox.key");
    // The third text needs its explicit length of 6: built from the literal alone, the string
    // would stop at the NUL after "a". Its last two bytes are not valid UTF-8, and the last text
    // is a mebibyte long.
    const std::string texts[] = {"", "{\"curYezi\":1}", std::string("a\0b\n\xff\xfe", 6),
                                 "\xf0\x9f\x8d\x83 leaf", std::string(1 << 20, 'x')};
    for (const auto& text : texts) {
        std::string encoded = encoder.encode(text);
        EXPECT_EQ(encoded.rfind("GS1:", 0), 0u);
        EXPECT_EQ(encoded.find('\0'), std::string::npos);
        // Looks for the first eight bytes of the text in the encoded form. Searching for an empty
        // string succeeds at position 0, which is why the empty text expects 0 where the others
        // expect no match.
        EXPECT_EQ(encoded.find(text.substr(0, 8)), text.empty() ? 0u : std::string::npos)
            << "never in the clear";
        EXPECT_EQ(encoder.decode(encoded), text);
    }
    EXPECT_NE(encoder.encode("same"), encoder.encode("same")) << "a fresh nonce each time";

    std::string key = read("sandbox.key");
    EXPECT_EQ(key.size(), 65u);
    struct stat st {};
    ASSERT_EQ(stat((folder + "sandbox.key").c_str(), &st), 0);
    // The mask 077 picks the rights of group and others: mode 0600 gives 0, while 0644 would give
    // 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the key is readable by its owner only";
    // A second encoder on the same path has to take the key from the file; had it made its own,
    // the text of the first would not open.
    EXPECT_EQ(SandboxEncoder(folder + "sandbox.key").decode(encoder.encode("kept")), "kept")
        << "the key persists";
}

TEST_F(SandboxTest, AnyChangeToAnEncodedFileMakesItUnreadable) {
    SandboxEncoder encoder(folder + "sandbox.key");
    const std::string good = encoder.encode("{\"curYezi\":100}");
    std::string flipped = good;
    // The replacement has to differ from what is there: an 'A' becomes 'B' and any other character
    // becomes 'A', so the text really changes.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // The same text under a second key file, so that the key is what sets it apart from the good
    // one.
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
    // decode reports a refusal as an empty string. An encoded empty text decodes to the same, so a
    // caller cannot tell the two apart by the result; the texts used here are non-empty for that
    // reason.
    for (const auto& [name, text] : damaged) EXPECT_EQ(encoder.decode(text), "") << name;
    // The same encoder has just refused the whole table, and it must still open the good text: a
    // refusal leaves nothing behind in it.
    EXPECT_EQ(encoder.decode(good), "{\"curYezi\":100}");
}

// One run of the game on the folder: the host, then the level progress and the save record read
// as at launch; then `leaves` and level 1's `stars` are set and both files saved. Returns what
// the launch read, and what the record holds after the save in `kept`.
struct LaunchSeen {
    int leaves = 0;
    int stars = 0;
    int kept = 0;
};
LaunchSeen launchAndSave(const std::string& folder, int leaves, int stars) {
    SandboxHost host(folder, SandboxSettings{});
    // The host goes in before the two records are read, because the saves are opened with the key
    // in this host's folder.
    GameHost::install(&host);
    // Dropping both singletons makes the init calls below read the files; otherwise a second
    // launch in the same case would see the first one's values in memory.
    MapControl::resetInstance();
    GameDataSaver::resetInstance();
    MapControl::getInstance()->init();
    GameDataSaver::getInstance()->init();
    // Taken before anything is set, so it holds what came from disk. `kept` stays 0 until the save
    // has been made.
    LaunchSeen seen{GameDataSaver::getInstance()->getCurYezi(), MapControl::getInstance()->getStar()[0]};
    GameDataSaver::getInstance()->setCurYezi(leaves);
    GameDataSaver::getInstance()->saveData();
    MapControl::getInstance()->getStar()[0] = stars;
    MapControl::getInstance()->getComplete()[0] = true;
    MapControl::saveLevelData();
    // Read from the record in memory, so it shows the new value even when the save could not be
    // written.
    seen.kept = GameDataSaver::getInstance()->getCurYezi();
    // The host is a local of this function, so the global pointer must not outlive the return.
    GameHost::install(nullptr);
    return seen;
}

// Everything about a path that a careless write would change: its kind, mode, size, time and bytes
// (as a hash, to keep failure messages short).
std::string snapshot(const std::string& path) {
    struct stat st {};
    // lstat describes the entry itself. Following links instead would report a link to a missing
    // file as absent and hide whether the link had been replaced.
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    std::ostringstream s;
    // The time is kept to the nanosecond, so a rewrite with the very same bytes can still show up
    // as a change.
    s << std::oct << st.st_mode << std::dec << " " << st.st_size << " " << st.st_mtim.tv_sec << "."
      << st.st_mtim.tv_nsec;
    // A folder matches neither branch and is described by its mode, size and time alone. A regular
    // file that cannot be read hashes as empty text, which still compares equal as long as nobody
    // touches it.
    if (S_ISLNK(st.st_mode)) {
        s << " -> " << std::filesystem::read_symlink(path).string();
    } else if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // std::hash promises equal results within one run of the program, which is enough because
        // both snapshots of a comparison are taken in the same run.
        s << " bytes #" << std::hash<std::string>{}(bytes.str());
    }
    return s.str();
}

// A key file that is there but does not give the key, how to mend it, and whether the game may
// make a new key instead (only when the file is truly absent).
struct KeyCase {
    const char* name;
    // Both functions get the path of the key file and the bytes of the good key. They are plain
    // function pointers, so the lambdas in the table cannot capture anything.
    void (*spoil)(const std::string& key, const std::string& good);
    void (*mend)(const std::string& key, const std::string& good);
    bool absent = false;
    bool needsPermissions = false;  // root reads any file
};

// GoogleTest finds this by its name and argument type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Clears the path first, since a folder there cannot be opened as a file and a link would be
// written through. The signature matches `mend`, so the table can use the function directly.
void writeKey(const std::string& key, const std::string& text) {
    std::filesystem::remove_all(key);
    std::ofstream(key, std::ios::binary) << text;
}

const KeyCase kKeyCases[] = {
    {"no read permission", [](const std::string& key, const std::string&) { ::chmod(key.c_str(), 0); },
     [](const std::string& key, const std::string&) { ::chmod(key.c_str(), 0600); }, false, true},
    {"a folder in its place",
     [](const std::string& key, const std::string&) {
         // The folder cannot be created while the file still holds the name.
         std::filesystem::remove(key);
         std::filesystem::create_directory(key);
     },
     writeKey},
    {"damaged contents", [](const std::string& key, const std::string&) { writeKey(key, "not a key\n"); },
     writeKey},
    {"cut short", [](const std::string& key, const std::string& good) { writeKey(key, good.substr(0, 40)); },
     writeKey},
    {"a link to a missing file",
     [](const std::string& key, const std::string&) {
         std::filesystem::remove(key);
         // The entry exists but opening it fails as if nothing were there, so a check that follows
         // links would take the key for absent and make a new one. Mending writes the link's
         // target and leaves the link in place.
         std::filesystem::create_symlink(key + ".elsewhere", key);
     },
     [](const std::string& key, const std::string& good) { writeKey(key + ".elsewhere", good); }},
    {"absent", [](const std::string& key, const std::string&) { std::filesystem::remove(key); }, writeKey,
     true},
};

// Joins the sandbox folder and clock with the table above, so the test below runs once for each
// way of losing the key.
class KeyFileTest : public SandboxTest, public ::testing::WithParamInterface<KeyCase> {};

// Each launch saves a different number of leaves, so the number read back tells which run wrote
// the file. The first saves 40 under the good key; the second, with the key spoiled, reads 0 and
// sets 41; after mending, the launch must read 40 again and its own 43 must then survive.
TEST_P(KeyFileTest, AKeyThatCannotBeReadIsNeverReplacedAndTheSavesSurviveUntilItIsMended) {
    const KeyCase& c = GetParam();
    // Root is not bound by the mode bits, so taking the read permission away would spoil nothing
    // and the case would fail for the wrong reason.
    if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root reads a file without permissions";
    const std::string key = folder + "sandbox.key";
    const std::string saves[] = {GameDataSaver::kFileName, MapControl::kFileName};
    launchAndSave(folder, 40, 2);
    const std::string goodKey = read("sandbox.key");
    // The bytes are compared with the copies set aside, which may carry another name. The
    // snapshots taken further down include the time as well, for files that must not be touched at
    // all.
    const std::string before[] = {read(saves[0]), read(saves[1])};
    ASSERT_EQ(goodKey.size(), 65u);

    c.spoil(key, goodKey);
    // Taken after the damage, so it is the spoiled state that the launch has to leave as it was.
    const std::string spoiled = snapshot(key);
    const std::string savesBefore[] = {snapshot(folder + saves[0]), snapshot(folder + saves[1])};
    LaunchSeen seen = launchAndSave(folder, 41, 3);
    EXPECT_EQ(seen.leaves, 0) << "the old saves cannot be opened this run";
    EXPECT_EQ(seen.kept, 41) << "play goes on with the record in memory";
    if (c.absent) {
        EXPECT_EQ(read("sandbox.key").size(), 65u) << "only an absent key is made anew";
        EXPECT_NE(read("sandbox.key"), goodKey);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(read(saves[i] + ".unreadable"), before[i])
                << saves[i] << " is kept aside, byte for byte";
        }
        // The second launch wrote 41 under its new key. The originals are then renamed over these
        // newer saves, while the key on disk is still the new one until the mend below puts the
        // old key back.
        EXPECT_EQ(launchAndSave(folder, 42, 3).leaves, 41) << "the new key's saves read back";
        // The lost key turns up: the kept files are put back and open again.
        for (const auto& name : saves) std::filesystem::rename(folder + name + ".unreadable", folder + name);
    } else {
        // The comparison covers mode, time and link target too, so a key file rewritten in place
        // would be caught even with the same contents.
        EXPECT_EQ(snapshot(key), spoiled) << "the key file is never replaced";
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(snapshot(folder + saves[i]), savesBefore[i]) << saves[i] << " is untouched";
            EXPECT_FALSE(std::filesystem::exists(folder + saves[i] + ".unreadable"));
        }
    }

    // With the absent key, this also replaces the new key made in between; the saves were put back
    // beforehand, so the old key and the old files match again.
    c.mend(key, goodKey);
    seen = launchAndSave(folder, 43, 3);
    // The 41 leaves are gone here on purpose: with an unusable key they stayed in memory, and with
    // an absent one their file was replaced by the original.
    EXPECT_EQ(seen.leaves, 40) << "the mended key opens the old save record";
    EXPECT_EQ(seen.stars, 2) << "and the old level progress";
    EXPECT_EQ(launchAndSave(folder, 44, 3).leaves, 43) << "and saving works again";
}

INSTANTIATE_TEST_SUITE_P(KeyFile, KeyFileTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             std::string name;
                             // GoogleTest does not accept spaces in a parameter's name, so only
                             // letters and digits are kept: "cut short" becomes "cutshort". The
                             // results must stay distinct, as duplicate names are refused.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(SandboxTest, SettingsHaveWorkingDefaultsAndAreWrittenOnFirstStart) {
    SandboxSettings created = SandboxSettings::load(folder + "sandbox.json");
    EXPECT_EQ(created.store, SandboxSettings::Answer::Succeed);
    EXPECT_EQ(created.login, SandboxSettings::Answer::Succeed);
    EXPECT_FALSE(created.player.id.empty());
    SandboxSettings reread;
    // What the first start wrote must be readable by the same reader and give the same settings,
    // not merely look like JSON.
    ASSERT_TRUE(reread.apply(read("sandbox.json")));
    EXPECT_EQ(reread.toJson(), created.toJson());

    // Mixes good and bad values in one file: each bad one must fall back by itself without
    // spoiling its neighbours. The delay is a word, one friend is a bare number and the player is
    // a list.
    write("sandbox.json",
          "{\"store\":\"decline\",\"storeDelayMs\":\"soon\",\"offerWallReward\":250,\"login\":\"fail\","
          "\"friends\":[{\"id\":\"7\",\"name\":\"Lee\"},3],\"player\":[],\"referrer\":\"qa\"}");
    SandboxSettings edited = SandboxSettings::load(folder + "sandbox.json");
    // "decline" for the store and "fail" for the login below both read as Fail.
    EXPECT_EQ(edited.store, SandboxSettings::Answer::Fail);
    EXPECT_EQ(edited.storeDelayMillis, 800) << "a wrong type keeps the default";
    // The reward is written as a number in the file but kept as text.
    EXPECT_EQ(edited.offerWallReward, "250");
    EXPECT_EQ(edited.login, SandboxSettings::Answer::Fail);
    // The list in the file replaces the default friends instead of adding to them, and the entry
    // that is not an object is dropped.
    ASSERT_EQ(edited.friends.size(), 1u);
    EXPECT_EQ(edited.friends[0].name, "Lee");
    EXPECT_EQ(edited.player.name, SandboxSettings().player.name);
    EXPECT_EQ(edited.referrer, "qa");

    write("sandbox.json", "{ broken");
    EXPECT_EQ(SandboxSettings::load(folder + "sandbox.json").toJson(), SandboxSettings().toJson());
    EXPECT_EQ(read("sandbox.json"), "{ broken") << "a damaged settings file is left for its author to mend";

    // The store's switches: true or false only; "cancel" is the store's word alone.
    write("sandbox.json",
          "{\"store\":\"cancel\",\"storeSheet\":\"yes\",\"storeOrderIds\":false,"
          "\"storeHoldUntilRestart\":true,\"login\":\"cancel\"}");
    // The second argument supplies the values that the file leaves out or gets wrong, so the "yes"
    // below ends as the scripted false.
    SandboxSettings store = SandboxSettings::load(folder + "sandbox.json", SandboxSettings::scripted());
    EXPECT_EQ(store.store, SandboxSettings::Answer::Cancel);
    EXPECT_FALSE(store.storeSheet) << "a wrong type keeps the default given";
    EXPECT_FALSE(store.storeOrderIds);
    EXPECT_TRUE(store.storeHoldUntilRestart);
    EXPECT_EQ(store.login, SandboxSettings::Answer::Succeed) << "a login cannot be cancelled";
    // With the file gone, the load counts as a first start again, this time with the scripted
    // values as its starting point.
    std::filesystem::remove(folder + "sandbox.json");
    EXPECT_FALSE(SandboxSettings::load(folder + "sandbox.json", SandboxSettings::scripted()).storeSheet);
    EXPECT_NE(read("sandbox.json").find("\"storeSheet\": false"), std::string::npos)
        << "a scripted first start writes what it plays";
}

TEST_F(SandboxTest, PurchasesCompleteAfterTheDelayOrNeverAsConfigured) {
    SandboxSettings settings = SandboxSettings::scripted();
    settings.storeOrderIds = false;  // the order ids: SandboxStoreTest.cpp
    settings.storeDelayMillis = 500;
    SandboxHost host(folder, settings);
    host.purchaseItem("coconut1");
    host.purchaseItem("fivemoves");
    // Stops one millisecond short; the next step makes exactly 500, so the test pins that an
    // answer arrives at its delay and not after it. Both purchases fall due together and must come
    // out in the order they were made.
    advance(host, 499);
    EXPECT_TRUE(recorded.calls.empty()) << "nothing before the delay";
    advance(host, 1);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"buy coconut1", "buy fivemoves"}));

    // A store that repeats itself: each purchase reported storeReports times, clamped to 1..10.
    for (auto [reports, heard] : {std::pair{2, 2}, std::pair{0, 1}, std::pair{1000, 10}}) {
        recorded.calls.clear();
        settings.storeReports = reports;
        // The settings are handed over when a host is made, so each count needs a new host.
        SandboxHost repeating(folder, settings);
        repeating.purchaseItem("coconut3");
        advance(repeating, 500);
        EXPECT_EQ(recorded.calls, std::vector<std::string>(static_cast<size_t>(heard), "buy coconut3"))
            << reports;
    }
    settings.storeReports = 1;

    for (auto answer : {SandboxSettings::Answer::Fail, SandboxSettings::Answer::Never}) {
        recorded.calls.clear();
        settings.store = answer;
        SandboxHost refusing(folder, settings);
        refusing.purchaseItem("coconut2");
        // A minute is far beyond the 500 ms delay, so silence here is not merely a late answer.
        // The empty queue shows that both settings leave nothing waiting either.
        advance(refusing, 60'000);
        EXPECT_TRUE(recorded.calls.empty());
        EXPECT_EQ(refusing.pendingAnswers(), 0u);
    }
}

TEST_F(SandboxTest, TheLoginDeliversTokenPlayerAndFriendsBeforeSuccess) {
    SandboxSettings settings = SandboxSettings::scripted();
    settings.token = "tok";
    settings.player = {"11", "Pat", "http://p/11.png"};
    settings.friends = {{"12", "Sam", "http://p/12.png"}, {"13", "Jo", ""}, {"14", "Lee", "demo/lee.jpg"}};
    settings.shareResult = 3;
    SandboxHost host(folder, settings);
    // Nobody is logged in yet, so the share has to log in first and follows once the login has
    // succeeded.
    host.facebookShareWithLogin("t", "c", "d", "l", "p");
    advance(host, settings.loginDelayMillis);
    host.facebookShare("t", "c", "d", "l", "p");
    host.facebookShareWithLogin("t", "c", "d", "l", "p");  // already logged in: no second login
    host.facebookLogout();
    // The clock stands still: after the login, the shares and the logout need a pump but no
    // further waiting.
    advance(host, 0);
    EXPECT_EQ(recorded.calls,
              (std::vector<std::string>{
                  "token tok", "user 11|Pat|http://p/11.png",
                  "friends 12|Sam|http://p/12.png 13|Jo| 14|Lee|" + settings::serviceUrl() + "demo/lee.jpg",
                  "login 1", "share 3", "share 3", "share 3", "logout 1"}));

    recorded.calls.clear();
    settings.login = SandboxSettings::Answer::Fail;
    SandboxHost failing(folder, settings);
    failing.facebookLogin();
    failing.facebookShareWithLogin("t", "c", "d", "l", "p");
    advance(failing, 10'000);
    // Each call makes its own login attempt and reports its own failure, and the share that
    // depended on the second is not reported at all.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"login 0", "login 0"}));
}

TEST(SandboxPictures, APictureThatIsNoLinkIsAFileOfTheGamesWebService) {
    const std::string service = "http://127.0.0.1:4711/commonserver/service/";
    const std::pair<const char*, std::string> cases[] = {
        {"", ""},
        {"http://p/1.png", "http://p/1.png"},
        {"https://p/1.png", "https://p/1.png"},
        {"demo/robin.jpg", service + "demo/robin.jpg"},
        {"/demo/robin.jpg", service + "demo/robin.jpg"},
    };
    // The service address already ends in a slash, so a leading slash in the picture must not
    // double it. An empty picture stays empty rather than turning into the bare service address.
    for (const auto& [picture, link] : cases) EXPECT_EQ(SandboxSettings::pictureLink(picture, service), link);
}

TEST_F(SandboxTest, ThroughTheGameAPurchaseReportedTwiceAndAnOfferRewardCreditTheSavedLeavesOnce) {
    // Replaces the recorder from SetUp, so answers now reach the saved record and `recorded` stays
    // unused in this case.
    HostCallbacks::install(&GameHostCallbacks::instance());  // the game's own receivers
    SandboxSettings settings = SandboxSettings::scripted();
    settings.offerWallReward = "75";
    settings.storeReports = 2;
    SandboxHost host(folder, settings);
    GameHost::install(&host);
    GameDataSaver::getInstance()->init();

    purchases::request("coconut2");
    showOffersJNI();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 0);
    // One step passes the delays of both the store and the offer wall. Crediting the repeated
    // report as well would give 550 + 550 + 75 = 1175.
    advance(host, 1000);
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 625)
        << "550 for the pack, once, and 75 from the wall";
    EXPECT_EQ(purchases::waiting("coconut2"), 0);
    EXPECT_EQ(getReferrerStringJni(), "desktop");

    // Drops the record in memory so that the next check depends on what was written to the file.
    GameDataSaver::resetInstance();
    GameDataSaver::getInstance()->init();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 625) << "saved through the encoder and read back";
    EXPECT_EQ(read("gamedata.json").rfind("GS1:", 0), 0u);
}

}  // namespace

namespace {

TEST_F(SandboxTest, OnTheSchedulerAnswersArriveInTheFrameThatReachesTheirDelay) {
    // The host's update hangs on the shared scheduler, so the case starts and ends with a reset
    // Director, keeping leftovers of other cases out and its own in.
    gx::Director::getInstance().reset();
    gx::VirtualClock frames;
    frames.install();
    SandboxSettings settings = SandboxSettings::scripted();
    settings.storeOrderIds = false;
    settings.storeDelayMillis = 500;
    {
        SandboxHost host(folder, settings);
        // From here on nobody calls pump; the frames advanced below have to drive the host.
        host.attachToScheduler();
        host.purchaseItem("coconut5");
        // 0.45 s is short of the 500 ms delay and the next step reaches 0.55 s, so the answer
        // belongs to that second frame.
        frames.advance(0.45);
        EXPECT_TRUE(recorded.calls.empty());
        frames.advance(0.1);
        EXPECT_EQ(recorded.calls, (std::vector<std::string>{"buy coconut5"}));
        host.purchaseItem("coconut1");
    }  // a host that goes away takes its pending answers and its update with it
    // The second purchase would have come due within this second. The count staying at 1 shows
    // that neither its answer nor an update into the destroyed host is left on the scheduler.
    frames.advance(1.0);
    EXPECT_EQ(recorded.calls.size(), 1u);
    frames.uninstall();
    // Puts the fixture's own clock back in place after the virtual one has been used.
    gx::WallClock::set(&clock);
    gx::Director::getInstance().reset();
}

}  // namespace
