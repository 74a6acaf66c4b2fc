#pragma once

#include "core/problem.hpp"

#include <exception>

namespace tandro {

class APIError;

/// The problem a failed call shows: offline, too many tries (with the wait), or that it didn't go through.
Problem problemFor(const APIError& error);
/// The same for any failure; an error that is not an APIError counts as a transport error.
Problem problemFor(std::exception_ptr failure);

} // namespace tandro
