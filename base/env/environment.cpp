/*
 * Wraps two sources of variables as lookup closures: one asks getenv on every call, the other
 * searches a map it owns.
 */
#include "base/env/environment.hpp"

#include <cstdlib>

namespace tandro {

Environment Environment::process() {
    return Environment([](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        // Testing the pointer keeps an unset variable apart from an empty one.
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
}

Environment Environment::fixed(std::map<std::string, std::string> variables) {
    return Environment([vars = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

} // namespace tandro
