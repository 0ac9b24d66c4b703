// The host bridge against a real JVM: the Android build's own activity (compiled at build time on
// stand-ins for android.util.Log, which counts its lines, and SDL's activity) and test hosts
// that get the calls wrong. The JVM runs with -Xcheck:jni, which reports JNI misuse.
#include <jni.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "engine/platform/HostBridgeJni.h"
#include "engine/base/Log.h"
#include "host/JieKou.h"

namespace {

namespace host = engine::host;
using Lines = std::vector<std::string>;

// The static initialiser runs once, so a failed start is remembered as nullptr and not tried
// again. A JNIEnv is valid only on the thread that created it, so the tests must stay on the
// thread that called this first.
JNIEnv* jvm() {
    static JNIEnv* env = [] {
        // JavaVMOption keeps a bare pointer into this string, so it must live until
        // JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + TORQAL_TEST_CLASSES;
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // With JNI_FALSE an option the JVM does not know makes the start fail, so the tests cannot
        // run quietly without the JNI checks.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        return created;  // the JVM lives until the process ends: one JVM a process
    }();
    return env;
}

// FindClass takes names with slashes between packages and a $ before a nested class, as in
// Hosts$Half below.
constexpr const char* kActivity = "org/torqal/game/AppActivity";
constexpr const char* kLog = "android/util/Log";  // the activity's calls log one line each

// Shares one JVM among all tests, so Java's static counters carry over from test to test and are
// compared with a value read earlier in the same test. Tests through JieKou depend on the
// environment set by useJniEnvironment, while those that build a JniBridge hand it env_ directly.
class HostBridgeJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = jvm();
        ASSERT_NE(env_, nullptr) << "the JVM did not start";
        engine::log::setCapture(true);
        // Drops lines left from before, since the tests compare the captured list exactly.
        engine::log::takeCaptured();
    }
    void TearDown() override {
        // The environment is global state; without this reset it would carry over into the next
        // test.
        host::useJniEnvironment(nullptr);
        engine::log::setCapture(false);
    }
    // A static int field of a test class (the call counters).
    int counter(const char* className, const char* field) {
        jclass cls = env_->FindClass(className);
        if (!cls) {
            // A failed FindClass leaves an exception pending, and few JNI functions may be called
            // until it is cleared.
            env_->ExceptionClear();
            ADD_FAILURE() << "no test class " << className;
            return -1;
        }
        jfieldID id = env_->GetStaticFieldID(cls, field, "I");
        // A missing field reads as -1 both before and after a call, so a check for before + 1
        // expects 0 and fails.
        int value = id ? env_->GetStaticIntField(cls, id) : -1;
        env_->ExceptionClear();
        env_->DeleteLocalRef(cls);
        return value;
    }
    // The last line the activity logged.
    std::string lastActivityLine() {
        jclass cls = env_->FindClass(kLog);
        // Each lookup runs only if the one before it succeeded, so a missing class or field, or a
        // null string, ends in an empty result.
        jfieldID id = cls ? env_->GetStaticFieldID(cls, "lastInfo", "Ljava/lang/String;") : nullptr;
        auto text = id ? static_cast<jstring>(env_->GetStaticObjectField(cls, id)) : nullptr;
        std::string out;
        if (const char* chars = text ? env_->GetStringUTFChars(text, nullptr) : nullptr) {
            // Copied before the release, after which the characters may no longer be read.
            out = chars;
            env_->ReleaseStringUTFChars(text, chars);
        }
        env_->ExceptionClear();
        if (text) env_->DeleteLocalRef(text);
        if (cls) env_->DeleteLocalRef(cls);
        return out;
    }
    JNIEnv* env_ = nullptr;
};


