#pragma once

#include "base/async/task.hpp"
#include "base/async/time.hpp"

#include <functional>

namespace tandro {

/// A freshness loop: sleeps `every` on the monotonic clock, then awaits `poll`, over and over until its task
/// is cancelled. A sleep cut short counts as ended; polls never overlap, and the next sleep starts when the
/// poll (and the reload it made) has ended.
rt::Task<void> pollEvery(rt::Duration every, std::function<rt::Task<bool>()> poll);

} // namespace tandro
