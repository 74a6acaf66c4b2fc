#pragma once

// The system's error base lives in base/ so that every layer shares one definition.
#include "base/error.hpp"
