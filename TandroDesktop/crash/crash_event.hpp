#pragma once

#include "core/json_value.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// What a crash or hang report is made of, as the scrub hooks see it. `level` is "debug", "info", "warning",
/// "error" or "fatal".
struct Breadcrumb {
    std::string level = "info";
    std::string category;
    std::optional<std::string> type;
    std::optional<std::string> timestamp; // ISO 8601
    std::optional<std::string> origin;
    JSONObject data;
    std::string message;
    bool operator==(const Breadcrumb&) const = default;
};

struct CrashException {
    std::string type;
    std::optional<std::string> value;
    /// Raw frames, each "<module>+0x<offset>" or a bare address.
    std::vector<std::string> frames;
    bool operator==(const CrashException&) const = default;
};

struct CrashEvent {
    std::string level = "error";
    std::optional<JSONObject> user;
    std::optional<JSONObject> request;
    std::optional<JSONObject> extra;
    std::optional<std::string> serverName;
    std::optional<JSONObject> context;
    std::optional<std::vector<Breadcrumb>> breadcrumbs;
    /// The formatted message.
    std::optional<std::string> message;
    std::vector<CrashException> exceptions;
    std::optional<std::string> transaction;
    std::optional<std::map<std::string, std::string>> tags;
    std::optional<std::string> timestamp;
    bool operator==(const CrashEvent&) const = default;

    /// The event as it is uploaded.
    [[nodiscard]] JSONValue json() const;
};

} // namespace tandro
