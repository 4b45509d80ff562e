// Hostile arguments and content, as a careless author or an attacker would give them: each run
// ends with the documented status and one line on standard error, never a crash, a hang or
// runaway memory, and never with an input file overwritten.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_file.h"

namespace {

// Runs the program with unusable files and faulty scenes and checks the exit status and the text
// it reports. Two tests are tables of cases: each case goes through run(), which calls runMain in
// this process and captures both streams, so one case that crashes ends the whole test program.
// The last test instead starts the built binary through a shell and reads its output from a file.
// Inputs, content and the data folder live in the fixture's temporary folder, which the cases of
// one test share.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runMain(args, out, err);
    return {status, out.str(), err.str()};
}

// Counts newline characters, not pieces of text: "a\n" gives 1, but "a" gives 0, so a message
// without its closing newline also fails the one-line checks.
int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

// nested(2, "x") gives "[[x]]". The depth must not be negative, because the cast to size_t would
// turn it into an enormous length.
std::string nested(int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

class HostileInputTest : public ::testing::Test {
  protected:
    std::vector<std::string> homeArgs() const {
        return {"--headless", "--scene", "Home",    "--frames",   "30",
                "--screen",   "320x180", "--quiet", "--data-dir", (dir_ / "data").string()};
    }
    // GoogleTest builds a new fixture for each test, so files written by one test are not seen
    // through this member in another.
    tk_test::TempDir dir_{"hostile"};
};

TEST_F(HostileInputTest, RunnerInputsAndOutputsThatCannotBeUsedFailInOneLine) {
    const std::string input = (dir_ / "input.jsonl").string();
    const std::string inputText =
        "{\"t\": 0.1, \"type\": \"down\", \"x\": 160, \"y\": 90}\n"
        "{\"t\": 0.2, \"type\": \"up\", \"x\": 160, \"y\": 90}\n";
    dir_.write("input.jsonl", inputText);
    // The four ordinary fields are well formed, which leaves the 100000 nested brackets in "z" as
    // the line's only fault.
    dir_.write("deep.jsonl", "{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1, \"z\": " +
                                 nested(100000, "") + "}\n");
    // The file's content does not matter; it is there so that its parent exists as a folder.
    dir_.write("folder/keep", "");
    const std::string folder = (dir_ / "folder").string();
    // Treats a regular file as a folder. Opening such a path fails whatever rights the user has,
    // whereas a write-protected folder would not stop root.
    const std::string underAFile = (dir_ / "input.jsonl" / "shot.png").string();
    struct Case {
        // Needs at least two entries, since the trace message below reads extra[1].
        std::vector<std::string> extra;
        int status;
        const char* message;
    };
    // On Linux /dev/full opens normally and fails only when data is written, so these cases need
    // the write itself to be checked. The same folder gives different statuses: as --trace it is a
    // bad argument, as --screenshot a lost output.
    const Case cases[] = {
        {{"--trace", "/dev/full"}, kExitOutputLost, "could not be written: No space left"},
        {{"--input", input, "--trace", input}, kExitBadArguments, "is the --input file"},
        {{"--input", folder}, kExitBadArguments, "is a folder"},
        {{"--trace", folder}, kExitBadArguments, "is a folder"},
        {{"--input", (dir_ / "deep.jsonl").string()}, kExitBadArguments, "nested deeper than"},
        {{"--screenshot", underAFile, "--at", "0.1"}, kExitOutputLost, "cannot write"},
        {{"--screenshot", "/dev/full", "--at", "0.1"}, kExitOutputLost, "No space left"},
        {{"--screenshot", folder, "--at", "0.1"}, kExitOutputLost, "is a folder"},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that one case's options do not carry over into the next.
        std::vector<std::string> args = homeArgs();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.extra.front() + " " + c.extra[1]);
        const RunResult r = run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("tiddlekin-train: ", 0), 0u) << r.err;
    }
    // Guards the case naming one file as both --input and --trace: opening it for writing before
    // comparing the paths would already have emptied it.
    EXPECT_EQ(tk_test::readFile(dir_ / "input.jsonl"), inputText) << "the input was overwritten";
}

