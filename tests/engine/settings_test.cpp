/*
 * Checks that settings survive a trip through their JSON file and that damaged files, wrong types
 * and failed saves leave usable values behind. Each test works on a file in its own temporary
 * folder: it prepares the file, builds a Settings on it, and often builds a second one to see what
 * really reached the disk. LogCapture counts what is reported on the way. A replaceable rename
 * function, shared by all Settings objects, lets tests make the last stage of a save fail.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tk-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.json";
    }
    void TearDown() override {
        // Runs even when a test stops early at a failed ASSERT, so a failing rename can't leak
        // into the next test.
        Settings::setRenameForTests(nullptr);
        fs::remove_all(dir_);
    }

    // Binary mode keeps the bytes exactly as given, which the comparisons with damaged content
    // depend on.
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts errors only. Tests that also care about warnings check the total number of lines.
    static int errors(const LogCapture& log) {
        int n = 0;
        for (const auto& line : log.lines()) n += line.level == LogLevel::Error ? 1 : 0;
        return n;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsTest, RoundTripCreatesMissingFolder) {
    // Neither "data" nor "nested" exists yet, so save() has to create both.
    const fs::path file = dir_ / "data" / "nested" / "settings.json";
    {
        Settings s(file);
        s.setInt("MoreApps", 3);
        s.setInt("negative", -7);
        s.setString("version", "1.2");
        s.setString("unicode", "d\xC3\xA9j\xC3\xA0 \"quoted\"");
        ASSERT_TRUE(s.save());
    }
    // A new object on the same path, so these values come from the disk and not from the first
    // object's memory.
    Settings s(file);
    EXPECT_EQ(s.getInt("MoreApps", 1), 3);
    EXPECT_EQ(s.getInt("negative"), -7);
    EXPECT_EQ(s.getString("version", "0.0"), "1.2");
    EXPECT_EQ(s.getString("unicode"), "d\xC3\xA9j\xC3\xA0 \"quoted\"");
    EXPECT_TRUE(s.hasKey("version"));
    s.deleteKey("version");
    EXPECT_FALSE(s.hasKey("version"));
    EXPECT_EQ(s.getString("version", "0.0"), "0.0");
    // The += works on a temporary copy and extends the file name without a separator, giving
    // "settings.json.tmp" and leaving file itself unchanged.
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
}

TEST_F(SettingsTest, MissingFileGivesDefaultsSilently) {
    LogCapture log;
    Settings s(file_);
    EXPECT_EQ(s.getInt("MoreApps", 1), 1);
    EXPECT_EQ(s.getInt("index"), 0);
    EXPECT_EQ(s.getString("version", "0.0"), "0.0");
    EXPECT_FALSE(s.hasKey("index"));
    EXPECT_TRUE(log.lines().empty());
    // Building a Settings and reading defaults doesn't create the file; only save() writes.
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsTest, TypeMismatchGivesTheDefault) {
    // The last number is 2^32, too large for a 32-bit int, so it must be left out and not cut down
    // to 0.
    write(file_, R"({"text": "5", "number": 5, "real": 2.5, "flag": true, "big": 4294967296})");
    LogCapture log;
    Settings s(file_);
    // The text "5" is not converted to a number, nor the number 5 to a text; a present key of the
    // other type acts like a missing one.
    EXPECT_EQ(s.getInt("text", -1), -1);
    EXPECT_EQ(s.getString("number", "none"), "none");
    EXPECT_EQ(s.getInt("number"), 5);
    EXPECT_EQ(s.getString("text"), "5");
    // Values that are neither an int nor a text are left out, with one warning.
    EXPECT_EQ(s.getInt("real", 9), 9);
    EXPECT_EQ(s.getInt("flag", 9), 9);
    EXPECT_EQ(s.getInt("big", 9), 9);
    EXPECT_EQ(errors(log), 0);
    // Three values were left out, yet they share a single line.
    EXPECT_EQ(log.lines().size(), 1u);
    // Overwriting with another type replaces the value.
    s.setString("number", "five");
    EXPECT_EQ(s.getInt("number", -1), -1);
    EXPECT_EQ(s.getString("number"), "five");
}

TEST_F(SettingsTest, CorruptFileGivesDefaultsAndIsKeptUntilTheNextSave) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"truncated", R"({"MoreApps": 2, "vers)"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"binary", "\x89PNG\r\n\x1a\n\xff\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(file_, c.content);
        // Clears the copy set aside by the previous case, so that each case has to produce its
        // own.
        fs::remove(fs::path(file_) += ".corrupt");
        {
            LogCapture log;
            Settings s(file_);
            EXPECT_EQ(errors(log), 1);
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(s.getInt("MoreApps", 1), 1);
            s.setInt("MoreApps", 4);
            EXPECT_EQ(read(file_), c.content) << "untouched before the game saves";
            ASSERT_TRUE(s.save());
        }
        // The save moved the damaged file aside byte for byte before the new one took its place.
        EXPECT_EQ(read(fs::path(file_) += ".corrupt"), c.content);
        LogCapture log;
        Settings reread(file_);
        EXPECT_EQ(reread.getInt("MoreApps", 1), 4);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(SettingsTest, UnreadablePathGivesDefaultsWithoutCrashing) {
    fs::create_directories(file_);  // a folder where the file should be
    LogCapture log;
    Settings s(file_);
    EXPECT_EQ(errors(log), 1);
    EXPECT_EQ(s.getString("version", "0.0"), "0.0");
    s.setString("version", "2.0");
    ASSERT_TRUE(s.save());
    // The folder itself was renamed out of the way, which freed the path for a regular file.
    EXPECT_TRUE(fs::is_directory(fs::path(file_) += ".corrupt"));
    EXPECT_EQ(Settings(file_).getString("version"), "2.0");
}

TEST_F(SettingsTest, LeftoverTemporaryFileFromAnInterruptedSaveIsIgnored) {
    {
        Settings s(file_);
        s.setInt("index", 2);
        ASSERT_TRUE(s.save());
    }
    // A save that died after starting its temporary file.
    write(fs::path(file_) += ".tmp", R"({"index": 3, "ver)");
    LogCapture log;
    Settings s(file_);
    EXPECT_EQ(s.getInt("index"), 2);
    EXPECT_TRUE(log.lines().empty());
    s.setInt("index", 5);
    ASSERT_TRUE(s.save());
    // The next save reuses the leftover name and moves the result into place, so no temporary file
    // remains.
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".tmp"));
    EXPECT_EQ(Settings(file_).getInt("index"), 5);
}

// Stands in for rename with the same contract: it sets errno, returns -1 and touches no file.
int failingRename(const char*, const char*) {
    errno = EIO;
    return -1;
}

TEST_F(SettingsTest, FailedRenameKeepsThePreviousValues) {
    {
        Settings s(file_);
        s.setString("version", "1.0");
        ASSERT_TRUE(s.save());
    }
    Settings s(file_);
    s.setString("version", "2.0");
    // Installed only after version 1.0 was saved normally, so there is a good file to lose.
    Settings::setRenameForTests(&failingRename);
    {
        LogCapture log;
        EXPECT_FALSE(s.save());
        EXPECT_EQ(errors(log), 1);
    }
    Settings::setRenameForTests(nullptr);
    // The new text had gone to the temporary file only. With the rename refused, the old file is
    // intact and the temporary one is removed.
    EXPECT_EQ(Settings(file_).getString("version"), "1.0");
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".tmp"));
    // The values in memory are still there for the next successful save.
    ASSERT_TRUE(s.save());
    EXPECT_EQ(Settings(file_).getString("version"), "2.0");
}

TEST_F(SettingsTest, CorruptFileIsNotReplacedWhenItCannotBeSetAside) {
    write(file_, "garbage");
    Settings s(file_);
    s.setInt("MoreApps", 2);
    Settings::setRenameForTests(&failingRename);
    // Starts after the constructor has already reported the damaged file, so the single error
    // counted below comes from save().
    LogCapture log;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(errors(log), 1);
    // Setting the file aside goes through the same rename. When that fails, save() gives up before
    // writing over the only copy of the old content.
    EXPECT_EQ(read(file_), "garbage");
}

}  // namespace
