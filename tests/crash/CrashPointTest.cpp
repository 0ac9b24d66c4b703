// The settings store stopped at every file-system call of its saves - before the call and after
// it, in one run and at every pair of points over two runs - and restarted on what a kill or a
// power cut leaves. Checks after each restart: no committed change older than allowed is lost
// (for a power cut: older than a second and the tick in which its sync fell due), the state is
// one the game really had (never a mix), nothing reads as damaged, and the store never wrote
// over a byte that held data (nor can it rename over a name: the seam refuses). The calls of
// opening are stopped at too: making the folder and its parents, the lock, and reading what
// earlier builds left (the single file, the doubled folder).
// A run whose every point is tried is played once, and what a stop leaves is taken at each call
// (RecordedRun); the pairs, the longest of these tests, run in shards side by side.
#include "engine/store/SettingsStore.h"
#include "engine/base/Log.h"
#include "SimFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::SettingsStore;
using simfs::Cut;
using simfs::SimFileSystem;
using Values = std::map<std::string, int>;

constexpr std::size_t kFoldBytes = 160;  // small, so that a short run folds several times
constexpr int64_t kTickMicros = 50000;   // 1/20 s: a short run crosses the one-second sync delay
// A change committed this long before a power cut is on the disk: its sync fell due a second
// after it, at the first commit from then on.
constexpr int64_t kPowerCutLossMicros = SettingsStore::kSyncDelayMicros + kTickMicros;

// Where a run saves: its data folder, and where an earlier build kept the save (if anywhere).
struct Place {
    std::string dir;
    std::string movedFrom;
};
const Place kData{"/data", ""};

// The keys a run touches: short and long ones, so that records and snapshots differ in size.
std::vector<std::string> keyUniverse() {
    std::vector<std::string> keys;
    for (int i = 0; i < 8; ++i) keys.push_back("k" + std::to_string(i));
    keys.push_back("progress.level.best_score_with_a_rather_long_name");
    keys.push_back("Meney");
    return keys;
}

struct Tick {
    std::vector<std::pair<std::string, int>> sets;
    bool flush = false;  // as the game does when it goes to the background or quits
};

std::vector<Tick> makeTicks(unsigned seed, int count) {
    std::mt19937 random(seed);
    const std::vector<std::string> keys = keyUniverse();
    std::vector<Tick> ticks(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) {
        Tick& tick = ticks[static_cast<std::size_t>(t)];
        int changes = static_cast<int>(random() % 4);  // some ticks change nothing
        for (int c = 0; c < changes; ++c) {
            const std::string& key = keys[random() % keys.size()];
            int value = random() % 7 == 0 ? 0 : static_cast<int>(random() % 2000001) - 1000000;  // 0 removes
            tick.sets.emplace_back(key, value);
        }
        tick.flush = t == count / 2;
    }
    return ticks;
}

Values readAll(const SettingsStore& store) {
    Values values;
    for (const std::string& key : keyUniverse()) {
        if (int v = store.getInt(key)) values[key] = v;
    }
    return values;
}

std::string describe(const Values& values) {
    std::string text = "{";
    for (const auto& [key, value] : values) text += " " + key + "=" + std::to_string(value);
    return text + " }";
}

// How far a run got: the state it was making (a commit in progress) and the last ones done.
struct Progress {
    int inProgress = 0;   // the state being made (== completed when none is)
    int completed = 0;    // last state whose commit returned before the crash
    int lastFlushed = 0;  // last state a flush made durable
    int64_t crashTime = 0;
    bool operator==(const Progress&) const = default;
};

std::string describe(const Progress& at) {
    return "state " + std::to_string(at.inProgress) + " (completed " + std::to_string(at.completed) + ", flushed " +
           std::to_string(at.lastFlushed) + ") at " + std::to_string(at.crashTime) + " us";
}

struct RunRecord {
    std::vector<Values> states;    // [0]: as loaded; [k]: after the k-th commit
    std::vector<int64_t> times;    // when each state was committed
    Progress end;                  // where the run stopped (kept up to date while it runs)
};

// One run of the game: open, then one commit a tick (a flush where the tick says so).
struct Recovered {
    Values values;
    std::vector<std::string> log;
};

Recovered recover(const SimFileSystem& folder, const Place& place = kData) {
    SimFileSystem copy = folder;  // the check must not change what the next run finds
    engine::log::takeCaptured();
    SettingsStore store(copy, kFoldBytes);
    store.open(place.dir, place.movedFrom);
    Recovered out{readAll(store), engine::log::takeCaptured()};
    return out;
}

