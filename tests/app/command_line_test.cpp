// The command line: good options, and one clear line with exit code 2 for bad ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

// Checks the command line at two levels. The first tests hand argument lists, without the
// program's name, straight to ParseCommandLine and look at the error text before they read any
// option. The later ones start the built program through a shell with RunProgram and judge it by
// its exit code and by its output, where stdout and stderr are merged. Those need the program
// named in SHATTERLOOP_BIN or found on the PATH, and they keep their files in the temporary
// folder.
TEST(CommandLineTest, ParsesEveryOption) {
    auto r = ParseCommandLine(
        {"--headless", "--seconds", "5", "--seed", "12", "--save", "/tmp/x.db", "--autoplay"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(*r.options.seconds, 5.0);
    EXPECT_EQ(*r.options.seed, 12u);
    EXPECT_EQ(*r.options.save, "/tmp/x.db");

    auto w = ParseCommandLine({"--window", "390x844", "--settings"});
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(*w.options.windowWidth, 390);
    EXPECT_EQ(*w.options.windowHeight, 844);
    EXPECT_TRUE(w.options.openSettings);
}

TEST(CommandLineTest, NumbersAreReadWhole) {
    struct Case {
        const char* seconds;
        double value;
    };
    // The forms that must parse: no digit before the point, no digit after it, and exponents with
    // or without a sign. 1e14 is the largest value tried here, and the rejection cases below
    // refuse 1e15.
    for (const Case& c : {Case{"0", 0}, Case{"2.5", 2.5}, Case{".5", 0.5}, Case{"3.", 3},
                          Case{"1e3", 1000}, Case{"1.5E+2", 150}, Case{"1e14", 1e14}}) {
        // This seed is 2^64 - 1, the largest 64-bit value. A parser that went through a double
        // would fail here, since a double holds only 53 significant bits.
        auto r = ParseCommandLine({"--seconds", c.seconds, "--seed", "18446744073709551615"});
        ASSERT_EQ(r.error, "") << c.seconds;
        EXPECT_EQ(*r.options.seconds, c.value) << c.seconds;
        EXPECT_EQ(*r.options.seed, 18446744073709551615u);
    }
}

TEST(CommandLineTest, RejectsBadInputNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // Many of these are inputs the C library's own number readers take: strtod reads " 5", "+5",
    // "0x10", "nan" and "inf", and strtoull wraps "-3" round to a huge number. The parser
    // therefore has to be stricter than a bare call to them.
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown option: --bogus"},
             {{"--seconds"}, "--seconds needs a value"},
             {{"--seconds", "abc"}, "bad value for --seconds: 'abc'"},
             {{"--seconds", "-1"}, "bad value for --seconds"},
             {{"--seconds", "nan"}, "bad value for --seconds"},
             {{"--seconds", "inf"}, "bad value for --seconds"},
             {{"--seconds", "1e308"}, "bad value for --seconds"},  // no frame count holds it
             {{"--seconds", "1e15"}, "bad value for --seconds"},
             {{"--seconds", " 5"}, "bad value for --seconds"},
             {{"--seconds", "5 "}, "bad value for --seconds"},
             {{"--seconds", "0x10"}, "bad value for --seconds"},
             {{"--seconds", "+5"}, "bad value for --seconds"},
             {{"--seconds", "."}, "bad value for --seconds"},
             {{"--seconds", "1e"}, "bad value for --seconds"},
             {{"--seed", "-3"}, "bad value for --seed"},
             {{"--seed", " -1"}, "bad value for --seed"},
             {{"--seed", " 1"}, "bad value for --seed"},
             {{"--seed", "0x10"}, "bad value for --seed"},
             {{"--seed", "1e3"}, "bad value for --seed"},
             {{"--seed", "99999999999999999999999"}, "bad value for --seed"},
             {{"--save", ""}, "bad value for --save"},
             {{"--window", "390"}, "bad value for --window: '390'"},
             {{"--window", "390x844x2"}, "bad value for --window"},
             {{"--window", "20x20"}, "bad value for --window"},
             {{"--window", "390X844"}, "bad value for --window"},
         }) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

namespace {
struct RunResult {
    int code;
    std::string out;
};
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";
// Runs the program through the shell, which splits args at spaces, so a path with a space would
// need its own quotes. env is put directly in front of the command and must end in a space, as
// kNoLeakCheck does. The code stays -1 if the pipe cannot be opened or the command does not exit
// normally.
RunResult RunProgram(const std::string& args, const char* env = "") {
    const char* bin = std::getenv("SHATTERLOOP_BIN");
    std::string cmd = env + std::string(bin ? bin : "shatterloop") + " " + args + " 2>&1";
    RunResult r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    // A line longer than the buffer arrives in pieces and is joined again. Reading goes on to the
    // end of the output, so the program is never stuck on a full pipe while pclose waits for it.
    while (fgets(buf.data(), buf.size(), p))
        r.out += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
}  // namespace

TEST(CommandLineTest, TheProgramExitsTwoWithOneLineOnABadOption) {
    RunResult r = RunProgram("--bogus");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("--bogus"), std::string::npos);
}

TEST(CommandLineTest, TheProgramRunsHeadlessForGivenSeconds) {
    std::string save = ::testing::TempDir() + "cli_headless.db";
    std::remove(save.c_str());
    RunResult r = RunProgram("--headless --seconds 5 --seed 1 --save " + save);
    EXPECT_EQ(r.code, 0) << r.out;
    // 5 seconds must give exactly 300 frames, which is 60 frames for each second asked for.
    EXPECT_NE(r.out.find("\"frames\":300"), std::string::npos) << r.out;
    EXPECT_EQ(RunProgram("--version").code, 0);
    EXPECT_EQ(RunProgram("--help").code, 0);
}

TEST(CommandLineTest, TheGameDoesNotStartOnABrokenLevel) {
    std::string dir = ::testing::TempDir() + "broken_levels";
    // The JSON lacks its closing brace, so the file cannot be parsed. The single quotes keep the
    // shell from eating the double quotes inside.
    std::string cmd =
        "mkdir -p " + dir + " && printf '{\"name\": \"x\", \"shapes\": []' > " + dir + "/01_x.json";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    RunResult r = RunProgram("--headless --seconds 1 --levels " + dir);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("01_x.json"), std::string::npos) << r.out;
}

