// Where the desktop save file lives when the command line names none.
// Opening it is OpenSqliteStore's job (key_value_store.h).
#pragma once

#include <string>

namespace sl {

// $XDG_DATA_HOME/shatterloop/save.db, or $HOME/.local/share/shatterloop/save.db when
// XDG_DATA_HOME is unset, empty or relative.
std::string DefaultSavePath();

}  // namespace sl
