// The save file's check, before the backend opens it for writing: whether the file is our save,
// a broken one or out of reach for now, read without writing to it (SQLite's quick check, the
// journal a killed game left), and the move aside of a file that is not our save.
#pragma once

#include <optional>
#include <string>

#include "platform/store/store_backend.h"

namespace sl {

// What an existing file turned out to be, learned without writing a byte to it.
struct SaveInspection {
    // Save: our table, its values read. Broken: SQLite's own verdict or the schema say it is not
    // a save of ours. Unavailable: a lock, a permission, the disk: nothing is known of the bytes.
    enum class Kind { Save, Broken, Unavailable };
    Kind kind = Kind::Save;
    std::string problem;
    StoreValues values;
    int code = 0;  // SQLite's primary result code where it failed
};

// Reads the file at `path` without writing to it; a row we could not have written is left out
// with one line through `warn`, said once. A file we may not write (`readOnly`) is read as
// immutable at once: a plain reader would leave SQLite's journal files beside it, which no one
// then removes.
SaveInspection InspectSaveFile(const std::string& path, const StoreErrorLog& warn,
                               bool readOnly = false);

// Renames the broken file, and the journal files beside it, to a name no earlier broken copy
// holds, and returns that name; its bytes stay as they were, for the player or a developer to
// look at. Nullopt, with `why`, when a rename fails.
std::optional<std::string> MoveSaveAside(const std::string& path, std::string& why);

}  // namespace sl