// On a machine with no sound card the game says so in its one line; the sound and drawing
// libraries' own complaints stay out of the player's terminal.
TEST(CommandLineTest, AStartPrintsOnlyTheGamesOwnLines) {
    // The process id keeps two test runs on one machine off each other's save.
    std::string dir = ::testing::TempDir() + std::to_string(getpid()) + "_";
    for (const std::string& mode :
         std::vector<std::string>{"--headless", "--screenshot " + dir + "quiet_start.png"}) {
        SCOPED_TRACE(mode);
        std::string save = dir + "quiet_start.db";
        std::remove(save.c_str());
        // The GL driver's own allocations outlive it at exit, which is not what this checks.
        RunResult r = RunProgram(mode + " --seconds 0.5 --seed 1 --save " + save, kNoLeakCheck);
        // The headless mode comes first in the list, so it has been checked in full by the time a
        // missing display skips the rest.
        if (r.code == 3) GTEST_SKIP() << "no display for the windowed start";
        ASSERT_EQ(r.code, 0) << r.out;
        std::istringstream lines(r.out);
        int audioLines = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line == "warning: no audio device: the game plays silent") {
                ++audioLines;
                continue;
            }
            // rfind with position 0 can match only at the start of the line, so this is a "starts
            // with" test.
            bool own = line.rfind("[Singleton] ", 0) == 0 || line.rfind("{\"seconds\":", 0) == 0;
            EXPECT_TRUE(own) << "unexpected line: " << line;
        }
        EXPECT_LE(audioLines, 1) << r.out;
    }
}
