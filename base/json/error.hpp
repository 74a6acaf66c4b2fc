#pragma once

#include "base/error.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tandro::json {

/// A coding failure with the key path where it happened ("orgs[2].role") and the reason ("expected string").
/// `what()` is "<path>: <reason>", or just the reason when the failure is at the top.
class Error : public tandro::Error {
public:
    explicit Error(std::string reason);

    const std::string& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }
    const char* what() const noexcept override { return message_.c_str(); }

    /// Used while the failure travels outward: the enclosing key or array index goes in front.
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);

private:
    void prepend(std::string segment);

    std::string reason_;
    std::string path_;
    std::string message_;
};

/// JSON that does not read as the wanted type (or is not JSON at all).
class DecodeError : public Error {
public:
    using Error::Error;
};

/// A value that JSON cannot hold (a NaN or infinite double).
class EncodeError : public Error {
public:
    using Error::Error;
};

} // namespace tandro::json
