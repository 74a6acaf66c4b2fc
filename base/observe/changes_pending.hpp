#pragma once

namespace tandro::rt {

/// Whether properties have been written whose dependants have not heard of it yet (they hear on the next turn
/// of the main queue). Main thread only.
[[nodiscard]] bool changesPending();

/// Tells the dependants of the properties written so far now, rather than on the next turn (a renderer that
/// must show every write before it takes the next input). Main thread only.
void deliverChanges();

} // namespace tandro::rt
