// Tests of the default save path rules. Opening the file is tested with the SQLite store.
#include "platform/store/save_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sl {
namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PathCase {
    const char* name;
    const char* xdgDataHome;  // null: unset
    const char* expected;
};

class DefaultSavePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(DefaultSavePathTest, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    EXPECT_EQ(DefaultSavePath(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SavePath, DefaultSavePathTest,
    testing::Values(PathCase{"XdgSet", "/data", "/data/shatterloop/save.db"},
                    PathCase{"XdgUnset", nullptr, "/home/player/.local/share/shatterloop/save.db"},
                    PathCase{"XdgEmpty", "", "/home/player/.local/share/shatterloop/save.db"},
                    PathCase{"XdgRelative", "data",
                             "/home/player/.local/share/shatterloop/save.db"}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace sl
