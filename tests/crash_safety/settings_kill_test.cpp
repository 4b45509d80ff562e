// Stored settings survive a process killed at any moment: a child saves settings in a loop and
// is killed with SIGKILL at a random moment, over and over; each time the file reads back whole,
// holding either the values of the last save the child finished or those of the save it was in.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/settings.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kKills = 1000;
constexpr int kKeys = 12;

// Every value of one save depends on its generation, and their sizes vary, so a file mixing
// two saves or cut short cannot read back as a generation.
void setGeneration(engine::Settings& s, int g) {
    s.setInt("generation", g);
    for (int k = 0; k < kKeys; ++k) {
        s.setInt("n" + std::to_string(k), g * 31 + k);
        s.setString("t" + std::to_string(k), std::string(static_cast<std::size_t>(g % 97 + k),
                                                         static_cast<char>('a' + (g + k) % 26)));
    }
}

bool holdsGeneration(const engine::Settings& s, int g) {
    engine::Settings expected("/nonexistent/never-read");
    setGeneration(expected, g);
    for (int k = 0; k < kKeys; ++k) {
        const std::string n = "n" + std::to_string(k), t = "t" + std::to_string(k);
        if (s.getInt(n, -1) != expected.getInt(n) || s.getString(t, "?") != expected.getString(t))
            return false;
    }
    return true;
}

// The child: continues from the generation on disk, saving one after another, and reports each
// finished save on the pipe. It never returns; the parent kills it.
[[noreturn]] void saveForever(const std::filesystem::path& file, int reportFd) {
    engine::Settings s(file);
    for (int g = s.getInt("generation", 0) + 1;; ++g) {
        setGeneration(s, g);
        if (!s.save()) ::_exit(3);
        if (::write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) ::_exit(4);
    }
}

TEST(SettingsCrashSafety, KilledAtRandomMomentsTheFileHoldsThePreviousOrTheNewValues) {
    tk_test::TempDir dir("tk-settings-kill");
    const auto file = dir / "settings.json";
    std::mt19937 gen(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 4000);

    int finished = 0;  // the last generation a child reported saved
    int keptPrevious = 0, tookNew = 0, killedBeforeAnySave = 0;
    engine::LogCapture log;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(file, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(gen)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        const int before = finished;
        int g = 0;
        bool any = false;
        while (::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) {
            finished = g;
            any = true;
        }
        ::close(fds[0]);
        if (!any) ++killedBeforeAnySave;

        const engine::Settings back(file);
        ASSERT_FALSE(log.anyAt(engine::LogLevel::Error))
            << "kill " << kill << ": " << log.lines().back().text;
        const int onDisk = back.getInt("generation", 0);
        ASSERT_TRUE(onDisk == finished || onDisk == finished + 1)
            << "kill " << kill << ": generation " << onDisk << " on disk, last finished save "
            << finished << " (before this child " << before << ")";
        if (onDisk > 0) {
            ASSERT_TRUE(holdsGeneration(back, onDisk)) << "kill " << kill << ": mixed values";
        }
        if (onDisk == finished + 1) {
            ++tookNew;
            finished = onDisk;  // the next child continues from it
        } else {
            ++keptPrevious;
        }
    }
    EXPECT_GT(finished, 0) << "no save ever finished before a kill";
    std::cout << "settings kills: " << kKills << ", read back whole: " << kKills
              << " (previous values: " << keptPrevious << ", new values: " << tookNew
              << "), killed before a save finished: " << killedBeforeAnySave
              << ", saves finished: " << finished << "\n";
    RecordProperty("kills", kKills);
    RecordProperty("saves_finished", finished);
}

}  // namespace