// `before` is what the folder holds (what the store must load unless it is stopped while loading).
// `run` is kept up to date as the run goes, for a watcher of its calls.
void playInto(RunRecord& run, SimFileSystem& fs, const std::vector<Tick>& ticks, const Values& before, const Place& place,
              std::size_t foldBytes) {
    run.states.push_back(before);
    run.times.push_back(fs.clockMicros);
    SettingsStore store(fs, foldBytes);
    store.open(place.dir, place.movedFrom);
    if (!fs.crashed) {
        EXPECT_EQ(describe(readAll(store)), describe(before)) << "loaded something else";
    }
    Values model = run.states.back();
    for (const Tick& tick : ticks) {
        if (fs.crashed) break;
        fs.clockMicros += kTickMicros;
        for (const auto& [key, value] : tick.sets) {
            store.setInt(key, value);
            if (value) model[key] = value;
            else model.erase(key);
        }
        run.states.push_back(model);
        run.times.push_back(fs.clockMicros);
        run.end.inProgress = static_cast<int>(run.states.size()) - 1;
        const bool ok = tick.flush ? store.flush() : store.commit();
        if (fs.crashed) break;
        EXPECT_TRUE(ok) << "a save failed without a crash";
        run.end.completed = run.end.inProgress;
        if (tick.flush) run.end.lastFlushed = run.end.completed;
    }
    if (!fs.crashed) {
        // The game quits: a last flush.
        const bool ok = store.flush();
        if (!fs.crashed) {
            EXPECT_TRUE(ok) << "the final flush failed without a crash";
            run.end.lastFlushed = run.end.completed;
        }
    }
    run.end.crashTime = fs.clockMicros;
}

RunRecord play(SimFileSystem& fs, const std::vector<Tick>& ticks, const Values& before, const Place& place = kData,
               std::size_t foldBytes = kFoldBytes) {
    RunRecord run;
    playInto(run, fs, ticks, before, place, foldBytes);
    return run;
}

// What a run stopped at one point leaves: the folder a restart finds, how far the run had got,
// and the first thing it did that the store must never do ("" if none).
struct Stop {
    SimFileSystem next;
    Progress at;
    std::string violation;
};

Stop stopOf(const RunRecord& run, const SimFileSystem& fs, Cut cut) {
    return Stop{fs.afterCrash(cut), run.end, fs.violations ? fs.violationLog.front() : std::string()};
}

// A run stopped at each of its points in turn, at the price of one run: it goes on unstopped and
// a watcher takes, before and after every call, what a stop there leaves. A stopped game makes
// no call that does anything, so the folder at that moment is the folder the stopped run leaves
// (CrashRecordTest compares the two for every point).
struct RecordedRun {
    RunRecord run;            // the whole run
    std::vector<Stop> stops;  // [2 * (call - 1) + after]
    int calls() const { return static_cast<int>(stops.size() / 2); }
    const Stop& at(int call, bool after) const { return stops[static_cast<std::size_t>(2 * (call - 1) + (after ? 1 : 0))]; }
};

RecordedRun recordRun(const SimFileSystem& start, const std::vector<Tick>& ticks, Cut cut, const Place& place = kData,
                      std::size_t foldBytes = kFoldBytes) {
    RecordedRun out;
    SimFileSystem fs = start;
    fs.onCall = [&](bool) {
        Stop stop = stopOf(out.run, fs, cut);
        stop.at.crashTime = fs.clockMicros;
        out.stops.push_back(std::move(stop));
    };
    playInto(out.run, fs, ticks, recover(start, place).values, place, foldBytes);
    fs.onCall = nullptr;
    EXPECT_EQ(out.stops.size(), 2 * static_cast<std::size_t>(fs.calls)) << "a point the watcher missed";
    return out;
}

// Which states a restart may find after `run` ended as `cut` says; empty string when it is fine.
// `lostMicros` receives how old the oldest change lost was at the cut (0: none lost).
// With `damagePlanted` the folder held damage before the first run: lines about it are expected.
std::string judge(const RunRecord& run, const Progress& at, Cut cut, const Recovered& found, int64_t& lostMicros,
                  bool damagePlanted = false) {
    const int last = std::min(at.inProgress, at.completed + 1);  // + one in progress
    int oldestAllowed = at.completed;
    if (cut != Cut::Kill) {
        oldestAllowed = at.lastFlushed;
        for (int k = 0; k <= at.completed; ++k) {
            if (run.times[static_cast<std::size_t>(k)] <= at.crashTime - kPowerCutLossMicros) {
                oldestAllowed = std::max(oldestAllowed, k);
            }
        }
    }
    lostMicros = 0;
    for (int k = oldestAllowed; k <= last; ++k) {
        if (run.states[static_cast<std::size_t>(k)] == found.values) {
            // The first state after k that differs from it: its change is the oldest one lost.
            for (int later = k + 1; later <= at.completed; ++later) {
                if (run.states[static_cast<std::size_t>(later)] != found.values) {
                    lostMicros = at.crashTime - run.times[static_cast<std::size_t>(later)];
                    break;
                }
            }
            for (const std::string& line : found.log) {
                if (damagePlanted) break;
                if (line.find("damaged") != std::string::npos || line.find("no good copy") != std::string::npos)
                    return "a crash read as damage: " + line;
            }
            return "";
        }
    }
    return "found " + describe(found.values) + ", expected one of states " + std::to_string(oldestAllowed) + ".." +
           std::to_string(last) + " (last completed " + describe(run.states[static_cast<std::size_t>(at.completed)]) + ")";
}

