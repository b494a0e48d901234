// The name a save that cannot be read is kept under, beside the live one, so that its bytes stay
// for the player or a developer to look at.
#pragma once

#include <string>

namespace sl {

// "<name>.broken-<YYYYMMDD-HHMMSS>", the time being now in local time.
std::string BrokenCopyName(const std::string& name);

}  // namespace sl
