// The game binary against saves it cannot use as it wishes: unreadable, read-only, a folder in
// the way, killed in the middle of play. Permissions do not bind root, so where the tests run
// as root the game runs under the unprivileged "nobody" through setpriv.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using sl::test::ReadBytes;
using sl::test::TempDir;

const char* GameBinary() {
    return std::getenv("SHATTERLOOP_BIN");
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& outFile) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The exit code, or 128 + the signal that ended the process.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Account {
    uid_t uid;
    gid_t gid;
};

// Everything the game under test touches: the temp dir opened for others, the case's own
// folder handed to the account the game runs as.
class SaveAccessTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!GameBinary()) GTEST_SKIP() << "SHATTERLOOP_BIN is not set";
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) GTEST_SKIP() << "no unprivileged account \"nobody\" to run the game as";
            if (std::system("command -v setpriv >/dev/null") != 0) {
                GTEST_SKIP() << "setpriv is missing";
            }
            account = Account{nobody->pw_uid, nobody->pw_gid};
            prefix = {"setpriv", "--reuid=" + std::to_string(account.uid),
                      "--regid=" + std::to_string(account.gid), "--clear-groups", "--"};
        } else {
            account = Account{geteuid(), getegid()};
        }
        fs::permissions(dir.Path(), fs::perms::all);
        folder = dir.Path() / "home";
        fs::create_directory(folder);
        Hand(folder);
    }

    void Hand(const fs::path& path) { ASSERT_EQ(chown(path.c_str(), account.uid, account.gid), 0); }

    // A save as an earlier run leaves it: money 500 and two balls.
    void WriteSave(const std::string& path) {
        {
            auto store = sl::OpenSqliteStore(path);
            store->SetDouble("MoneyTotalIncome", 500);
            store->SetInt("Level_Add", 2);
            ASSERT_TRUE(store->Commit());
        }
        Hand(path);
    }

    // Runs a short headless game on `save`; returns its exit code and fills `output`.
    int Play(const std::string& save, double seconds = 1) {
        std::vector<std::string> args = prefix;
        for (std::string a :
             {std::string(GameBinary()), std::string("--headless"), std::string("--seconds"),
              std::to_string(seconds), std::string("--save"), save})
            args.push_back(a);
        const std::string out = (dir.Path() / "output.txt").string();
        int rc = Wait(Spawn(args, out));
        output = ReadBytes(out);
        return rc;
    }

    std::vector<std::string> Names(const fs::path& where) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(where))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    fs::path folder;
    Account account{};
    std::vector<std::string> prefix;
    std::string output;
};

TEST_F(SaveAccessTest, ASaveTheGameCannotUseIsNeverMovedAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        bool file;  // a save from an earlier run is there
        mode_t fileMode;
        mode_t folderMode;  // of the folder that holds the save
        bool folderAtPath;  // the save path names a folder
        const char* said;
        bool keepsValues;  // plays with the money of the save
    };
    const Case cases[] = {
        {"unreadable file", true, 0000, 0755, false, "cannot read save file", false},
        {"read-only file", true, 0444, 0755, false, "cannot write save file", true},
        {"read-only folder", true, 0644, 0555, false, "cannot write save file", true},
        {"read-only folder without a save", false, 0, 0555, false, "cannot create save file",
         false},
        {"folder at the save path", false, 0, 0755, true, "is a folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path here = folder / (std::string("case-") + std::to_string(&c - cases));
        fs::create_directory(here);
        Hand(here);
        const std::string save = (here / "save.db").string();
        std::string bytes;
        if (c.file) {
            WriteSave(save);
            bytes = ReadBytes(save);
            ASSERT_EQ(chmod(save.c_str(), c.fileMode), 0);
        }
        if (c.folderAtPath) {
            fs::create_directory(save);
            sl::test::WriteBytes(save + "/keep.txt", "the player's file");
            Hand(save);
            Hand(save + "/keep.txt");
        }
        ASSERT_EQ(chmod(here.c_str(), c.folderMode), 0);
        const std::vector<std::string> before = Names(here);

        EXPECT_EQ(Play(save), 0) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_NE(output.find("\"" + save + "\""), std::string::npos) << output;
        EXPECT_NE(output.find("playing on without saving"), std::string::npos) << output;
        EXPECT_EQ(output.find("broken"), std::string::npos) << output;
        EXPECT_NE(output.find(c.keepsValues ? "\"money\":5" : "\"money\":34"), std::string::npos)
            << output;
        // Nothing renamed, nothing added beside the save, nothing written into it.
        chmod(here.c_str(), 0755);
        std::vector<std::string> after = Names(here);
        std::erase(after, "analytics.jsonl");
        EXPECT_EQ(after, before);
        if (c.file) {
            chmod(save.c_str(), 0644);
            EXPECT_EQ(ReadBytes(save), bytes);
        }
        if (c.folderAtPath) {
            EXPECT_EQ(ReadBytes(save + "/keep.txt"), "the player's file");
        }
    }
}

