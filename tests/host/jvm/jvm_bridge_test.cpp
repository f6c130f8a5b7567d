// The host bridge against a real JVM, in this process.
//
// The program links only libglimmora_core, never the folder libraries, so the
// answer registry, the main-thread queue and the host-call facility used here
// are the library's single copies: the same ones JNI_OnLoad sets up and the
// JavaCpp natives post into once the reference host has loaded the library
// with System.loadLibrary. Draining engine::MainThreadQueue on this thread (the
// test's main thread) therefore runs exactly the answers the JVM delivered.
//
// The reference host classes sit in a class loader of their own, opened by
// launcher.HostLauncher (the only class on the JVM's class path), as a phone
// application's classes do. A JVM cannot be created twice in a process; it
// lives until the process ends.

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/platform/user_store.h"
#include "host/ads_manager.h"
#include "host/analytics_event.h"
#include "host/drain_until.h"
#include "host/game_sharing.h"
#include "host/google_analytics_manager.h"
#include "host/host_call.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"
#include "host/social/social_manager.h"

// GoogleTest finds this through argument-dependent lookup when a failed comparison prints a value,
// so it stays outside the anonymous namespace below. The quotes make an empty value visible in the
// output.
void PrintTo(const BridgeValue& value, std::ostream* os) { *os << '"' << value.asString() << '"'; }

namespace {

using Strings = std::vector<std::string>;

// Owns the process's one JVM and wraps the JNI calls the tests need. Each helper works through
// env_, which JNI ties to the thread that created the JVM, so call them from that thread only;
// another thread takes vm() and asks for an environment of its own.
class Jvm {
public:
    // The function-local static creates the JVM on first use and hands the same one to each later
    // test.
    static Jvm& get() {
        static Jvm jvm;
        return jvm;
    }

    JavaVM* vm() const { return vm_; }
    JNIEnv* env() const { return env_; }

    // A class of the reference host, through its class loader (global ref, cached).
    jclass hostClass(const std::string& dotted) {
        // Classes stay cached for the whole process. The name is written with dots because
        // ClassLoader.loadClass expects that form, while FindClass takes slashes; FindClass would
        // also search the wrong loader from here.
        auto it = classes_.find(dotted);
        if (it != classes_.end()) return it->second;
        jstring name = env_->NewStringUTF(dotted.c_str());
        jobject cls = env_->CallObjectMethod(loader_, loadClass_, name);
        env_->DeleteLocalRef(name);
        check("loadClass " + dotted);
        // loadClass returns a local reference, which cannot be kept across native calls; the
        // global one can, and it also keeps the class loaded, so that method IDs taken from it
        // stay valid.
        auto global = static_cast<jclass>(env_->NewGlobalRef(cls));
        env_->DeleteLocalRef(cls);
        classes_[dotted] = global;
        return global;
    }

    // Looks the method up by its exact JNI signature and calls it. The JVM reads the variadic
    // arguments by that signature, so each must already have the right width: a J needs a jlong,
    // hence the casts at the callers, while a plain int does for I.
    void callStatic(const std::string& cls, const char* name, const char* sig, ...) {
        jclass c = hostClass(cls);
        jmethodID m = env_->GetStaticMethodID(c, name, sig);
        check(std::string("method ") + name);
        va_list args;
        va_start(args, sig);
        env_->CallStaticVoidMethodV(c, m, args);
        va_end(args);
        check(std::string("call ") + name);
    }

    // Java text from UTF-16 written in this file (independent of the bridge's conversion).
    jstring text(std::u16string_view s) {
        // jchar and char16_t are both 16 bits wide, so the units go over unchanged. The length
        // counts UTF-16 units, not characters: an emoji outside the basic plane counts as two. The
        // result is a local reference that the caller holds.
        return env_->NewString(reinterpret_cast<const jchar*>(s.data()), static_cast<jsize>(s.size()));
    }