// Calls the store makes in a whole run on this folder when nothing stops it.
int callsOfARun(const SimFileSystem& start, const std::vector<Tick>& ticks, const Place& place = kData) {
    SimFileSystem fs = start;
    play(fs, ticks, recover(start, place).values, place);
    return fs.calls;
}

// The points of a first run, each a call stopped before or after it does its work.
struct Point {
    int call;
    bool after;
};

std::string pointName(const Point& point) {
    return "call " + std::to_string(point.call) + (point.after ? " (after)" : " (before)");
}

// The pairs of points are tried in shards, side by side: shard `shard` of `shards` takes every
// first point whose place in the run's order (before call 1, after call 1, before call 2, ...)
// leaves `shard` over when divided by `shards`, and with each, every point of the second run.
std::vector<Point> firstPointsOfShard(int calls, int shard, int shards) {
    std::vector<Point> points;
    for (int index = shard; index < 2 * calls; index += shards) points.push_back(Point{index / 2 + 1, index % 2 == 1});
    return points;
}

class CrashPointTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setCapture(true); }
    void TearDown() override { engine::log::setCapture(false); }

    // Checks what a restart finds after `stop` (of `run`). Returns the folder the next run would find.
    const SimFileSystem& check(const RunRecord& run, const Stop& stop, Cut cut, const std::string& where,
                               const Place& place = kData) {
        int64_t lost = 0;
        std::string verdict = judge(run, stop.at, cut, recover(stop.next, place), lost, damagePlanted);
        if (cut != Cut::Kill) longestLoss = std::max(longestLoss, lost);
        if (!verdict.empty()) fault(where + ": " + verdict);
        if (!stop.violation.empty()) fault(where + ": " + stop.violation);
        ++tried;
        return stop.next;
    }

    // Runs `ticks` on `start`, stopped at `point` (calls counted from 1, before or after), and
    // checks what a restart finds. Returns the folder the next run would find.
    SimFileSystem crashAndCheck(const SimFileSystem& start, const std::vector<Tick>& ticks, int point, bool after,
                                Cut cut, const std::string& where, bool inside = false, const Place& place = kData) {
        SimFileSystem fs = start;
        fs.crashAtCall = point;
        fs.crashAfterCall = after;
        fs.crashInsideCall = inside;
        RunRecord run = play(fs, ticks, recover(start, place).values, place, foldBytes);
        return check(run, stopOf(run, fs, cut), cut, where, place);
    }

    // Every pair of points over two runs whose first point is in shard `shard` of `shards`: the
    // first run on `start` stopped at that point, the second run on what it left stopped at each
    // of its own. Each run is played once and stands for all its stops (RecordedRun).
    void tryPairs(const SimFileSystem& start, const std::vector<Tick>& first, const std::vector<Tick>& second, Cut cut,
                  int shard, int shards, const Place& place = kData) {
        const RecordedRun firstRun = recordRun(start, first, cut, place, foldBytes);
        for (const Point& i : firstPointsOfShard(firstRun.calls(), shard, shards)) {
            const std::string atI = std::string(simfs::cutName(cut)) + " at " + pointName(i);
            const SimFileSystem& middle = check(firstRun.run, firstRun.at(i.call, i.after), cut, atI, place);
            const RecordedRun secondRun = recordRun(middle, second, cut, place, foldBytes);
            for (int j = 1; j <= secondRun.calls(); ++j) {
                for (bool afterJ : {false, true}) {
                    check(secondRun.run, secondRun.at(j, afterJ), cut, atI + ", then at " + pointName(Point{j, afterJ}), place);
                    if (failures > 20) {
                        if (!expectFaults) ADD_FAILURE() << "too many failures";
                        return;
                    }
                }
            }
        }
    }

    void fault(const std::string& what) {
        if (faults.size() < 5) faults.push_back(what);
        ++failures;
        if (!expectFaults) ADD_FAILURE() << what;
    }

    int tried = 0;
    int failures = 0;
    std::vector<std::string> faults;  // the first few
    bool expectFaults = false;        // a test of the checks themselves: faults are counted, not failures
    int64_t longestLoss = 0;  // the oldest change a power cut lost, at the cut (microseconds)
    std::size_t foldBytes = kFoldBytes;
    bool damagePlanted = false;       // the folder held damage before the first run (it is said, and kept aside)
};

const Cut kCuts[] = {Cut::Kill, Cut::PowerCut, Cut::PowerCutNames, Cut::PowerCutTorn};

