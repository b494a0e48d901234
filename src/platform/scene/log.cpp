// Writes log lines to stderr with a level prefix, or into the innermost capture.
#include "platform/scene/log.h"

#include <cstdio>

namespace sl {

namespace {
// Top of a chain of live captures linked through their previous_ pointers; null sends lines to
// stderr.
LogCapture* gCapture = nullptr;
bool gVerbose = false;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    // Reached only by a value outside the four enumerators, since the switch has no default.
    return "";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
    // Tested before the verbosity check, so hidden Debug lines are captured too. The level is
    // stored apart and no prefix is added to the text.
    if (gCapture) {
        gCapture->lines.push_back({level, text});
        return;
    }
    if (level == LogLevel::Debug && !gVerbose) return;
    std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
}

void Log::SetVerbose(bool verbose) {
    gVerbose = verbose;
}

LogCapture::LogCapture() : previous_(gCapture) {
    gCapture = this;
}
// Puts back what the constructor found, so nested captures must end in reverse order of creation.
LogCapture::~LogCapture() {
    gCapture = previous_;
}

bool LogCapture::Contains(const std::string& fragment) const {
    return Count(fragment) > 0;
}

// Counts lines, not occurrences: "na" in "banana" adds one.
int LogCapture::Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines)
        n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace sl
