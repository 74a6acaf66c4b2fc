#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// Read access to environment variables, so that code reading them can be given a fixed set in tests.
class Environment {
public:
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

    /// The process environment (getenv).
    static Environment process();
    /// Exactly these variables.
    static Environment fixed(std::map<std::string, std::string> variables);

    explicit Environment(Lookup lookup) : lookup_(std::move(lookup)) {}

    /// The value when set, even if empty.
    std::optional<std::string> get(const std::string& name) const { return lookup_(name); }
    /// The value when set and not empty.
    std::optional<std::string> nonEmpty(const std::string& name) const {
        auto v = get(name);
        return v && !v->empty() ? v : std::nullopt;
    }

private:
    Lookup lookup_;
};

} // namespace tandro