    jobjectArray texts(const std::vector<std::u16string>& items) {
        jclass stringClass = env_->FindClass("java/lang/String");
        jobjectArray array = env_->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
        for (std::size_t i = 0; i < items.size(); ++i) {
            jstring s = text(items[i]);
            env_->SetObjectArrayElement(array, static_cast<jsize>(i), s);
            // The array now holds the string itself; releasing the local reference on each pass
            // keeps their number from growing with the list.
            env_->DeleteLocalRef(s);
        }
        env_->DeleteLocalRef(stringClass);
        return array;
    }

    // UTF-8 as the JVM itself encodes it (String.getBytes).
    std::string utf8(jstring s) {
        // The encoding is left to Java because JNI's own UTF functions give modified UTF-8, which
        // writes characters above U+FFFF as two three-byte halves and would not equal the literals
        // in the expectations.
        jclass log = hostClass("com.kelvo.testhost.CallLog");
        jmethodID m = env_->GetStaticMethodID(log, "utf8", "(Ljava/lang/String;)[B");
        auto bytes = static_cast<jbyteArray>(env_->CallStaticObjectMethod(log, m, s));
        check("utf8");
        // Sized from the Java array first, then filled by a region copy, which pins nothing and so
        // needs no matching release call.
        std::string out(static_cast<std::size_t>(env_->GetArrayLength(bytes)), '\0');
        env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                                 reinterpret_cast<jbyte*>(out.data()));
        env_->DeleteLocalRef(bytes);
        return out;
    }

    // The host calls logged since the last take, oldest first.
    Strings takeCalls() {
        // Taking also empties the log, so a test that calls this twice sees in the second list
        // only what came after the first.
        jclass log = hostClass("com.kelvo.testhost.CallLog");
        jmethodID take = env_->GetStaticMethodID(log, "take", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(log, take));
        check("take");
        Strings out;
        for (jsize i = 0; i < env_->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            out.push_back(utf8(s));
            env_->DeleteLocalRef(s);
        }
        env_->DeleteLocalRef(array);
        return out;
    }

