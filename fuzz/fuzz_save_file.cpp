// libFuzzer target for the desktop save's reader: any bytes at the save path either are set
// aside as not a save, with their bytes kept, or open as a save whose game keys the key rules
// hold within their domains; every problem is one line, and the opened save takes writes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/stored_keys.h"
#include "store_checks.h"

namespace {

namespace fs = std::filesystem;

// On a RAM disk where there is one: the target writes and removes a file per input.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("sl-fuzz-save-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = WorkDir();
    const std::string path = (dir / "save.db").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int errors = 0;
    bool setAside = false;
    auto onError = [&](const std::string& line) {
        fuzzcheck::RequireOneLine(line);
        ++errors;
        setAside = setAside || line.find("moved it to") != std::string::npos;
    };
    auto oneLine = [](const std::string& line) { fuzzcheck::RequireOneLine(line); };
    {
        auto store = sl::OpenSqliteStore(path, onError, oneLine);
        store->ApplyRules(StoredKeyRules(), oneLine);
        fuzzcheck::RequireGameKeysWithinDomains(*store);
        // A save that opened takes writes, unless a line has said why not.
        store->SetInt("Level_Add", 1);
        bool committed = store->Commit();
        FUZZ_REQUIRE(committed || errors > 0);
    }
    if (setAside) {
        // The bytes that were no save are kept whole beside it.
        bool found = false;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.find(".broken-") == std::string::npos || name.ends_with("-wal") ||
                name.ends_with("-shm")) {
                continue;
            }
            FUZZ_REQUIRE(fs::file_size(entry.path()) == size);
            found = true;
        }
        FUZZ_REQUIRE(found);
    }
    // A save is read, set aside or refused in one line; a refused write may add one more.
    FUZZ_REQUIRE(errors <= 2);
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove(entry.path());
    return 0;
}
