// Local stand-ins for the outside services.
#include "platform/services/services.h"

#include <chrono>
#include <cstdio>

#include "platform/scene/log.h"

namespace sl {

namespace {
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void AnalyticsSdk::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Kept for tests and tools that look at what was sent; a long run sends without end, so
    // only the latest are held.
    if (events_.size() >= kKeptEvents)
        events_.erase(events_.begin(), events_.begin() + kKeptEvents / 2);
    // The 65th event first drops the oldest 32, so the list then holds 33.
    events_.push_back({now, status, progression});
    if (path_.empty()) return;
    // The event is already in memory by now, so a failed open loses only its line in the file.
    FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) {
        Log::Warning("analytics: cannot append to " + path_);
        return;
    }
    // Indexed by the enum's value, which starts at 1; slot 0 is filler.
    const char* names[] = {"", "Start", "Complete", "Fail"};
    std::fprintf(f, "{\"time\":%.3f,\"status\":\"%s\",\"progression\":\"%s\"}\n", now,
                 names[static_cast<int>(status)], JsonEscape(progression).c_str());
    std::fclose(f);
}

void SocialSdk::Init(std::function<void()> onInit, std::function<void(bool)> onVisibility) {
    // Set before `onInit` runs, so the callback can read initialized() to learn the outcome.
    initialized_ = available_;
    onVisibility_ = std::move(onVisibility);
    if (onInit) onInit();
}

void SocialSdk::ReportVisibility(bool shown) {
    if (onVisibility_) onVisibility_(shown);
}

void Haptics::MediumImpact() {
    ++mediumImpacts_;
    Log::Debug("haptics: medium impact");
}

}  // namespace sl