    // Sets a boolean switch of the reference host. A Java string argument does not land here,
    // although a pointer converts to bool: C++ ranks the conversion to jobject higher. A bare
    // nullptr has only the jobject overload to go to.
    void setControl(const char* field, bool value) {
        jclass c = hostClass("com.kelvo.testhost.HostControl");
        env_->SetStaticBooleanField(c, env_->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
        check(field);
    }

    // Sets an object field, a String unless sig names another type; sig must match the field's
    // declared type exactly or the lookup fails.
    void setControl(const char* field, jobject value, const char* sig = "Ljava/lang/String;") {
        jclass c = hostClass("com.kelvo.testhost.HostControl");
        env_->SetStaticObjectField(c, env_->GetStaticFieldID(c, field, sig), value);
        check(field);
        // The static field keeps the object alive from here on. The caller's local reference is
        // used up, so a value passed in must not be used again afterwards.
        env_->DeleteLocalRef(value);
    }

    // Turns a pending Java exception into a test failure and clears it, since most JNI functions
    // may not be called while one is pending. The failure is not fatal: the calling helper carries
    // on after it.
    void check(const std::string& what) {
        if (!env_->ExceptionCheck()) return;
        env_->ExceptionDescribe();
        env_->ExceptionClear();
        ADD_FAILURE() << "Java exception: " << what;
    }

private:
    // Starts the JVM with just the launcher on its class path, then lets the launcher open the
    // reference host in its own class loader and keeps that loader for hostClass().
    Jvm() {
        std::string classPath = std::string("-Djava.class.path=") + GLIMMORA_HOST_LAUNCHER_JAR;
        std::string libraryPath = std::string("-Djava.library.path=") + GLIMMORA_CORE_DIR;
        // The JVM options below point into these strings, so the vector must neither change nor go
        // away before JNI_CreateJavaVM returns. -Xcheck:jni has the JVM check the arguments of JNI
        // calls, and -Xrs cuts down its use of signals.
        std::vector<std::string> flags = {
            classPath, libraryPath, "-Xcheck:jni", "-Xrs", "-XX:+DisableAttachMechanism", "-Xmx256m"};
        std::vector<JavaVMOption> options(flags.size());
        for (std::size_t i = 0; i < flags.size(); ++i) options[i].optionString = flags[i].data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        // An option this JVM does not know makes its creation fail instead of being dropped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        // On failure both pointers go back to null, and the fixture's SetUp stops each test on
        // that instead of crashing in the first JNI call.
        if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args) != JNI_OK) {
            vm_ = nullptr;
            env_ = nullptr;
            return;
        }
        jclass launcher = env_->FindClass("launcher/HostLauncher");
        check("find launcher");
        // boot is given the host's jar and the library's bare name, without prefix or suffix, as
        // System.loadLibrary wants it, and returns the class loader that serves the host classes.
        jmethodID boot = env_->GetStaticMethodID(
            launcher, "boot", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/ClassLoader;");
        jstring jar = env_->NewStringUTF(GLIMMORA_REFERENCE_HOST_JAR);
        jstring library = env_->NewStringUTF("glimmora_core");
        jobject loader = env_->CallStaticObjectMethod(launcher, boot, jar, library);
        check("boot the reference host");
        loader_ = env_->NewGlobalRef(loader);
        jclass loaderClass = env_->FindClass("java/lang/ClassLoader");
        // The ID comes from the base class ClassLoader; CallObjectMethod still dispatches to
        // whatever override the actual loader has.
        loadClass_ = env_->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        for (jobject local : {static_cast<jobject>(launcher), static_cast<jobject>(jar),
                              static_cast<jobject>(library), loader, static_cast<jobject>(loaderClass)}) {
            env_->DeleteLocalRef(local);
        }
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jobject loader_ = nullptr;
    jmethodID loadClass_ = nullptr;
    std::map<std::string, jclass> classes_;
};

using testing_support::drainUntil;

const std::string kEventSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V";

// Base of the bridge tests. SetUp puts the shared state back to a known start, because the JVM,
// the user store and the main-thread queue all outlive a single test.
class JvmBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvm().env(), nullptr) << "the JVM could not be created";
        jvm().callStatic("com.kelvo.testhost.HostControl", "reset", "()V");
        engine::UserStore::getInstance().setBoolForKey("ads_visible", true);
        GameSharing::initGameSharing();
        // Runs what an earlier test may have left queued, so that a test which counts drained
        // answers counts only its own.
        engine::MainThreadQueue::getInstance().drain();
    }
    // Catches an exception that the library left pending on this thread; those raised through the
    // Jvm helpers are already cleared by check().
    void TearDown() override { EXPECT_FALSE(jvm().env()->ExceptionCheck()); }

    static Jvm& jvm() { return Jvm::get(); }
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

