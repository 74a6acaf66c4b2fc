/*
 * Builds the message of a coding failure, rebuilding it each time an enclosing key or index goes
 * in front of the path.
 */
#include "base/json/error.hpp"

namespace tandro::json {

Error::Error(std::string reason) : tandro::Error(reason), reason_(std::move(reason)), message_(reason_) {}

void Error::prependKey(std::string_view key) {
    prepend(std::string(key));
}

void Error::prependIndex(std::size_t index) {
    prepend("[" + std::to_string(index) + "]");
}

void Error::prepend(std::string segment) {
    if (path_.empty()) {
        path_ = std::move(segment);
    } else if (path_.front() == '[') {
        // No dot before an index: orgs in front of [2].role gives orgs[2].role.
        path_ = std::move(segment) + path_;
    } else {
        path_ = std::move(segment) + "." + path_;
    }
    message_ = path_ + ": " + reason_;
}

} // namespace tandro::json
