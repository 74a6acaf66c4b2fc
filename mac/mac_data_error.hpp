#pragma once

#include "base/error.hpp"

#include <optional>
#include <string>

namespace tandro::mac {

/// What every device bridge throws: one whole sentence for the person, shown as it stands.
class MacDataError : public Error {
public:
    explicit MacDataError(std::string message) : Error(message), message(std::move(message)) {}
    std::optional<std::string> errorDescription() const override { return message; }

    std::string message;
};

} // namespace tandro::mac