// Journals written through a mapping (no call per commit) and, where mapping is not possible,
// by appending (a call per commit).
class CrashPointsTest : public CrashPointTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrashPointsTest, EveryPointOfOneRunBeforeAndAfterItsCall) {
    const std::vector<Tick> first = makeTicks(1, 40);
    const std::vector<Tick> second = makeTicks(2, 40);
    SimFileSystem fresh;
    fresh.mappable = GetParam();
    // A run on an empty folder, and one on the folder that run leaves (a returning player).
    SimFileSystem returning = fresh;
    play(returning, first, {});  // ends with the flush of a normal quit
    returning = returning.afterCrash(Cut::Kill);
    for (const SimFileSystem* start : {&fresh, &returning}) {
        const std::vector<Tick>& ticks = start == &fresh ? first : second;
        const int calls = callsOfARun(*start, ticks);
        ASSERT_GT(calls, 30) << "the run should save, fold and sync many times";
        for (Cut cut : kCuts) {
            for (int point = 1; point <= calls; ++point) {
                for (const char* when : {"before", "inside", "after"}) {
                    const std::string at = when;
                    crashAndCheck(*start, ticks, point, at == "after", cut,
                                  std::string(simfs::cutName(cut)) + " " + at + " call " + std::to_string(point) +
                                      (start == &fresh ? " (first run)" : " (returning)"),
                                  at == "inside");
                    if (failures > 20) FAIL() << "too many failures";
                }
            }
        }
    }
    std::printf("crash points tried (%s journals): %d; the oldest change a power cut lost was %.3f s old\n",
                GetParam() ? "mapped" : "appended", tried, static_cast<double>(longestLoss) / 1e6);
}

