// The default save path from the XDG base-directory variables.
// Reads the environment only; creating the directories is left to the store.
#include "platform/store/save_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace sl {

namespace {

std::string FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDir() {
    std::string home = FromEnv("HOME");
    if (!home.empty()) return home;
    // A session without HOME (some service managers) still has an account entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

}  // namespace

std::string DefaultSavePath() {
    // The XDG rules say a relative value is invalid and must be ignored.
    std::string dataHome = FromEnv("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') dataHome = HomeDir() + "/.local/share";
    return dataHome + "/shatterloop/save.db";
}

}  // namespace sl
