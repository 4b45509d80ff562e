/*
 * Drives an EventQueue through its file: events are pushed, acknowledged, dropped or discarded,
 * and the result is read back by a second queue or by readQueueFile(). Sequence numbers tie the
 * steps together, since push() returns one, acknowledge() removes events up to one, and the tests
 * name the survivors by theirs. open() comes before the first push in each test. The last test
 * needs no file and compares eventLine() with the JSON library's own output.
 */
#include "framework/analytics/event_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "framework_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using NorrikPlugin::Analytics::eventLine;
using NorrikPlugin::Analytics::EventQueue;
using NorrikPlugin::Analytics::QueueBounds;
using NorrikPlugin::Analytics::QueuedEvent;
using NorrikPlugin::Analytics::readQueueFile;
using tk_test::readFile;
using tk_test::TempDir;
using tk_test::writeFile;

namespace {

// Counts errors as well as warnings, so a test that expects one or none also notices a problem
// logged at the higher level.
int warnings(const LogCapture& log) {
    return static_cast<int>(std::count_if(
        log.lines().begin(), log.lines().end(),
        [](const auto& l) { return l.level == LogLevel::Warning || l.level == LogLevel::Error; }));
}

// Leaves id and seq unset, as the queue numbers an event when it is pushed. Parameters and time
// are fixed, which keeps line lengths close to each other for names of similar length.
QueuedEvent event(const std::string& name) {
    QueuedEvent e;
    e.name = name;
    e.params = {{"Action", "1-5"}};
    e.timeMs = 1766563200000;
    return e;
}

// Goes by what is on disk, not by a queue's own memory, so it shows what a later run would find.
std::vector<std::uint64_t> seqs(const std::filesystem::path& file) {
    std::vector<std::uint64_t> out;
    for (const auto& e : readQueueFile(file).events) out.push_back(e.seq);
    return out;
}

class EventQueueTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return dir_.path() / "analytics-events.jsonl"; }
    TempDir dir_;
};

TEST_F(EventQueueTest, ReopenedQueueKeepsItsEventsInstallIdAndSequence) {
    std::string install;
    {
        // The block ends this queue's life before the next one opens the same file, as between two
        // runs of a program.
        EventQueue q(file(), {});
        q.open();
        for (const char* n : {"a", "b", "c"}) q.push(event(n));
        install = q.installId();
        // Acknowledging is cumulative: 2 removes events 1 and 2 and leaves 3.
        q.acknowledge(2);
        EXPECT_EQ(q.size(), 1u);
    }
    EventQueue q(file(), {});
    q.open();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.entries().front().seq, 3u);
    EXPECT_EQ(q.installId(), install);
    EXPECT_EQ(q.push(event("d")), 4u);
    q.acknowledge(4);
    EXPECT_TRUE(q.empty());
    EventQueue again(file(), {});
    again.open();
    EXPECT_TRUE(again.empty());
    // The file held no events at this point, so the next number has to be stored apart from them.
    EXPECT_EQ(again.push(event("e")), 5u) << "sequence numbers are never reused";
}

TEST_F(EventQueueTest, BoundsDropTheOldestFirstAndCountThem) {
    struct Case {
        const char* label;
        QueueBounds bounds;
        int pushed;
        std::vector<std::uint64_t> kept;
    };
    // Each event line of event("x...") is about 120 bytes.
    const std::vector<Case> cases = {
        {"by count", {5, 1 << 20}, 8, {4, 5, 6, 7, 8}},
        {"by bytes", {100, 400}, 6, {4, 5, 6}},
        {"within both", {10, 1 << 20}, 4, {1, 2, 3, 4}},
    };
    // The byte case has room for three lines of about 120 bytes in 400, so 4, 5 and 6 remain of
    // six. A bound of 1 << 20 bytes is far above what these few events need and leaves the count
    // to decide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one folder, and a file left by the case before would bring its events
        // and drop count along.
        std::filesystem::remove(file());
        {
            EventQueue q(file(), c.bounds);
            q.open();
            for (int i = 0; i < c.pushed; ++i) q.push(event("x" + std::to_string(i)));
            EXPECT_EQ(q.dropped(), c.pushed - c.kept.size());
        }
        EXPECT_EQ(seqs(file()), c.kept);
        EXPECT_EQ(readQueueFile(file()).dropped, c.pushed - c.kept.size());
        // A smaller bound in a later run drops the oldest of what the file holds.
        EventQueue tighter(file(), {2, 1 << 20});
        tighter.open();
        EXPECT_EQ(tighter.size(), std::min<std::size_t>(2, c.kept.size()));
        // The count carries over from the file. In the first case 3 were dropped on pushing and 3
        // more on this open, which is 8 pushed less 2 held.
        EXPECT_EQ(tighter.dropped(), c.pushed - tighter.size());
    }
}