// Scenes of a tiny content folder, each with one fault.
TEST_F(HostileInputTest, BadContentIsALoadErrorNamingWhereItIs) {
    const std::string camera =
        R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],)"
        R"( "components": [{"type": "Camera", "orthographicSize": 5}]})";
    // The body text is spliced in right after the Rigidbody2D type, so it must be empty or begin
    // with a comma: `, "mass": -2` yields {"type": "Rigidbody2D", "mass": -2}. The collider is a
    // whole object.
    auto withBox = [&](const std::string& position, const std::string& body,
                       const std::string& collider) {
        return R"({"objects": [)" + camera + R"(, {"name": "box", "position": )" + position +
               R"(, "components": [{"type": "Rigidbody2D")" + body + "}, " + collider + "]}]}";
    };
    const std::string box = R"({"type": "BoxCollider2D", "size": [1, 1]})";
    std::string deepChildren = R"({"name": "leaf"})";
    // Each pass adds an object and an array around the last, so 2000 passes make about 4000
    // levels, far past the limit of 64.
    for (int k = 0; k < 2000; ++k)
        deepChildren = R"({"name": "n", "children": [)" + deepChildren + "]}";
    struct Case {
        const char* label;
        std::string scene;
        const char* message;
    };
    // The values are picked to meet different checks. 1e30 fits a float but not the 1e9 range,
    // while 1e300 fits only a double. Sizes 1e30 and 1e6 are both refused, but with different
    // wording, so the expected texts tell the two checks apart.
    const Case cases[] = {
        {"deep value", R"({"objects": [{"name": "x", "position": )" + nested(200000, "") + "}]}",
         "nested deeper than 64 levels"},
        {"deep children", R"({"objects": [)" + deepChildren + "]}", "nested deeper than 64"},
        {"huge position", withBox("[1e30, 0]", "", box), "object \"box\": \"position\" must be"},
        {"position beyond float", withBox("[1e300, 0]", "", box), "within 1e9 of 0"},
        {"huge size", withBox("[0, 3]", "", R"({"type": "BoxCollider2D", "size": [1e30, 1]})"),
         "component \"BoxCollider2D\" field \"size\""},
        {"big size", withBox("[0, 3]", "", R"({"type": "BoxCollider2D", "size": [1e6, 1]})"),
         "component \"BoxCollider2D\": field \"size\": both sides must be above 0"},
        {"zero size", withBox("[0, 3]", "", R"({"type": "BoxCollider2D", "size": [0, 1]})"),
         "component \"BoxCollider2D\": field \"size\": both sides must be above 0"},
        {"negative radius", withBox("[0, 3]", "", R"({"type": "CircleCollider2D", "radius": -1})"),
         "component \"CircleCollider2D\": field \"radius\": must be above 0"},
        {"negative mass", withBox("[0, 3]", R"(, "mass": -2)", box),
         "component \"Rigidbody2D\": field \"mass\": must be above 0"},
        {"zero mass", withBox("[0, 3]", R"(, "mass": 0)", box), "field \"mass\": must be above 0"},
        {"negative friction",
         withBox("[0, 3]", "", R"({"type": "BoxCollider2D", "size": [1, 1], "friction": -1})"),
         "field \"friction\": must not be negative"},
        {"huge offset",
         withBox("[0, 3]", "", R"({"type": "BoxCollider2D", "size": [1, 1], "offset": [1e8, 0]})"),
         "field \"offset\": must lie within"},
        // Copies that place copies of themselves, each under the last.
        {"self-placing template",
         R"({"objects": [{"name": "house", "components": [{"type": "House_Smoke", "smoke":)"
         R"( {"template": "loop"}}]}], "templates": [{"name": "loop", "components":)"
         R"( [{"type": "House_Smoke", "smoke": {"template": "loop"}}]}]})",
         "placing copies of themselves"},
    };
    // These two files serve all cases; only the scene is rewritten. The run passes no --scene, and
    // X is the only one listed.
    dir_.write("content/build.json", R"({"scenes": ["X"]})");
    dir_.write("content/assets.json", R"({"clips": {}, "sprites": {}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dir_.write("content/scenes/X.json", c.scene);
        const RunResult r =
            run({"--headless", "--frames", "300", "--quiet", "--content",
                 (dir_ / "content").string(), "--data-dir", (dir_ / "data").string()});
        EXPECT_EQ(r.status, kExitBadContent) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
    }
}

// A DISPLAY left over from a closed session: SDL falls back to a driver without a screen, and
// the game plays the short headless ride instead of an invisible, unpaced one without end.
// (The drivers taken for screenless are in tests/engine/sdl_window_test.cpp.)
TEST_F(HostileInputTest, AStaleDisplayFallsBackToTheHeadlessRide) {
    // An X server for display 97 would own this socket, and the program could then open a real
    // window.
    if (std::filesystem::exists("/tmp/.X11-unix/X97")) GTEST_SKIP() << "display :97 exists here";
    // In a process of its own: SDL's video start keeps a desktop-bus allocation to the end.
    const std::string out = (dir_ / "out.txt").string();
    // Unsetting the two variables keeps SDL from choosing Wayland or a forced driver, leaving only
    // the dead display to try. --headless is left out on purpose, as the fallback must come from
    // the program. The quotes keep paths with spaces whole.
    const std::string cmd =
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97 ASAN_OPTIONS=detect_leaks=0 '" +
        std::string(TK_BINARY_DIR) + "/tiddlekin-train' --scene Home --seconds 1 --quiet" +
        " --screenshot '" + (dir_ / "home.png").string() + "' --at 0.5 --data-dir '" +
        (dir_ / "data").string() + "' >'" + out + "' 2>/dev/null";
    // The result is a wait status, not an exit code, hence the WIFEXITED check before WEXITSTATUS.
    // A crash of the program fails one of the two checks.
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = tk_test::readFile(out);
    EXPECT_EQ(WEXITSTATUS(status), kExitOk) << said;
    EXPECT_NE(said.find("no display (SDL found no screen"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "home.png"));
}

}  // namespace
