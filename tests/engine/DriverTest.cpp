// Script lines as the driver reads them: blank-looking lines, hostile bytes, numbers at and past
// the edges of their ranges.
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/runtime/Application.h"
#include "engine/base/Clock.h"
#include "engine/driver/Driver.h"
#include "engine/driver/ScriptParse.h"

using namespace engine;
using namespace engine::driver;

namespace {

// The least an Application needs to be handed to runScript: launching succeeds and the background
// calls do nothing. The tests that need a scene start one themselves through the fixture.
class NoGame : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct ScriptRun {
    // 0 when the script ran to its end, 2 when an error stopped it.
    int status;
    std::string out, err;
};

// Runs a whole script from memory and keeps output and errors apart, so a test can check that a
// good script writes nothing to the error stream.
ScriptRun runText(const std::string& text) {
    NoGame app;
    std::istringstream in(text);
    std::ostringstream out, err;
    int status = runScript(app, in, out, err);
    return {status, out.str(), err.str()};
}

// What a parser makes of a word: its value, or the error it reports.
template <typename F>
std::string outcome(F parse) {
    try {
        std::ostringstream s;
        // With the default six digits a floating-point 1000000 would print as 1e+06 and miss the
        // text the table expects.
        s.precision(17);
        s << parse();
        return s.str();
    } catch (const ScriptError& e) {
        return "error: " + e.what;
    }
}

}  // namespace