INSTANTIATE_TEST_SUITE_P(Journals, CrashPointsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mapped" : "Appended"; });

std::string testName(Cut cut) {
    switch (cut) {
        case Cut::Kill: return "Kill";
        case Cut::PowerCut: return "PowerCut";
        case Cut::PowerCutNames: return "PowerCutNames";
        case Cut::PowerCutTorn: return "PowerCutTorn";
    }
    return "Unknown";
}

// The pairs of each kind of cut and journal, in kPairShards shards that run side by side.
constexpr int kPairShards = 8;

struct PairCase {
    Cut cut;
    bool mapped;
};

const PairCase kPairCases[] = {
    {Cut::Kill, true}, {Cut::PowerCut, true}, {Cut::PowerCutTorn, true}, {Cut::Kill, false}, {Cut::PowerCutTorn, false},
};

// The two runs of a pair: a first on an empty folder, a second on what its stop left.
const std::vector<Tick>& pairFirstRun() {
    static const std::vector<Tick> ticks = makeTicks(3, 30);
    return ticks;
}
const std::vector<Tick>& pairSecondRun() {
    static const std::vector<Tick> ticks = makeTicks(4, 30);
    return ticks;
}

void PrintTo(const PairCase& pairCase, std::ostream* out) {
    *out << testName(pairCase.cut) << (pairCase.mapped ? " mapped" : " appended");
}

class CrashPairTest : public CrashPointTest, public ::testing::WithParamInterface<std::tuple<PairCase, int>> {};

TEST_P(CrashPairTest, EveryPairOfPointsOverTwoRuns) {
    const auto [pairCase, shard] = GetParam();
    SimFileSystem fresh;
    fresh.mappable = pairCase.mapped;
    tryPairs(fresh, pairFirstRun(), pairSecondRun(), pairCase.cut, shard, kPairShards);
    std::printf("%s, %s journals, shard %d of %d: crash points and pairs tried: %d", simfs::cutName(pairCase.cut),
                pairCase.mapped ? "mapped" : "appended", shard + 1, kPairShards, tried);
    if (pairCase.cut != Cut::Kill) std::printf("; the oldest change lost was %.3f s old", static_cast<double>(longestLoss) / 1e6);
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Cuts, CrashPairTest, ::testing::Combine(::testing::ValuesIn(kPairCases), ::testing::Range(0, kPairShards)),
                         [](const ::testing::TestParamInfo<std::tuple<PairCase, int>>& info) {
                             const PairCase& pairCase = std::get<0>(info.param);
                             return testName(pairCase.cut) + (pairCase.mapped ? "Mapped" : "Appended") + "_Shard" +
                                    std::to_string(std::get<1>(info.param) + 1) + "of" + std::to_string(kPairShards);
                         });

// The shards together take every first point of a run exactly once (and with it every pair it
// begins), for runs of any length and for the runs the pairs really have.
TEST(CrashPairShardsTest, TakeEveryFirstPointExactlyOnce) {
    std::vector<int> lengths = {1, 2, 3, kPairShards / 2, kPairShards, kPairShards + 1, 97};
    for (const PairCase& pairCase : kPairCases) {
        SimFileSystem fresh;
        fresh.mappable = pairCase.mapped;
        lengths.push_back(callsOfARun(fresh, pairFirstRun()));
    }
    for (int calls : lengths) {
        std::map<std::pair<int, bool>, int> taken;
        for (int shard = 0; shard < kPairShards; ++shard) {
            const std::vector<Point> points = firstPointsOfShard(calls, shard, kPairShards);
            if (2 * calls >= kPairShards) {
                EXPECT_FALSE(points.empty()) << "shard " << shard << " of a run of " << calls << " calls is idle";
            }
            for (const Point& point : points) {
                EXPECT_TRUE(point.call >= 1 && point.call <= calls) << pointName(point) << " is not in a run of " << calls << " calls";
                ++taken[{point.call, point.after}];
            }
        }
        EXPECT_EQ(taken.size(), 2 * static_cast<std::size_t>(calls)) << "a run of " << calls << " calls";
        for (const auto& [point, times] : taken) {
            EXPECT_EQ(times, 1) << pointName(Point{point.first, point.second}) << " of a run of " << calls << " calls";
        }
    }
}

// A recorded run stands for the run stopped at each of its points: for every point, before and
// after its call, the folder a restart finds (after each kind of cut), how far the run got and
// what it did that the store must never do are what the run really stopped there leaves.
class CrashRecordTest : public CrashPointTest {
protected:
    // Where two descriptions of a folder part, shown with what each has there ("" when they do not).
    static std::string firstDifference(const std::string& taken, const std::string& real) {
        if (taken == real) return "";
        const std::size_t at = static_cast<std::size_t>(std::mismatch(taken.begin(), taken.begin() + static_cast<long>(std::min(taken.size(), real.size())),
                                                                      real.begin()).first - taken.begin());
        auto around = [at](const std::string& text) {
            std::string shown;
            for (std::size_t i = at > 40 ? at - 40 : 0; i < std::min(text.size(), at + 40); ++i) shown += text[i] ? std::string(1, text[i]) : "\\0";
            return "[" + shown + "]";
        };
        return "at byte " + std::to_string(at) + ": the record has " + around(taken) + ", the stopped run " + around(real);
    }

    // Every point of a run on `start`: the run stopped there against the recorded run.
    void expectRecordedAsStopped(const SimFileSystem& start, const std::vector<Tick>& ticks, const Place& place,
                                 const std::string& which) {
        std::vector<RecordedRun> recorded;
        for (Cut cut : kCuts) recorded.push_back(recordRun(start, ticks, cut, place));
        ASSERT_EQ(recorded.front().calls(), callsOfARun(start, ticks, place)) << which;
        const Values before = recover(start, place).values;
        for (int call = 1; call <= recorded.front().calls(); ++call) {
            for (bool after : {false, true}) {
                const std::string where = pointName(Point{call, after}) + " (" + which + ")";
                SimFileSystem fs = start;
                fs.crashAtCall = call;
                fs.crashAfterCall = after;
                const RunRecord run = play(fs, ticks, before, place);
                ASSERT_TRUE(fs.crashed) << where;
                ASSERT_LE(run.states.size(), recorded.front().run.states.size()) << where;
                EXPECT_TRUE(std::equal(run.states.begin(), run.states.end(), recorded.front().run.states.begin())) << where;
                EXPECT_TRUE(std::equal(run.times.begin(), run.times.end(), recorded.front().run.times.begin())) << where;
                for (std::size_t c = 0; c < std::size(kCuts); ++c) {
                    const Stop real = stopOf(run, fs, kCuts[c]);
                    const Stop& taken = recorded[c].at(call, after);
                    EXPECT_EQ(firstDifference(taken.next.describe(), real.next.describe()), "") << where << ", " << simfs::cutName(kCuts[c]);
                    EXPECT_TRUE(taken.at == real.at) << where << ": the run stopped there got to " << describe(real.at)
                                                     << ", the record says " << describe(taken.at);
                    EXPECT_EQ(taken.violation, real.violation) << where;
                }
                if (HasFailure()) return;
            }
        }
    }
};

class CrashRecordJournalsTest : public CrashRecordTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrashRecordJournalsTest, AStopTakenFromTheWholeRunIsTheRunStoppedThere) {
    SimFileSystem fresh;
    fresh.mappable = GetParam();
    const RecordedRun firstRun = recordRun(fresh, pairFirstRun(), Cut::Kill);
    const SimFileSystem returning = firstRun.at(firstRun.calls() / 2, true).next;  // stopped half way through
    expectRecordedAsStopped(fresh, pairFirstRun(), kData, "first run");
    expectRecordedAsStopped(returning, pairSecondRun(), kData, "returning");
}