// Each case makes one front call and compares the whole host log with the expected lines, so an
// extra call, a lost one or a changed order fails too. Log lines read "Class.method", the JNI
// signature, then the arguments joined by "|".
TEST_F(JvmBridge, EveryFrontCallArrivesWithItsArgumentsAndSignature) {
    struct Case {
        const char* name;
        std::function<void()> call;
        Strings expected;
    };
    const std::string gpg = "GooglePlayServiceBridge.isGPGSupported()Z";
    // The game-service cases all start with the support question, asked again for each call. A
    // score or an achievement takes two host calls, the first choosing the board or achievement
    // and the second carrying the value. The event's value is an int sent as a Java long, so the
    // smallest int shows that the sign survives the widening.
    const std::vector<Case> cases = {
        {"banner shown", [] { AdsManager::showAds(true); }, {"AdmobBridge.showBannerJNI(Z)V true"}},
        {"banner hidden", [] { AdsManager::showAds(false); }, {"AdmobBridge.showBannerJNI(Z)V false"}},
        {"interstitial", [] { AdsManager::showFullAds(); }, {"AdmobBridge.showFullAdsJNI()V"}},
        {"score",
         [] { GameSharing::SubmitScore(1200, 0); },
         {gpg, "GooglePlayServiceBridge.openLeaderboard(I)V 0",
          "GooglePlayServiceBridge.submitScoreToLeaderboard(I)V 1200"}},
        {"leaderboard",
         [] { GameSharing::ShowLeaderboards(2); },
         {gpg, "GooglePlayServiceBridge.openLeaderboard(I)V 2",
          "GooglePlayServiceBridge.openLeaderboardUI()V"}},
        {"achievement",
         [] { GameSharing::UnlockAchivement(7); },
         {gpg, "GooglePlayServiceBridge.openAchievement(I)V 7",
          "GooglePlayServiceBridge.updateAchievement(I)V 100"}},
        {"achievements",
         [] { GameSharing::ShowAchievementsUI(); },
         {gpg, "GooglePlayServiceBridge.showAchievements()V"}},
        {"event",
         [] {
             GoogleAnalyticsManager::sendEvent(AnalyticsEvent::USER_CATEGORY,
                                               AnalyticsEvent::USER_ACTION_PLAY,
                                               AnalyticsEvent::USER_LABEL_NEW_GAME, 1);
         },
         {"GoogleAnalyticsBridge.sendEventJNI" + kEventSignature +
          " USER_CATEGORY|USER_ACTION_PLAY|USER_LABEL_NEW_GAME|1"}},
        {"event with text outside ASCII and a negative value",
         [] { GoogleAnalyticsManager::sendEvent("Zoë", "Привет", "jelly 😀", -2147483647 - 1); },
         {"GoogleAnalyticsBridge.sendEventJNI" + kEventSignature + " Zoë|Привет|jelly 😀|-2147483648"}},
        {"screen",
         [] { GoogleAnalyticsManager::sendScreenName(AnalyticsEvent::SCREEN_PLAY); },
         {"GoogleAnalyticsBridge.sendScreenNameJNI(Ljava/lang/String;)V SCREEN_PLAY"}},
        {"friend refresh",
         [] { host::callStaticVoid(host::kFacebookBridge, "refreshFriendJNI", "()V"); },
         {"FacebookBridge.refreshFriendJNI()V"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(jvm().takeCalls(), c.expected);
    }
}

TEST_F(JvmBridge, AdsSwitchedOffHideTheBannerAndSkipInterstitials) {
    engine::UserStore::getInstance().setBoolForKey("ads_visible", false);
    AdsManager::showAds(true);
    AdsManager::showFullAds();
    // With ads off, a request to show the banner turns into a call that hides it, and the
    // interstitial makes no host call at all.
    EXPECT_EQ(jvm().takeCalls(), Strings{"AdmobBridge.showBannerJNI(Z)V false"});
}

TEST_F(JvmBridge, UnavailableLeaderboardOnlyAsksAndRunsTheErrorHandler) {
    jvm().setControl("gpgSupported", false);
    int errors = 0;
    GameSharing::SetErrorHandler([&errors] { ++errors; });
    GameSharing::SubmitScore(50, 0);
    EXPECT_EQ(errors, 0) << "a dropped score is not an error";
    GameSharing::ShowLeaderboards(0);
    GameSharing::UnlockAchivement(1);
    GameSharing::ShowAchievementsUI();
    EXPECT_EQ(errors, 3);
    // Four front calls, four questions and nothing more: the answer is not remembered between
    // calls, and no leaderboard or achievement method is reached after a "no".
    EXPECT_EQ(jvm().takeCalls(), Strings(4, "GooglePlayServiceBridge.isGPGSupported()Z"));
}

TEST_F(JvmBridge, ThrowingHostMethodIsASkippedCall) {
    // The named host method throws when called. It still appears in the log, so the expectations
    // below can tell a call that threw from one that was never made.
    jvm().setControl("throwFrom", jvm().text(u"isGPGSupported"));
    int errors = 0;
    GameSharing::SetErrorHandler([&errors] { ++errors; });
    // An exception from the host counts as "not supported". Asking alone leaves the error handler
    // untouched; ShowLeaderboards then asks again and runs it, which gives one error and two
    // logged questions.
    EXPECT_FALSE(GameSharing::IsGPGAvailable());
    GameSharing::ShowLeaderboards(3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(jvm().takeCalls(), Strings(2, "GooglePlayServiceBridge.isGPGSupported()Z"));

    jvm().setControl("throwFrom", jvm().text(u"showBannerJNI"));
    // The failed call reports false and must leave no exception pending, or the next JNI call on
    // this thread would be illegal.
    EXPECT_FALSE(host::callStaticVoid(host::kAdmobBridge, "showBannerJNI", "(Z)V", {true}));
    EXPECT_FALSE(jvm().env()->ExceptionCheck());
    AdsManager::showFullAds();  // the next call goes through as usual
    EXPECT_EQ(jvm().takeCalls(),
              (Strings{"AdmobBridge.showBannerJNI(Z)V true", "AdmobBridge.showFullAdsJNI()V"}));
}

// Four ways a lookup can fail: an unknown class, an unknown method, wrong parameters and a wrong
// return type. The return type is part of a JNI signature, so showFullAdsJNI is not found as ()Z
// though it exists as ()V. A failed bool call gives an empty optional, which cannot be mistaken
// for the answer false.
TEST_F(JvmBridge, MissingClassMethodOrSignatureSkipsTheCall) {
    EXPECT_FALSE(host::callStaticVoid("com/kelvo/social/NoSuchBridge", "showBannerJNI", "(Z)V", {true}));
    EXPECT_FALSE(host::callStaticVoid(host::kAdmobBridge, "noSuchMethod", "()V"));
    EXPECT_FALSE(host::callStaticVoid(host::kAdmobBridge, "showBannerJNI", "(J)V", {std::int64_t{1}}));
    EXPECT_FALSE(host::callStaticBool(host::kAdmobBridge, "showFullAdsJNI", "()Z").has_value());
    EXPECT_FALSE(jvm().env()->ExceptionCheck());
    EXPECT_TRUE(jvm().takeCalls().empty());
    // The same method with its real signature works, so the failed lookups have not spoilt later
    // calls.
    EXPECT_TRUE(host::callStaticVoid(host::kAdmobBridge, "showFullAdsJNI", "()V"));
}

TEST_F(JvmBridge, HostStringsComeBackAsUtf8) {
    // U+1F600 is a surrogate pair in Java, D83D DE00. It must come back as the four bytes F0 9F 98
    // 80; modified UTF-8 would give six bytes, three for each half.
    jvm().setControl("nextPage", jvm().text(u"https://friends.test/p?after=Zo\u00eb\U0001F600"));
    EXPECT_EQ(host::callStaticString(host::kFacebookBridge, "getNextPageJNI", "()Ljava/lang/String;"),
              "https://friends.test/p?after=Zoë😀");
    jvm().setControl("nextPage", nullptr);
    EXPECT_EQ(host::callStaticString(host::kFacebookBridge, "getNextPageJNI", "()Ljava/lang/String;"), "")
        << "a null host string reads as empty";
}

TEST_F(JvmBridge, NativeThreadsReachHostClassesThroughTheApplicationLoader) {
    // Starts as true so that the expectation after the join also fails if the worker returns early
    // at its assertion.
    bool systemLoaderSeesHost = true;
    std::thread worker([&] {
        AdsManager::showAds(true);  // attaches this thread
        JNIEnv* env = nullptr;
        // GetEnv gives JNI_OK only on an attached thread, so this shows that the ad call attached
        // the worker and left it attached.
        ASSERT_EQ(jvm().vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        // On a native thread with no Java caller, FindClass uses the system class loader, which
        // does not know the host classes. The ad call above did reach one, so the bridge must go
        // through the host's own loader.
        jclass viaFindClass = env->FindClass(host::kAdmobBridge);
        systemLoaderSeesHost = viaFindClass != nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
    });
    worker.join();
    EXPECT_FALSE(systemLoaderSeesHost) << "host classes must live outside the system class path";
    EXPECT_EQ(jvm().takeCalls(), Strings{"AdmobBridge.showBannerJNI(Z)V true"});
}

TEST_F(JvmBridge, HostAnswersReachTheirCallbacksOnTheMainThread) {
    Strings friends;
    std::thread::id friendsThread;
    // The callback is registered first because the host answers by its handle. It writes to locals
    // by reference, which is sound while the answer is drained before the test returns.
    const std::int64_t listHandle = JavaCppBridge::put([&](const Strings& items) {
        friends = items;
        friendsThread = std::this_thread::get_id();
    });
    jvm().setControl(
        "friends", jvm().texts({u"1", u"Ann", u"http://pics.test/1.png", u"2", u"Zo\u00eb \U0001F600", u""}),
        "[Ljava/lang/String;");
    host::callStaticVoid(host::kFacebookBridge, "getFriendsJNI", "(J)V", {listHandle});
    // Until the queue is drained the list stays empty, whatever thread the host answers on. The
    // empty picture in the last triple must keep its place, or later fields would shift.
    ASSERT_TRUE(drainUntil([&] { return !friends.empty(); }));
    EXPECT_EQ(friends, (Strings{"1", "Ann", "http://pics.test/1.png", "2", "Zoë 😀", ""}));
    EXPECT_EQ(friendsThread, mainThread_);

    ValueMap result;
    const std::int64_t mapHandle = JavaCppBridge::put([&](const ValueMap& map) { result = map; });
    host::callStaticVoid(host::kFacebookBridge, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
                         {mapHandle, std::string("['1','2']"), std::int32_t{2}});
    ASSERT_TRUE(drainUntil([&] { return !result.empty(); }));
    EXPECT_EQ(result, (ValueMap{{"success", "1"}, {"total", "2"}}));
    EXPECT_EQ(jvm().takeCalls(), (Strings{"FacebookBridge.getFriendsJNI(J)V " + std::to_string(listHandle),
                                          "FacebookBridge.inviteFriendsJNI(JLjava/lang/String;I)V " +
                                              std::to_string(mapHandle) + "|['1','2']|2"}));
}

TEST_F(JvmBridge, FriendPagingAndInvitationsThroughTheSocialManager) {
    // The next page is a full address; anything else from the host is ignored.
    SocialManager::refresh();
    // The host hands out text that is not a web address; getNextPage() gives an empty string for
    // it rather than passing it on.
    jvm().setControl("nextPage", jvm().text(u"javascript:alert(1)"));
    EXPECT_EQ(SocialManager::getNextPage(), "");
    jvm().setControl("nextPage", jvm().text(u"https://friends.test/p?after=50"));
    EXPECT_EQ(SocialManager::getNextPage(), "https://friends.test/p?after=50");
    jvm().setControl("nextPage", nullptr);
    SocialManager::refresh();
    // The last getNextPage() returned a full address, so the empty string expected here shows that
    // the address does not outlive refresh().
    EXPECT_EQ(SocialManager::nextPage(), "");

    // Only whole (id, name, picture) triples are handed on.
    std::vector<Strings> pages;
    // Seven strings make two whole triples and one left over: the callback gets the first six, and
    // the lone "3" is dropped.
    jvm().setControl("friends", jvm().texts({u"1", u"Ann", u"", u"2", u"Bo", u"", u"3"}),
                     "[Ljava/lang/String;");
    SocialManager::getFriends([&](const Strings& items) { pages.push_back(items); });
    ASSERT_TRUE(drainUntil([&] { return !pages.empty(); }));
    EXPECT_EQ(pages[0], (Strings{"1", "Ann", "", "2", "Bo", ""}));

    std::vector<ValueMap> answers;
    SocialManager::invite([&](const ValueMap& map) { answers.push_back(map); }, "['1','2']", 2);
    ASSERT_TRUE(drainUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0], (ValueMap{{"success", "1"}, {"total", "2"}}));
    const Strings calls = jvm().takeCalls();
    ASSERT_FALSE(calls.empty());
    // invite() registers the callback itself, so the handle at the front of the arguments is
    // unknown here; only the part after it is compared.
    EXPECT_NE(calls.back().find("|['1','2']|2"), std::string::npos) << calls.back();
}

// A handle stays registered after its first answer, so a repeated answer runs the callback again;
// callers that want one answer must guard against the second themselves.
TEST_F(JvmBridge, RepeatedUnknownAndMismatchedHandles) {
    int runs = 0;
    const std::int64_t handle = JavaCppBridge::put([&runs] { ++runs; });
    jvm().callStatic("com.kelvo.testhost.Answers", "twice", "(J)V", static_cast<jlong>(handle));
    ASSERT_TRUE(drainUntil([&] { return runs == 2; }));

    int mapRuns = 0;
    // The handle belongs to a map callback but is answered without a payload below, so the
    // callback must not run.
    const std::int64_t mapHandle = JavaCppBridge::put([&mapRuns](const ValueMap&) { ++mapRuns; });
    const std::string answers = "com.kelvo.integration.JavaCpp";
    jvm().callStatic(answers, "voidCallback", "(J)V", static_cast<jlong>(mapHandle));  // wrong shape
    jvm().callStatic(answers, "voidCallback", "(J)V", static_cast<jlong>(handle + 1000000));
    jvm().callStatic(answers, "voidVectorCallback", "(J[Ljava/lang/String;)V", static_cast<jlong>(-7),
                     static_cast<jobject>(nullptr));
    // Each bad answer still takes one place in the queue, hence three: the wrong shape, the handle
    // never given out, and the negative handle with a null array. They are rejected without
    // running any callback. The count holds because both earlier answers were already drained.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().drain(), 3u);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(mapRuns, 0);
}

TEST_F(JvmBridge, MapAnswerPairsKeysWithValues) {
    ValueMap result;
    // A separate flag, not the map's size, marks the arrival, so an empty answer would fail at the
    // comparison instead of waiting for the deadline.
    bool answered = false;
    const std::int64_t handle = JavaCppBridge::put([&](const ValueMap& map) {
        result = map;
        answered = true;
    });
    // Keys and values travel as two parallel arrays, matched by index: "success" with "1", "total"
    // with "3".
    jvm().callStatic("com.kelvo.integration.JavaCpp", "voidMapCallback",
                     "(J[Ljava/lang/String;[Ljava/lang/String;)V", static_cast<jlong>(handle),
                     jvm().texts({u"success", u"total"}), jvm().texts({u"1", u"3"}));
    ASSERT_TRUE(drainUntil([&] { return answered; }));
    EXPECT_EQ(result, (ValueMap{{"success", "1"}, {"total", "3"}}));
    EXPECT_EQ(result["total"].asInt(), 3);
}

// The payload answer i of thread t carries (see com.kelvo.testhost.Answers).
ValueMap expectedMap(int t, int i) {
    // Map answers have i % 3 == 1, and the pattern repeats every 18 indices. For i = 1, 1 / 3 = 0
    // gives variant 0 and a full map; for i = 10, 10 / 3 = 3 gives variant 3 and an empty one, as
    // does i = 13 with variant 4.
    const int variant = (i / 3) % 6;
    if (variant == 3 || variant == 4) return {};
    return {{"t", std::to_string(t)}, {"i", std::to_string(i)}};
}

Strings expectedList(int t, int i) {
    // List answers have i % 3 == 2, and one in three carries text: i = 2 gives 0 and a full list,
    // i = 5 gives 1 and an empty one, i = 11 gives 3 % 3 = 0 and a full one again.
    if ((i / 3) % 3 != 0) return {};
    return {std::to_string(t), std::to_string(i), "päge😀"};
}

// Eight host threads answer 1000 handles each. The callbacks touch plain counters and vectors
// without a lock, which is correct only because they all run on the draining thread; offMainThread
// checks exactly that.
TEST_F(JvmBridge, ConcurrentAnswersArriveOnceInOrderPerThreadOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 1000;
    std::vector<std::vector<int>> arrived(kThreads);
    int wrongPayload = 0;
    int offMainThread = 0;
    std::vector<jlong> handles;
    handles.reserve(kThreads * kPerThread);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            // t and i are copied because the loops move on before any answer runs; the rest is
            // captured by reference and outlives the drain. The callbacks in turn copy record,
            // which ends with each pass of the loop.
            const auto record = [&, t, i](bool payloadOk) {
                arrived[t].push_back(i);
                if (!payloadOk) ++wrongPayload;
                if (std::this_thread::get_id() != mainThread_) ++offMainThread;
            };
            std::int64_t handle;
            // The index picks the shape of the answer: none, map or list in turn. The Java side
            // has to follow the same rule, or the shapes would not match and the answers would not
            // run.
            if (i % 3 == 0) {
                handle = JavaCppBridge::put([record] { record(true); });
            } else if (i % 3 == 1) {
                handle =
                    JavaCppBridge::put([record, t, i](const ValueMap& m) { record(m == expectedMap(t, i)); });
            } else {
                handle =
                    JavaCppBridge::put([record, t, i](const Strings& l) { record(l == expectedList(t, i)); });
            }
            handles.push_back(handle);
        }
    }
    JNIEnv* env = jvm().env();
    jlongArray array = env->NewLongArray(static_cast<jsize>(handles.size()));
    // Handles lie thread by thread, so answer i of thread t is at t * kPerThread + i: thread 2's
    // answer 5 is element 2005.
    env->SetLongArrayRegion(array, 0, static_cast<jsize>(handles.size()), handles.data());
    jvm().callStatic("com.kelvo.testhost.Answers", "start", "([JII)V", array, kThreads, kPerThread);
    env->DeleteLocalRef(array);

    // Until every answer ran, or the host threads are done (their answers are
    // all queued by then) and one more drain has run what they left.
    jclass answers = jvm().hostClass("com.kelvo.testhost.Answers");
    jmethodID done = env->GetStaticMethodID(answers, "done", "()Z");
    // Ending on hostDone as well means that a lost answer shows up in the comparison below, with
    // its thread named, rather than as a bare timeout.
    ASSERT_TRUE(drainUntil([&] {
        int total = 0;
        for (const auto& list : arrived) total += static_cast<int>(list.size());
        if (total >= kThreads * kPerThread) return true;
        const bool hostDone = env->CallStaticBooleanMethod(answers, done) == JNI_TRUE;
        jvm().check("Answers.done");
        return hostDone;
    }));
    jvm().callStatic("com.kelvo.testhost.Answers", "join", "()V");
    engine::MainThreadQueue::getInstance().drain();

    // Equality with 0 to 999 catches a lost, repeated or reordered answer at once. The order
    // between different host threads is left open.
    std::vector<int> inOrder(kPerThread);
    for (int i = 0; i < kPerThread; ++i) inOrder[i] = i;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(arrived[t], inOrder) << "answers of host thread " << t;
    }
    EXPECT_EQ(wrongPayload, 0);
    EXPECT_EQ(offMainThread, 0);
}

}  // namespace
