// The time stamp in a broken save's name, shared by the file and the localStorage saves.
#include "platform/store/broken_copy.h"

#include <ctime>

namespace sl {

std::string BrokenCopyName(const std::string& name) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return name + ".broken-" + buf;
}

}  // namespace sl