INSTANTIATE_TEST_SUITE_P(Journals, CrashRecordJournalsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mapped" : "Appended"; });

// The pairs, as fast as they are, still see a store that skips a step: a fault planted in the
// disk under one shard of them is found, as what a restart finds or as damage.
struct PlantedFault {
    const char* name;
    Cut cut;
    bool SimFileSystem::*knob;
};

const PlantedFault kPlantedFaults[] = {
    {"renames skipped, then a kill", Cut::Kill, &SimFileSystem::skipRenames},
    {"syncs skipped, then a power cut", Cut::PowerCut, &SimFileSystem::skipSyncs},
    {"syncs skipped, then a power cut that tears", Cut::PowerCutTorn, &SimFileSystem::skipSyncs},
};

TEST_F(CrashPointTest, PairsFindAPlantedFault) {
    expectFaults = true;
    for (const PlantedFault& planted : kPlantedFaults) {
        for (bool mapped : {true, false}) {
            failures = tried = 0;
            faults.clear();
            SimFileSystem fresh;
            fresh.mappable = mapped;
            fresh.*planted.knob = true;
            tryPairs(fresh, pairFirstRun(), pairSecondRun(), planted.cut, kPairShards - 1, kPairShards);
            EXPECT_GT(failures, 0) << planted.name << (mapped ? ", mapped" : ", appended") << ": " << tried << " tried, none failed";
            std::printf("%s (%s journals): %d of %d tried failed, first: %s\n", planted.name, mapped ? "mapped" : "appended",
                        failures, tried, faults.empty() ? "-" : faults.front().c_str());
        }
    }
}

// Starting up: the folders made (and their parents), the lock, and what an earlier build left -
// the single file in the folder, or the whole save one folder deeper - read, then removed once a
// generation holds it. Stopped at every call of a short run and at every pair over two runs.
struct StartUp {
    const char* name;
    Place place;
    std::function<SimFileSystem()> folder;  // what the first run finds
    bool damagePlanted = false;             // it holds damage on purpose
    const char* logged = nullptr;           // a line the first run writes: the path it is there for is taken
};

const std::string kUserFolder = "/home/player/.local/share/torqal";

// A save made by a run in `dir`, as the game of an earlier build left it.
SimFileSystem savedIn(const std::string& dir, unsigned seed) {
    SimFileSystem fs;
    play(fs, makeTicks(seed, 12), {}, Place{dir, ""});
    return fs.afterCrash(Cut::Kill);
}

void plant(SimFileSystem& fs, const std::string& path, const std::string& text) {
    fs.names[path] = std::make_shared<simfs::File>(simfs::File{text, text, 0});
    fs.syncedNames[path] = fs.names[path];
}

// A save on a disk with `freeBytes` left and `freeNames` more names (inodes).
SimFileSystem nearlyFull(std::size_t freeBytes, std::size_t freeNames) {
    SimFileSystem fs = savedIn(kData.dir, 8);
    fs.capacity = freeBytes;
    for (const auto& entry : fs.names) fs.capacity += entry.second->data.size();
    if (freeNames != SIZE_MAX) fs.fileLimit = fs.names.size() + fs.folders.size() + freeNames;
    return fs;
}

const StartUp kStartUps[] = {
    {"FoldersNotThereYet", Place{kUserFolder, kUserFolder + "/torqal"}, [] { return SimFileSystem(); }},
    {"SaveOneFolderDeeper", Place{kUserFolder, kUserFolder + "/torqal"}, [] { return savedIn(kUserFolder + "/torqal", 5); }},
    {"SingleFile", kData, [] {
         SimFileSystem fs;
         fs.folders["/data"] = fs.syncedFolders["/data"] = 1;
         const std::string main = engine::store::serializeSnapshot({{"k1", 11}, {"Meney", 4321}});
         const std::string backup = engine::store::serializeSnapshot({{"k1", 10}});
         fs.names["/data/torqal.settings"] = std::make_shared<simfs::File>(simfs::File{main, main, 0});
         fs.names["/data/torqal.settings.bak"] = std::make_shared<simfs::File>(simfs::File{backup, backup, 0});
         fs.syncedNames = fs.names;
         return fs;
     }},
    // What kills leave on a full disk (a fold cut short), strays under numbers above the save and
    // under the last one, copies kept aside before: removed, moved aside, ignored at the start.
    {"StraysAndLeftovers", kData, [] {
         SimFileSystem fs = savedIn(kData.dir, 9);
         plant(fs, "/data/torqal-40.settings.tmp", "half a snap");
         plant(fs, "/data/torqal-40.journal", std::string(4096, '\0'));
         plant(fs, "/data/torqal-41.journal", "junk");
         plant(fs, "/data/torqal-42.settings", "junk");
         plant(fs, "/data/torqal-999999999999999999.journal", "junk");
         plant(fs, "/data/torqal.settings.damaged-5", "kept");
         return fs;
     }, true, "journal /data/torqal-41.journal belongs to no intact snapshot"},
    // The first change's snapshot would fit, its journal's room would not: the run goes on in the
    // room of the last journal.
    {"NearlyFullDisk", kData, [] { return nearlyFull(2048, SIZE_MAX); }, false, "no room for a new snapshot"},
    {"OneFreeInode", kData, [] { return nearlyFull(SIZE_MAX, 1); }, false, "no room for a new snapshot"},
    // A save copied in under the last generation number there is, above the game's own: read, and
    // saving goes on under a number of the lower half, the files at the top kept aside once it holds them.
    {"SaveAtTheLastNumber", kData, [] {
         SimFileSystem fs = savedIn(kData.dir, 11);
         const std::string top = "/data/" + engine::store::generationName(engine::store::kMaxGeneration, engine::store::FileKind::Snapshot);
         const std::string journal = "/data/" + engine::store::generationName(engine::store::kMaxGeneration, engine::store::FileKind::Journal);
         plant(fs, top, engine::store::serializeSnapshot({{"k1", 70}, {"k2", 71}}));
         std::string records(engine::store::kJournalHeader);
         engine::store::JournalWriter writer;
         records += writer.record({{"k2", 72}, {"k3", 73}});
         plant(fs, journal, records);
         return fs;
     }, false, "the generation numbers in /data are used up"},
    // A folder that cannot be locked (a network folder): the game marks it in a lock file.
    {"NoLocks", kData, [] {
         SimFileSystem fs = savedIn(kData.dir, 10);
         fs.lockError = ENOLCK;
         fs.identity = "host 1 1";
         return fs;
     }, false, "cannot be locked"},
};

void PrintTo(const StartUp& startUp, std::ostream* out) { *out << startUp.name; }

class CrashStartUpTest : public CrashPointTest, public ::testing::WithParamInterface<StartUp> {};

TEST_P(CrashStartUpTest, EveryPointAndEveryPairOfPointsOfTheFirstRuns) {
    const StartUp& startUp = GetParam();
    const Place& place = startUp.place;
    const SimFileSystem start = startUp.folder();
    damagePlanted = startUp.damagePlanted;
    if (!start.names.empty()) {
        ASSERT_NE(recover(start, place).values, Values{}) << "the earlier build's save is read";
    }
    const std::vector<Tick> first = makeTicks(6, 6);  // short: what matters here is opening and the first fold
    const std::vector<Tick> second = makeTicks(7, 6);
    if (startUp.logged) {
        SimFileSystem fs = start;
        engine::log::takeCaptured();
        play(fs, first, recover(start, place).values, place);
        const std::vector<std::string> lines = engine::log::takeCaptured();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(startUp.logged) != std::string::npos; }))
            << "the run does not say \"" << startUp.logged << "\"";
    }
    const int calls = callsOfARun(start, first, place);
    for (Cut cut : kCuts) {
        for (int point = 1; point <= calls; ++point) {
            for (const char* when : {"before", "inside", "after"}) {
                const std::string at = when;
                crashAndCheck(start, first, point, at == "after", cut,
                              std::string(simfs::cutName(cut)) + " " + at + " call " + std::to_string(point), at == "inside",
                              place);
                if (failures > 20) FAIL() << "too many failures";
            }
        }
    }
    const int single = tried;
    for (Cut cut : {Cut::Kill, Cut::PowerCut}) tryPairs(start, first, second, cut, 0, 1, place);
    std::printf("%s: %d calls in the first run, %d crash points and %d pairs tried; the oldest change a power cut "
                "lost was %.3f s old\n", startUp.name, calls, single, tried - single, static_cast<double>(longestLoss) / 1e6);
}

