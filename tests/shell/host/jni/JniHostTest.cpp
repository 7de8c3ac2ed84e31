// The JNI host on a real JVM: the game's library is loaded by small Java classes at the host's
// class paths, every host call arrives with its arguments, every native callback comes back into
// the game with its arguments, all on the thread that runs the game's main loop.
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/GameHostCallbacks.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"
#include "progress/Purchases.h"
#include "shell/host/GameHost.h"
#include "shell/host/HostCalls.h"
#include "shell/host/RecordingCallbacksFixture.h"
#include "shell/host/jni/JniBridge.h"

namespace {

// One JVM for the process (a process can create only one); it lives until the process ends.
JNIEnv* g_env = nullptr;
// Set once, before the JVM exists and so before a callback can arrive, which lets check() read it
// without a lock.
std::thread::id g_mainThread;
// What the JVM printed; -Xcheck:jni reports misuse of the JNI (a missed exception check, a bad
// reference) here as warnings.
std::string g_jvmOutput;

// Handed to the JVM as its vfprintf hook: keeps a copy of the text for the tests and still prints
// it to the stream.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char line[4096];
    va_list copy;
    // Formatting uses up a va_list, and the arguments are needed again for the real print below,
    // so the first pass works on a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    // Text beyond 4095 characters is cut in this copy only; the stream gets it whole.
    g_jvmOutput += line;
    // The print's own result is multiplied away and the length from vsnprintf returned: for 12
    // characters, 12 * 0 + 12 = 12.
    return std::vfprintf(stream, format, args) * 0 + n;
}

// Notes the calling thread before handing each callback to the recorder. The flag is only ever
// raised, so a single stray call is still visible when TearDown looks.
class ThreadCheckingCallbacks : public RecordingCallbacks {
public:
    bool offMainThread = false;
    void check() {
        if (std::this_thread::get_id() != g_mainThread) offMainThread = true;
    }
    void onBuyItemFinished(const std::string& id, const std::string& order) override {
        check(), RecordingCallbacks::onBuyItemFinished(id, order);
    }
    void onBuyItemCancelled(const std::string& id) override {
        check(), RecordingCallbacks::onBuyItemCancelled(id);
    }
    void onGetFreeCrystal(const std::string& r) override { check(), RecordingCallbacks::onGetFreeCrystal(r); }
    void onFacebookLogin(bool s) override { check(), RecordingCallbacks::onFacebookLogin(s); }
    void onFacebookLogout(bool s) override { check(), RecordingCallbacks::onFacebookLogout(s); }
    void onFacebookShare(int r) override { check(), RecordingCallbacks::onFacebookShare(r); }
    void onFacebookToken(const std::string& t) override { check(), RecordingCallbacks::onFacebookToken(t); }
    void onFacebookUser(const std::string& i, const std::string& n, const std::string& p) override {
        check(), RecordingCallbacks::onFacebookUser(i, n, p);
    }
    void onFacebookFriends(const std::vector<std::string>& i, const std::vector<std::string>& n,
                           const std::vector<std::string>& p) override {
        check(), RecordingCallbacks::onFacebookFriends(i, n, p);
    }
};

// Each call gives a new local reference, which the caller deletes. With no Java method on the
// stack, FindClass uses the system class loader and so the class path given at JVM creation.
jclass hostLog() { return g_env->FindClass("glimtest/HostLog"); }

std::vector<std::string> drainJavaCalls() {
    jclass cls = hostLog();
    jmethodID drain = g_env->GetStaticMethodID(cls, "drain", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(cls, drain));
    // Looked at before the array is touched, because most JNI calls are not allowed while an
    // exception is pending.
    EXPECT_FALSE(g_env->ExceptionCheck());
    auto calls = JniBridge::toUtf8List(g_env, array);
    g_env->DeleteLocalRef(array);
    g_env->DeleteLocalRef(cls);
    return calls;
}

class JniHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With gtest's repeat option this runs again in the same process, where the JVM from the
        // first round has to be reused.
        if (g_env) return;
        g_mainThread = std::this_thread::get_id();
        std::string classPath = std::string("-Djava.class.path=") + GLIM_HOST_JAVA_CLASSES;
        // The options hold bare pointers, so classPath must live until JNI_CreateJavaVM returns.
        // -Xrs reduces the JVM's own use of signals, and the "vfprintf" entry passes the hook
        // through extraInfo.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)}};
        // Zeroing leaves ignoreUnrecognized false, so an option the JVM does not know fails the
        // creation instead of being skipped.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JavaVM* vm = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);

        // The host loads the library; its JNI_OnLoad installs the JNI host.
        jclass cls = hostLog();
        ASSERT_NE(cls, nullptr);
        jmethodID load = g_env->GetStaticMethodID(cls, "loadLibrary", "(Ljava/lang/String;)V");
        g_env->CallStaticVoidMethod(cls, load, g_env->NewStringUTF(GLIM_GAME_LIBRARY));
        ASSERT_FALSE(g_env->ExceptionCheck());
        // Shows that loading the library set the same JniBridge state that this test calls
        // through.
        ASSERT_EQ(JniBridge::getJavaVM(), vm);
        EXPECT_EQ(g_jvmOutput.find("WARNING"), std::string::npos) << g_jvmOutput;
    }

    void SetUp() override {
        gx::setLogEnabled(false);
        g_jvmOutput.clear();
        HostCallbacks::install(&recorded);
        // The Java log lives as long as the JVM, so entries left by the previous test are thrown
        // away here.
        drainJavaCalls();
    }
    void TearDown() override {
        // The recorder is a member of the fixture and about to be destroyed, so it is uninstalled
        // before anything else.
        HostCallbacks::install(nullptr);
        EXPECT_FALSE(recorded.offMainThread);
        jclass cls = hostLog();
        EXPECT_FALSE(g_env->CallStaticBooleanMethod(
            cls, g_env->GetStaticMethodID(cls, "wasCalledOffMainThread", "()Z")));
        EXPECT_FALSE(g_env->ExceptionCheck());
        g_env->DeleteLocalRef(cls);
        // Comes last so that warnings caused by the JNI calls of TearDown itself are caught too.
        EXPECT_EQ(g_jvmOutput.find("WARNING"), std::string::npos) << g_jvmOutput;
    }

    ThreadCheckingCallbacks recorded;
};

TEST_F(JniHostTest, EveryHostCallReachesItsJavaMethodWithItsArguments) {
    const std::string leaf = "\xf0\x9f\x8d\x83";  // outside the basic plane: two UTF-16 units
    const std::string text = "{\"facebookName\":\"Zo\xc3\xab " + leaf + "\"}";
    std::string encoded = Secure::encodeJni(text);
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(encoded.rfind("S1:", 0), 0u);
    EXPECT_EQ(Secure::decodeJni(encoded), text);
    EXPECT_EQ(getReferrerStringJni(), "utm_source=jvm-test");
    purchaseItemJNI("coconut4");
    purchaseItemJNI("coconut5");
    showOffersJNI();
    AdBannerHelperJNI::showAd("bottom");
    AdBannerHelperJNI::hideAd();
    InterstitialJNI::showInterstitial();
    FeaturedHelperJNI::showFeaturedDialog(0);
    RateHelperJNI::rate();
    facebookhelper::loginJni();
    facebookhelper::logoutJni();
    facebookhelper::shareJni("GlimGlim", "New Level", "Come on and challenge me~", "store-link",
                             "picture-link");
    facebookhelper::shareWithLoginJni("T", "C", "D", "L", "P");

    // The encoder logs UTF-16 units, not bytes: this text has 25 units but 28 UTF-8 bytes, as
    // \xc3\xab is two bytes for one unit and the leaf four bytes for two.
    EXPECT_EQ(drainJavaCalls(),
              (std::vector<std::string>{
                  "encode " + std::to_string(JniBridge::utf8ToUtf16(text).size()),
                  "decode " + std::to_string(encoded.size()), "getReferrerString", "purchaseItem coconut4",
                  "purchaseItem coconut5", "showOffers", "showAd bottom", "hideAd", "showInterstitial",
                  "openFeaturedDialogJni 0", "rate", "login", "logout",
                  "share GlimGlim|New Level|Come on and challenge me~|store-link|picture-link",
                  "shareWithLogin", "login", "share T|C|D|L|P"}));
    // What one login delivers, in order. Kim's empty last field is an empty picture that did
    // arrive; a missing one would read "?".
    const std::vector<std::string> login = {
        "token token-\xc3\xa9", "user 11|Zo\xc3\xab " + leaf + "|http://pictures.test/11.jpg",
        "friends 12|Robin|http://pictures.test/12.jpg 13|Kim|", "login 1"};
    std::vector<std::string> expected = {"buy coconut4 #GPA.jvm-coconut4", "cancel coconut5", "crystal 25"};
    expected.insert(expected.end(), login.begin(), login.end());
    expected.insert(expected.end(), {"logout 1", "share 2"});
    // The login block comes a second time because shareWithLogin logs in before it shares.
    expected.insert(expected.end(), login.begin(), login.end());
    expected.push_back("share 2");
    EXPECT_EQ(recorded.calls, expected);
}