TEST(ScriptWords, BlankLookingLinesAreBlankAndEveryBlankSeparates) {
    // A # starts a comment only as the first thing on a line that is not blank: "echo #not a
    // comment" keeps "#not" as a word. Bytes that are not valid UTF-8 pass through unchanged.
    struct Case {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"\r", {}},
        {"\v", {}},
        {"\f", {}},
        {" \t\r\v\f\n", {}},
        {"# a comment", {}},
        {"\v# a comment after a vertical tab", {}},
        {"frames 1\r", {"frames", "1"}},
        {"tap\v1\f2", {"tap", "1", "2"}},
        {"  stat  ", {"stat"}},
        {"echo #not a comment", {"echo", "#not", "a", "comment"}},
        {"\xff\xfe", {"\xff\xfe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitWords(c.line), c.words);
    }
    // The length is given because a plain literal would end at the NUL: 8 characters, the NUL and
    // 4 more make 13.
    EXPECT_THROW(splitWords(std::string("frames 1\0junk", 13)), ScriptError);
}

TEST(ScriptNumbers, EveryTimeAndCountIsCheckedAgainstItsRange) {
    // Sleeps are added to this time, in microseconds: 1.5 gives 1767225601500000.
    const int64_t now = 1767225600LL * 1000000;
    // Six characters with the NUL second. A parser that stopped at the NUL would read a valid 1;
    // the table wants an error that repeats the whole word.
    const std::string nul("1\0junk", 6);
    // Limits are tried from both sides. Frames may reach 1099511627776, which is 2 to the 40th,
    // and one more fails. Seconds become frames at 60 a second, so 0.25 gives 15. A clock may
    // reach 253402300799, and a sleep is checked by where it ends: 1767225600 + 251635075200 is
    // 253402300800, one second too far.
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"coordinate", outcome([] { return parseCoordinate("-12.5", "X"); }), "-12.5"},
        {"coordinate far off screen", outcome([] { return parseCoordinate("1e6", "X"); }), "1000000"},
        {"coordinate past a float", outcome([] { return parseCoordinate("1e300", "Y"); }),
         "error: Y is out of range: 1e300"},
        {"frames zero", outcome([] { return parseFrames("0"); }), "0"},
        {"frames at the limit", outcome([] { return parseFrames("1099511627776"); }), "1099511627776"},
        {"frames past the limit", outcome([] { return parseFrames("1099511627777"); }),
         "error: N is out of range: 1099511627777"},
        {"frames past long long", outcome([] { return parseFrames("99999999999999999999"); }),
         "error: N is out of range: 99999999999999999999"},
        {"frames negative", outcome([] { return parseFrames("-1"); }), "error: N is out of range: -1"},
        {"frames with a NUL inside", outcome([&] { return parseFrames(nul); }),
         "error: N is not a whole number: " + nul},
        {"frames fractional", outcome([] { return parseFrames("1.5"); }), "error: N is not a whole number: 1.5"},
        {"seconds rounds to frames", outcome([] { return parseSecondsAsFrames("0.25"); }), "15"},
        {"seconds huge", outcome([] { return parseSecondsAsFrames("1e300"); }), "error: S is out of range: 1e300"},
        {"seconds past a double", outcome([] { return parseSecondsAsFrames("1e999"); }),
         "error: S is out of range: 1e999"},
        {"seconds not a number", outcome([] { return parseSecondsAsFrames("nan"); }), "error: S is not a number: nan"},
        {"seconds infinite", outcome([] { return parseSecondsAsFrames("inf"); }), "error: S is not a number: inf"},
        {"seconds negative", outcome([] { return parseSecondsAsFrames("-0.5"); }),
         "error: S must not be negative: -0.5"},
        {"seconds tiny", outcome([] { return parseSecondsAsFrames("1e-320"); }), "0"},
        {"clock fractional", outcome([] { return parseClockMicros("1800000000.5", "T"); }), "1800000000500000"},
        {"clock past 2038", outcome([] { return parseClockMicros("2147483600", "T"); }), "2147483600000000"},
        {"clock before the epoch", outcome([] { return parseClockMicros("-1000", "T"); }), "-1000000000"},
        {"clock at the calendar's end", outcome([] { return parseClockMicros("253402300799", "T"); }),
         "253402300799000000"},
        {"clock past it", outcome([] { return parseClockMicros("253402300800", "T"); }),
         "error: T is out of range: 253402300800"},
        {"clock huge", outcome([] { return parseClockMicros("1e300", "T"); }), "error: T is out of range: 1e300"},
        {"clock hugely negative", outcome([] { return parseClockMicros("-1e300", "--clock"); }),
         "error: --clock is out of range: -1e300"},
        {"sleep moves forward", outcome([&] { return parseSleepMicros("1.5", now); }), "1767225601500000"},
        {"sleep huge", outcome([&] { return parseSleepMicros("1e300", now); }), "error: S is out of range: 1e300"},
        {"sleep past the calendar", outcome([&] { return parseSleepMicros("251635075200", now); }),
         "error: S is out of range: 251635075200"},
        {"sleep with a NUL inside", outcome([&] { return parseSleepMicros(nul, now); }),
         "error: S is not a number: " + nul},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(EngineTest, ScriptWithCarriageReturnsAndFormFeedsRunsAsIfBlank) {
    runScene();
    clock::useVirtual(0);
    // Splitting at line feeds leaves a carriage return at the end of a line. Four lines here hold
    // nothing but blanks; they must run as empty ones, and no carriage return may reach the
    // output.
    ScriptRun r = runText("echo a\r\n\r\n\v\n\f\n \t\v\f\r\nframes 2\r\necho b\r\n");
    // The clock is shared by the whole process, so the real one is put back before the checks.
    clock::useSystem();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a\nb\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(EngineTest, HostileLinesStopTheScriptWithTheirLineNumber) {
    runScene();
    clock::useVirtual(0);
    struct Case {
        std::string script, err;
    } cases[] = {
        {std::string("echo ok\nframes 1\0junk\n", 23), "error: line 2: the line holds a NUL byte\n"},
        {"\v\nsleep 1e300\n", "error: line 2: S is out of range: 1e300\n"},
        {"clock 1e300\n", "error: line 1: T is out of range: 1e300\n"},
        {"\f\r\nseconds 1e300\n", "error: line 2: S is out of range: 1e300\n"},
        {"frames 1e300\n", "error: line 1: N is not a whole number: 1e300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun r = runText(c.script);
        EXPECT_EQ(r.status, 2);
        // Compares the whole error text, so a second message after the first failing line would be
        // noticed.
        EXPECT_EQ(r.err, c.err);
    }
    clock::useSystem();
}

TEST_F(EngineTest, ScriptThatCannotBeReadIsAnError) {
    // A stream whose reading fails part-way, as reading a folder or a vanished disk does.
    struct FailingBuffer : std::streambuf {
        // Stream input functions catch an exception from the buffer and mark the stream bad
        // instead of passing it on. The driver therefore has to tell a bad stream from a plain end
        // of file, or the broken script would count as an empty one that succeeded.
        int_type underflow() override { throw std::runtime_error("read error"); }
    } buffer;
    std::istream in(&buffer);
    NoGame app;
    std::ostringstream out, err;
    EXPECT_EQ(runScript(app, in, out, err), 2);
    // No line was read before the failure, so the error names the line that was being fetched, the
    // first.
    EXPECT_EQ(err.str(), "error: line 1: the script cannot be read\n");
}