INSTANTIATE_TEST_SUITE_P(Folders, CrashStartUpTest, ::testing::ValuesIn(kStartUps),
                         [](const ::testing::TestParamInfo<StartUp>& info) { return std::string(info.param.name); });

// The same for the runs of the first start-ups, whose calls open and move the folders.
TEST_F(CrashRecordTest, AStopOfAStartUpTakenFromTheWholeRunIsTheRunStoppedThere) {
    for (const StartUp& startUp : kStartUps) expectRecordedAsStopped(startUp.folder(), makeTicks(6, 6), startUp.place, startUp.name);
}

// How much a power cut loses: a run that changes a value every tick for three seconds, with no
// flush and journals long enough never to fold, cut at every call. What is lost is never older
// than a second and the tick in which its sync fell due.
class CrashLossTest : public CrashPointTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrashLossTest, APowerCutLosesAtMostTheLastSecondOfChanges) {
    foldBytes = SettingsStore::kFoldBytes;
    std::vector<Tick> ticks(60);
    for (std::size_t t = 0; t < ticks.size(); ++t) ticks[t].sets = {{"k" + std::to_string(t % 8), static_cast<int>(t) + 1}};
    SimFileSystem start;
    start.mappable = GetParam();
    SimFileSystem counted = start;
    play(counted, ticks, {}, kData, foldBytes);
    for (Cut cut : {Cut::PowerCut, Cut::PowerCutTorn}) {
        for (int point = 1; point <= counted.calls; ++point) {
            for (bool after : {false, true}) {
                crashAndCheck(start, ticks, point, after, cut,
                              std::string(simfs::cutName(cut)) + (after ? " after" : " before") + " call " + std::to_string(point));
                if (failures > 20) FAIL() << "too many failures";
            }
        }
    }
    EXPECT_GT(longestLoss, SettingsStore::kSyncDelayMicros - 2 * kTickMicros) << "the run lets a second of changes wait for its sync";
    std::printf("power cuts at %d points (%s journals): the oldest change lost was %.3f s old (allowed: %.3f s)\n", tried,
                GetParam() ? "mapped" : "appended", static_cast<double>(longestLoss) / 1e6,
                static_cast<double>(kPowerCutLossMicros) / 1e6);
}

