#pragma once

#include <string>
#include <string_view>

namespace tandro {

/// A random (version 4) UUID in lower-case text: "3f2b8c1e-7d4a-4b9e-a1c2-0e5f6a7b8c9d".
std::string makeUuid();

/// Whether `text` is a UUID in the 8-4-4-4-12 hex form (either case, any version).
bool isUuid(std::string_view text);

} // namespace tandro
