// The table of template names that copies' roots share.
#include "platform/scene/template_object.h"

#include <mutex>
#include <unordered_set>

namespace sl {

const std::string& Template::None() {
    static const std::string kNone;
    return kNone;
}

const std::string& Template::KeepName(std::string name) {
    // Never destroyed, like the pools: an object may outlive static destruction and still read
    // its name. A set's entries stay where they are as it grows. The lock is for a template
    // made off the frame loop's thread, as a level may be read; it never contends.
    static auto* const names = new std::unordered_set<std::string>();
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    return *names->insert(std::move(name)).first;
}

}  // namespace sl
