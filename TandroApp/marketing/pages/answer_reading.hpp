#pragma once

#include "base/json/json.hpp"
#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"

#include <optional>
#include <string_view>

namespace tandro::marketing_pages {

/// An answer the pages read from its bytes themselves, or none when it does not read; logged as the client
/// logs an answer that does not match the contract.
template <class T> std::optional<T> readAnswer(std::string_view endpoint, std::string_view bytes) {
    try {
        return json::decode<T>(bytes);
    } catch (const json::DecodeError& error) {
        log::Logger(KitBrand::current().id, "api")
            .error("%{public}s: answer didn't match the contract: %{public}s", endpoint, error.what());
        return std::nullopt;
    }
}

} // namespace tandro::marketing_pages
