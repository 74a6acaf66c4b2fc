#pragma once

#include <memory>
#include <string>
#include <vector>

// What the tasks under test did, in order; shared with them by value.
using Log = std::shared_ptr<std::vector<std::string>>;
inline Log makeLog() {
    return std::make_shared<std::vector<std::string>>();
}
