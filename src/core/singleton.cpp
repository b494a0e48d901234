// Type names for the singleton lookup's log lines, and the application-quit flag.
#include "core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

std::string TypeDisplayName(const char* mangled) {
    int status = 0;
    // The demangler returns a malloc'd buffer the caller must release, hence std::free; if it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    // Keeps what follows the last "::", so "a::b::Foo" gives "Foo".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {
std::vector<bool*>& QuittingFlags() {
    static std::vector<bool*> flags;
    return flags;
}

bool gQuitting = false;
}  // namespace

void RegisterQuittingFlag(bool* flag) {
    QuittingFlags().push_back(flag);
}

bool IsApplicationQuitting() {
    return gQuitting;
}

// Reaches only flags registered so far; a type registering later copies gQuitting in Singleton's
// Lookup, through IsApplicationQuitting.
void MarkApplicationQuitting() {
    gQuitting = true;
    for (bool* f : QuittingFlags())
        *f = true;
}

void ClearApplicationQuitting() {
    gQuitting = false;
    for (bool* f : QuittingFlags())
        *f = false;
}