TEST_F(JniHostTest, BadCallbackArgumentsArriveAsEmptyOrShortenedLists) {
    // The class name is dotted here and slashed in the other tests; the records below arrive only
    // if the bridge takes both forms.
    JniBridge::callStaticVoid("glimtest.HostLog", "sendUnevenFriends", "()V");
    // Friend 2 has an empty name rather than "?", so the names list was as long as the ids when it
    // reached the recorder. The bare "friends" is a call without ids.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"friends 1|A|p1 2||p2", "user ||", "friends"}));
}

TEST_F(JniHostTest, AMissingClassOrMethodOrAThrowingHostDoesNothingAndLogs) {
    gx::setLogEnabled(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(JniBridge::callStaticString("com/game/missing/Nowhere", "encode",
                                          "(Ljava/lang/String;)Ljava/lang/String;", {"x"}),
              "");
    JniBridge::callStaticVoid("com/game/rate/RateHelper", "rateTwice", "()V");
    // The method exists, but without an int parameter: lookup goes by name and signature together.
    JniBridge::callStaticVoid("com/game/rate/RateHelper", "rate", "(I)V");
    EXPECT_EQ(Secure::decodeJni("explode"), "");
    std::string log = testing::internal::GetCapturedStderr();
    gx::setLogEnabled(false);
    EXPECT_NE(log.find("no class com/game/missing/Nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("no method com/game/rate/RateHelper.rateTwice()V"), std::string::npos) << log;
    EXPECT_NE(log.find("no method com/game/rate/RateHelper.rate(I)V"), std::string::npos) << log;
    EXPECT_NE(log.find("exception in com/utils/secure/SecureString.decode"), std::string::npos) << log;

    // The bridge is still usable: nothing was left pending.
    EXPECT_FALSE(g_env->ExceptionCheck());
    RateHelperJNI::rate();
    // The 7 is the length of "explode", logged before the host threw. The three failed lookups
    // left no entry.
    EXPECT_EQ(drainJavaCalls(), (std::vector<std::string>{"decode 7", "rate"}));
}

TEST_F(JniHostTest, TheSaveRecordRoundTripsThroughTheHostEncoderAndTheGameCreditsPurchases) {
    auto folder = std::filesystem::temp_directory_path() / ("glim-jni-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Has to precede the saver's init, so that the record is read from and written to this test's
    // own folder.
    gx::FileUtils::getInstance().setWritablePath(folder.string());
    gx::ManualWallClock clock;
    gx::WallClock::set(&clock);
    // Takes the place of the recorder from SetUp, so callbacks now change the saved game instead
    // of being written down.
    HostCallbacks::install(&GameHostCallbacks::instance());  // the game's own receivers

    GameDataSaver::resetInstance();
    GameDataSaver::getInstance()->init();
    GameDataSaver::getInstance()->setFacebookName("Zo\xc3\xab \xf0\x9f\x8d\x83");
    purchases::request("coconut1");  // the host answers at once: the record is credited and saved
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 200);

    // Dropping the instance forces init to read the file, so the amount, name and purchase flag
    // below come from disk and not from memory.
    GameDataSaver::resetInstance();
    GameDataSaver::getInstance()->init();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 200);
    EXPECT_EQ(GameDataSaver::getInstance()->getFacebookName(), "Zo\xc3\xab \xf0\x9f\x8d\x83");
    EXPECT_TRUE(GameDataSaver::getInstance()->getHasPurchased());
    // The raw file starts with the same prefix encodeJni produces, which shows the record was
    // stored encoded and not as plain JSON.
    EXPECT_EQ(
        gx::FileUtils::getInstance().getStringFromFile((folder / "gamedata.json").string()).rfind("S1:", 0),
        0u);

    GameDataSaver::resetInstance();
    // The clock is a local of this test, so it is detached before it goes out of scope.
    gx::WallClock::set(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
