#pragma once

namespace tandro::rt {

/// Whether properties have been written whose dependants have not heard of it yet (they hear on the next turn
/// of the main queue). Main thread only.
[[nodiscard]] bool changesPending();

} // namespace tandro::rt
