#pragma once

#include "core/problem.hpp"

namespace tandro {

class APIError;

/// The problem a failed service call shows: offline, too many tries, or that it didn't go through. The
/// service's own message is never shown.
Problem problemOf(const APIError& error);

} // namespace tandro
