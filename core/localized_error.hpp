#pragma once

#include <optional>
#include <string>

namespace tandro {

/// What an error adds when it has a text meant for people (beside tandro::Error, whose `what()` is for logs).
/// A screen shows `errorDescription()` when present; other errors get a generic sentence.
class LocalizedError {
public:
    virtual ~LocalizedError() = default;
    virtual std::optional<std::string> errorDescription() const = 0;
};

} // namespace tandro