// A damaged file keeps every complete event, loses only what cannot be read (one warning), and
// is rewritten clean when the queue opens it.
TEST_F(EventQueueTest, DamagedFilesKeepEveryCompleteEvent) {
    std::string good;
    std::string install;
    {
        EventQueue q(file(), {});
        q.open();
        for (const char* n : {"a", "b", "c"}) q.push(event(n));
        install = q.installId();
    }
    good = readFile(file());
    // The file ends in a newline, so the search starts one character before it and finds the
    // newline that ends the line above. Starting at the very end would give an empty last line.
    const std::string lastLine = good.substr(good.rfind('\n', good.size() - 2) + 1);
    const std::string withoutLast = good.substr(0, good.size() - lastLine.size());
    struct Case {
        const char* label;
        std::string text;
        std::size_t events;
    };
    const std::vector<Case> cases = {
        {"torn tail", good + R"({"id":"0123456789abcdef0123456789abcdef","seq":4,"na)", 3},
        {"last line cut short", withoutLast + lastLine.substr(0, lastLine.size() / 2), 2},
        {"garbage between events", withoutLast + "\x01\xff not json\n" + lastLine, 3},
        {"a field too many",
         good + R"({"id":"0123456789abcdef0123456789abcdef","seq":4,)"
                R"("name":"d","params":{},"timed":false,"time":1,"imei":"1"})"
                "\n",
         3},
        {"a sequence number repeated", good + lastLine, 3},
        {"binary tail", good + std::string("\0\0\0\xff\xfe", 5), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case overwrites the file, so the damage is always applied to the same three good
        // events.
        writeFile(file(), c.text);
        {
            // Reading alone gives one warning too. The block ends this capture, so the warning
            // from open() is counted separately below.
            LogCapture log;
            EXPECT_EQ(readQueueFile(file()).events.size(), c.events);
            EXPECT_EQ(warnings(log), 1);
        }
        LogCapture log;
        EventQueue q(file(), {});
        q.open();
        EXPECT_EQ(q.size(), c.events);
        EXPECT_EQ(q.installId(), install);
        EXPECT_EQ(warnings(log), 1);
        const std::uint64_t next = q.push(event("next"));
        // Numbering goes on from the last event that could be read. With the last line cut short,
        // 1 and 2 survive and the new event gets 3; in the other cases it gets 4.
        EXPECT_EQ(next, c.events + 1);
        // Drops the warning from open(), so the zero below speaks for the second read alone.
        log.clear();
        const auto back = readQueueFile(file());
        EXPECT_EQ(back.events.size(), c.events + 1);
        EXPECT_EQ(back.malformed, 0) << "rewritten clean";
        EXPECT_EQ(warnings(log), 0);
    }
}

TEST_F(EventQueueTest, AcknowledgedEventsDoNotPileUpInTheFile) {
    EventQueue q(file(), {});
    q.open();
    for (int i = 0; i < 3000; ++i) {
        q.push(event("e" + std::to_string(i)));
        // Empties the queue at each 30th event, 100 times in all, and the last time falls on the
        // final push. The queue therefore ends empty although 3000 events passed through.
        if (q.size() == 30) q.acknowledge(q.entries().back().seq);
    }
    // Lines of about 120 bytes would add up to some 360,000 bytes if delivered ones stayed, well
    // over this limit of 262,144.
    EXPECT_LT(std::filesystem::file_size(file()), 256u * 1024);
    const auto back = readQueueFile(file());
    EXPECT_TRUE(back.events.empty());
    // With no events left, front holds the number the next event would get.
    EXPECT_EQ(back.front, 3001u);
    EXPECT_EQ(back.malformed, 0);
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

// Delivered events' lines are reused for later ones: a long line's room taken by a short event
// must hold only the new event, and each entry's id is the one stored in its line.
TEST_F(EventQueueTest, EntriesMatchTheFileWhileLinesAreReused) {
    EventQueue q(file(), {});
    q.open();
    for (int round = 0; round < 4; ++round) {
        for (const std::string& n :
             {std::string(200, 'x'), std::string("b"), std::string(40, 'y')}) {
            q.push(event(n + std::to_string(round)));
        }
        // Acknowledges the two oldest entries. Round 0 holds 1 to 3 and keeps 3; round 1 holds 3
        // to 6 and keeps 5 and 6; round 2 keeps 7 to 9. The last round skips this, so six entries
        // of mixed lengths remain to compare.
        if (round < 3) q.acknowledge(q.entries()[1].seq);  // leaves one behind each round
    }
    const auto back = readQueueFile(file());
    ASSERT_EQ(back.events.size(), q.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        // Encoding the event read from disk again must give the very text held in memory, so any
        // remains of a longer line would show.
        EXPECT_EQ(q.entries()[i].line, eventLine(back.events[i]));
        EXPECT_EQ(q.entries()[i].id(), back.events[i].id);
        EXPECT_EQ(q.entries()[i].seq, back.events[i].seq);
    }
    EXPECT_EQ(back.malformed, 0);
}

TEST_F(EventQueueTest, DiscardDeletesTheFileAndStartsANewInstall) {
    EventQueue q(file(), {});
    q.open();
    q.push(event("a"));
    const std::string install = q.installId();
    q.discard();
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(q.empty());
    // The same object takes events again without another open(). Numbering restarts at 1, and the
    // new install id keeps this event apart from the earlier number 1.
    EXPECT_EQ(q.push(event("b")), 1u);
    EXPECT_NE(q.installId(), install);
}

TEST_F(EventQueueTest, FirstEventMakesAMissingDataFolder) {
    // Two folder levels are missing, so making just the last one would not be enough.
    const std::filesystem::path nested = dir_.path() / "not" / "there" / "events.jsonl";
    EventQueue q(nested, {});
    q.open();
    q.push(event("a"));
    q.push(event("b"));
    EXPECT_EQ(seqs(nested), (std::vector<std::uint64_t>{1, 2}));
}

}  // namespace

// The stored line is the JSON library's compact form of the event, keys in their fixed order,
// whatever the strings hold.
TEST(EventLineTest, IsTheLibrarysCompactFormOfTheEvent) {
    struct Case {
        const char* what;
        std::string name;
        NorrikPlugin::Analytics::EventParams params;
        std::uint64_t seq;
        std::int64_t timeMs;
        bool timed;
    };
    // The name with control characters is joined from pieces because a NUL inside a plain literal
    // would end the string there.
    const std::vector<Case> cases = {
        {"plain", "Game Duration", {{"Action", "1-5"}, {"Seconds", "93"}}, 7, 1766563200000, false},
        {"no parameters, timed", "Start", {}, 1, 0, true},
        {"largest numbers", "n", {}, UINT64_MAX, INT64_MIN, false},
        {"quotes and backslashes", "say \"hi\" \\ bye", {{"k\"", "v\\"}}, 2, -5, false},
        {"control characters", std::string("tab\tline\nnul") + '\0' + "\x1f\x7f", {}, 3, 9, true},
        {"UTF-8", "Zug f\xc3\xa4hrt \xe2\x9c\x93", {{"\xc3\xbc", "\xf0\x9f\x9a\x82"}}, 4, 1, false},
        {"invalid UTF-8", "bad \xc3 \xff end", {{"k", "\x80"}}, 5, 2, false},
    };
    for (const Case& c : cases) {
        QueuedEvent e;
        e.id = "0123456789abcdef0123456789abcdef";
        e.seq = c.seq;
        e.name = c.name;
        e.params = c.params;
        e.timed = c.timed;
        e.timeMs = c.timeMs;
        // The ordered type keeps keys as inserted, where the plain json type sorts them, so the
        // order of the assignments below is part of the expected text.
        nlohmann::ordered_json j;
        j["id"] = e.id;
        j["seq"] = e.seq;
        j["name"] = e.name;
        // Set explicitly so that an event without parameters gives {}; the loop alone would leave
        // the key out.
        j["params"] = nlohmann::ordered_json::object();
        for (const auto& [k, v] : e.params) j["params"][k] = v;
        j["timed"] = e.timed;
        j["time"] = e.timeMs;
        // Indent -1 means one line without spaces, and false leaves UTF-8 unescaped. With replace,
        // invalid bytes become U+FFFD, where the default handler would throw.
        EXPECT_EQ(eventLine(e), j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << c.what;
    }
}