TEST_F(HostBridgeJvmTest, TheGameReachesTheActivityThroughItsBridge) {
    // Read before the calls so that the check below counts only this test's lines.
    const int infos = counter(kLog, "infos");
    host::useJniEnvironment(env_);
    JieKou::getIntener()->LoadQuanPingGG();
    // rfind with position 0 can match only at the start, which makes it a prefix test; the rest of
    // the line is left open.
    EXPECT_EQ(lastActivityLine().rfind("TORQAL: LoadQuanPingGG", 0), 0u) << lastActivityLine();
    JieKou::getIntener()->ShowQuanPingGG();
    EXPECT_EQ(lastActivityLine().rfind("TORQAL: ShowQuanPingGG", 0), 0u) << lastActivityLine();
    JieKou::getIntener()->ShowQuanPingGG();
    // One load and two shows make three lines, so the repeated show must reach Java as well.
    EXPECT_EQ(counter(kLog, "infos"), infos + 3);
    EXPECT_EQ(engine::log::takeCaptured(), (Lines{"chenggong", "chenggong", "chenggong"}));
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(HostBridgeJvmTest, WithoutAnEnvironmentTheCallsFailAndSaySo) {
    const int infos = counter(kLog, "infos");
    host::useJniEnvironment(nullptr);  // the desktop's platform has none
    JieKou::getIntener()->LoadQuanPingGG();
    JieKou::getIntener()->ShowQuanPingGG();
    // An unchanged counter shows that neither call reached the activity.
    EXPECT_EQ(counter(kLog, "infos"), infos);
    EXPECT_EQ(engine::log::takeCaptured(), (Lines{"调用失败", "调用失败"}));
}

// Runs each row through a new bridge and checks the result, the pending exception, the log and the
// Java counter. Failure lines are compared by their start only, so the wording that follows may
// vary.
TEST_F(HostBridgeJvmTest, MissingClassesMethodsAndThrownCallsFailWithOneLineAndNothingPending) {
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        bool ok;
        const char* line;     // the start of the one line logged ("" = no line)
        const char* counted;  // the class's counter that the call must raise by one (nullptr = none)
        // The static int to read in the class named by counted; not used when that is nullptr.
        const char* field;
    } cases[] = {
        {kActivity, "LoadQuanPingGG", "()V", true, "", kLog, "infos"},
        {kActivity, "ShowQuanPingGG", "()V", true, "", kLog, "infos"},
        {"org/torqal/test/Hosts$Half", "LoadQuanPingGG", "()V", true, "", "org/torqal/test/Hosts$Half", "loads"},
        {"org/torqal/game/NoSuchActivity", "LoadQuanPingGG", "()V", false,
         "host: no class org/torqal/game/NoSuchActivity (java.lang.NoClassDefFoundError: "
         "org/torqal/game/NoSuchActivity)",
         nullptr, nullptr},
        {kActivity, "CloseQuanPingGG", "()V", false,
         "host: no static method CloseQuanPingGG()V in org/torqal/game/AppActivity (java.lang.NoSuchMethodError",
         nullptr, nullptr},
        {"org/torqal/test/Hosts$Half", "ShowQuanPingGG", "()V", false,
         "host: no static method ShowQuanPingGG()V in org/torqal/test/Hosts$Half (java.lang.NoSuchMethodError",
         nullptr, nullptr},
        {"org/torqal/test/Hosts$WrongSignature", "ShowQuanPingGG", "()V", false,
         "host: no static method ShowQuanPingGG()V in org/torqal/test/Hosts$WrongSignature", nullptr, nullptr},
        {"org/torqal/test/Hosts$Throwing", "LoadQuanPingGG", "()V", false,
         "host: LoadQuanPingGG threw java.lang.IllegalStateException: no advertisement ready",
         "org/torqal/test/Hosts$Throwing", "loads"},
        {"org/torqal/test/Hosts$Throwing", "ShowQuanPingGG", "()V", false,
         "host: ShowQuanPingGG threw a Java exception", "org/torqal/test/Hosts$Throwing", "shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method);
        const int before = c.counted ? counter(c.counted, c.field) : 0;
        EXPECT_EQ(host::JniBridge(env_).callStaticVoid(c.cls, c.method, c.signature), c.ok);
        // Must come before the counter is read again, because counter() clears any exception and
        // would hide one the bridge left.
        EXPECT_FALSE(env_->ExceptionCheck());
        Lines lines = engine::log::takeCaptured();
        if (*c.line) {
            // Fatal, because lines[0] does not exist in an empty list.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
        if (c.counted) {
            // The throwing methods count too: their rows expect false and still a rise of one,
            // which shows that the method was entered before it threw.
            EXPECT_EQ(counter(c.counted, c.field), before + 1);
        }
    }
}

// Covers the overload that takes a class reference. It is given no class name, so its failure line
// goes straight from the signature to the exception.
TEST_F(HostBridgeJvmTest, AClassInHandIsCalledAndItsMissingMethodReported) {
    jclass half = env_->FindClass("org/torqal/test/Hosts$Half");
    ASSERT_NE(half, nullptr);
    const int loads = counter("org/torqal/test/Hosts$Half", "loads");
    host::JniBridge bridge(env_);
    EXPECT_TRUE(bridge.callStaticVoid(half, "LoadQuanPingGG", "()V"));
    // Uses the same reference again, so the bridge must not have deleted it in the call before; it
    // stays the caller's to delete.
    EXPECT_FALSE(bridge.callStaticVoid(half, "ShowQuanPingGG", "()V"));
    // The cast selects the jclass overload, as a bare nullptr would fit the name overload equally
    // well. The call is refused without a line, hence one line for two failures.
    EXPECT_FALSE(bridge.callStaticVoid(static_cast<jclass>(nullptr), "LoadQuanPingGG", "()V"));
    EXPECT_EQ(counter("org/torqal/test/Hosts$Half", "loads"), loads + 1);
    Lines lines = engine::log::takeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("host: no static method ShowQuanPingGG()V (java.lang.NoSuchMethodError", 0), 0u)
        << lines[0];
    EXPECT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(half);
}

TEST_F(HostBridgeJvmTest, AnExceptionLeftPendingByOthersIsClearedBeforeTheCall) {
    jclass iae = env_->FindClass("java/lang/IllegalArgumentException");
    ASSERT_NE(iae, nullptr);
    // Read before the throw, because FindClass may not be called with an exception pending.
    const int infos = counter(kLog, "infos");
    env_->ThrowNew(iae, "left over");
    env_->DeleteLocalRef(iae);  // allowed with an exception pending
    EXPECT_TRUE(host::JniBridge(env_).callStaticVoid(kActivity, "ShowQuanPingGG", "()V"));
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(counter(kLog, "infos"), infos + 1);
    EXPECT_EQ(engine::log::takeCaptured(),
              (Lines{"host: cleared a pending java.lang.IllegalArgumentException: left over"}));
}

TEST_F(HostBridgeJvmTest, ANullEnvironmentOrNameIsRefused) {
    EXPECT_FALSE(host::JniBridge(nullptr).callStaticVoid(kActivity, "LoadQuanPingGG", "()V"));
    // Here the cast selects the overload that takes a class name.
    EXPECT_FALSE(host::JniBridge(env_).callStaticVoid(static_cast<const char*>(nullptr), "LoadQuanPingGG", "()V"));
    EXPECT_FALSE(host::JniBridge(env_).callStaticVoid(kActivity, nullptr, "()V"));
    // Refusals for null arguments are silent, unlike failed lookups, which log a line.
    EXPECT_TRUE(engine::log::takeCaptured().empty());
}

// What the JVM prints on standard output while `run` runs (-Xcheck:jni writes its warnings there).
template <typename F>
std::string jvmOutputDuring(F run) {
    // Empties the buffer first, or text printed earlier would end up in the file.
    std::fflush(stdout);
    char path[] = "/tmp/torqal-jvm-out-XXXXXX";
    // mkstemp writes the final name over the X's, so path has to be a writable array.
    const int file = ::mkstemp(path);
    if (file < 0) return "cannot capture: no temporary file";
    // Keeps the real standard output for restoring. The swap is made on descriptor 1 because the
    // JVM's own output does not pass through this program's C++ streams.
    const int saved = ::dup(1);
    ::dup2(file, 1);
    run();
    // Flushed while descriptor 1 still points at the file, so that buffered text from the run is
    // captured too.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(path);
    return text;
}

TEST_F(HostBridgeJvmTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // The game's thread never returns to Java, so a reference left behind per call piles up until
    // Android's table overflows. The checking JVM warns once a frame holds more than it planned.
    const std::string out = jvmOutputDuring([&] {
        host::JniBridge bridge(env_);
        // Each round makes one call that succeeds, one with a missing method and two that throw,
        // 800 calls in all. A path that leaked a single reference would leave at least 200 behind.
        for (int i = 0; i < 200; ++i) {
            bridge.callStaticVoid(kActivity, "LoadQuanPingGG", "()V");
            bridge.callStaticVoid(kActivity, "NoSuchMethod", "()V");
            bridge.callStaticVoid("org/torqal/test/Hosts$Throwing", "LoadQuanPingGG", "()V");
            bridge.callStaticVoid("org/torqal/test/Hosts$Throwing", "ShowQuanPingGG", "()V");
        }
    });
    // Looks for a fragment of the JVM's warning and shows at most 2000 characters of the output on
    // failure.
    EXPECT_EQ(out.find("local refs"), std::string::npos) << out.substr(0, 2000);
    // Three calls a round fail with a line each, so about 600 lines are discarded here.
    engine::log::takeCaptured();
}

}  // namespace