TEST_F(SaveAccessTest, ProgressSurvivesKillNineAtAnyMoment) {
    const std::string save = (folder / "save.db").string();
    int lastBalls = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> args = prefix;
        for (std::string a :
             {std::string(GameBinary()), std::string("--headless"), std::string("--autoplay"),
              std::string("--seconds"), std::string("1e6"), std::string("--save"), save})
            args.push_back(a);
        pid_t pid = Spawn(args, (dir.Path() / "output.txt").string());
        // Kills land early in start-up and deep in play.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 90 * round));
        kill(pid, SIGKILL);
        EXPECT_EQ(Wait(pid), 128 + SIGKILL);

        std::vector<std::string> errors;
        auto store = sl::OpenSqliteStore(
            save, [&](const std::string& l) { errors.push_back(l); },
            [&](const std::string& l) { errors.push_back(l); });
        EXPECT_TRUE(errors.empty()) << errors.front();
        // What was bought stays bought: the save never goes back.
        int balls = store->GetInt("Level_Add", 0);
        EXPECT_GE(balls, lastBalls);
        lastBalls = balls;
        store.reset();
        for (const std::string& name : Names(folder))
            EXPECT_EQ(name.find("broken"), std::string::npos) << name;
        // The next round's game writes the file as the account it runs under.
        for (const std::string& name : Names(folder))
            Hand(folder / name);
    }
    EXPECT_GT(lastBalls, 0) << "the autoplayer bought nothing in the time it had";
}

TEST_F(SaveAccessTest, SigtermAndSigintEndTheGameAfterItsFrameAndCommitTheSave) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string save = (folder / ("save-" + std::to_string(sig) + ".db")).string();
        std::vector<std::string> args = prefix;
        for (std::string a :
             {std::string(GameBinary()), std::string("--headless"), std::string("--autoplay"),
              std::string("--seconds"), std::string("1e6"), std::string("--save"), save})
            args.push_back(a);
        const std::string out = (dir.Path() / "output.txt").string();
        // The signal must come once the game is playing, its handlers in place: a fixed wait
        // lost that race on a loaded machine (the sanitizer build boots slowly). The first level's
        // start, inside the frame loop, adds an analytics event to the file beside the save.
        const auto analytics = folder / "analytics.jsonl";
        std::error_code ec;
        auto written = [&] {
            const auto size = std::filesystem::file_size(analytics, ec);
            return ec ? std::uintmax_t{0} : size;
        };
        const std::uintmax_t before = written();
        pid_t pid = Spawn(args, out);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && written() <= before)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, sig);
        EXPECT_EQ(Wait(pid), 0);
        output = ReadBytes(out);
        // The summary of the run is printed, and the save holds what it says.
        const std::string key = "\"Add\":{\"level\":";
        size_t at = output.find(key);
        ASSERT_NE(at, std::string::npos) << output;
        int summaryBalls = std::atoi(output.c_str() + at + key.size());
        auto store = sl::OpenSqliteStore(save);
        EXPECT_EQ(store->GetInt("Level_Add", -1), summaryBalls) << output;
        EXPECT_TRUE(store->HasKey("MoneyTotalIncome"));
        for (const std::string& name : Names(folder))
            Hand(folder / name);
    }
}

}  // namespace