INSTANTIATE_TEST_SUITE_P(Journals, CrashLossTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mapped" : "Appended"; });

// A folder whose syncs fail for a while (a second and more) and then work again: the store makes
// a fresh generation at most once a second, removes the one before it, and tidies up once a sync
// works. A kill at any call of it, before or after, leaves the last state a commit saved, or a
// later one the run really had (what a failed commit had written), never a mix, never damage.
TEST_F(CrashPointTest, AFolderThatStopsSyncingForAWhileLosesNothingSaved) {
    const std::vector<Tick> ticks = makeTicks(11, 60);
    auto failingNow = [](int tick) { return tick >= 5 && tick < 40; };
    struct Run {
        std::vector<Values> states;
        int saved = 0;       // the last state a commit said was saved
        int inProgress = 0;
    };
    auto playRun = [&](SimFileSystem& fs) {
        Run run;
        run.states.push_back({});
        SettingsStore store(fs, kFoldBytes);
        store.open(kData.dir);
        Values model;
        for (std::size_t t = 0; t < ticks.size() && !fs.crashed; ++t) {
            fs.clockMicros += kTickMicros;
            fs.folderSyncError = failingNow(static_cast<int>(t)) ? EIO : 0;
            for (const auto& [key, value] : ticks[t].sets) {
                store.setInt(key, value);
                if (value) model[key] = value;
                else model.erase(key);
            }
            run.states.push_back(model);
            run.inProgress = static_cast<int>(run.states.size()) - 1;
            const bool ok = store.commit();
            if (fs.crashed) break;
            if (ok) run.saved = run.inProgress;
            // (A fresh generation waits a sync delay after the last failure, also once syncs work.)
            else EXPECT_LT(static_cast<int64_t>(t), 40 + SettingsStore::kSyncDelayMicros / kTickMicros) << "tick " << t << ": a save failed long after the folder syncs again";
        }
        return run;
    };
    SimFileSystem counted;
    playRun(counted);
    EXPECT_LE(counted.names.size(), 4u) << "tidied once the syncs work";
    for (int point = 1; point <= counted.calls; ++point) {
        for (bool after : {false, true}) {
            SimFileSystem fs;
            fs.crashAtCall = point;
            fs.crashAfterCall = after;
            const Run run = playRun(fs);
            const Recovered found = recover(fs.afterCrash(Cut::Kill));
            bool ok = false;
            for (int k = run.saved; k <= run.inProgress && !ok; ++k) ok = run.states[static_cast<std::size_t>(k)] == found.values;
            const std::string where = pointName(Point{point, after});
            if (!ok) fault(where + ": found " + describe(found.values) + ", saved " + describe(run.states[static_cast<std::size_t>(run.saved)]));
            for (const std::string& line : found.log) {
                if (line.find("damaged") != std::string::npos) fault(where + ": " + line);
            }
            if (fs.violations) fault(where + ": " + fs.violationLog.front());
            if (failures > 20) FAIL() << "too many failures";
            ++tried;
        }
    }
    std::printf("a folder that stops syncing for 1.75 s: %d calls, %d kill points tried\n", counted.calls, tried);
}

// Repeated kills, each at a random point of a run, on one folder: the state only moves forward
// by completed commits, however many times the game is stopped.
TEST_F(CrashPointTest, AThousandKillsInARowLoseNothingCommitted) {
    std::mt19937 random(77);
    SimFileSystem folder;
    for (int round = 0; round < 1000; ++round) {
        const std::vector<Tick> ticks = makeTicks(1000u + static_cast<unsigned>(round), 12);
        const int calls = callsOfARun(folder, ticks);
        const int point = 1 + static_cast<int>(random() % static_cast<unsigned>(calls + 5));  // sometimes past the end
        folder = crashAndCheck(folder, ticks, point, random() % 2 == 0, Cut::Kill, "round " + std::to_string(round));
        if (failures > 20) FAIL() << "too many failures";
    }
}

}  // namespace
