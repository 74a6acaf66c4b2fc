#pragma once

#include <string_view>

namespace tandro {

/// The contract's fixed names every request is built from: the endpoints' base path and the request header
/// names. They sit here, below the contract, so that the client needs nothing of it; `Contract` publishes the
/// same constants.
struct ContractNames {
    ContractNames() = delete;

    static constexpr std::string_view version = "v1";
    /// Ends in `version`; the two are kept as separate constants on purpose.
    static constexpr std::string_view base = "/api/m/v1";

    /// The names the request builder sends its headers under.
    struct Header {
        Header() = delete;

        static constexpr std::string_view authorization = "Authorization";
        static constexpr std::string_view org = "X-Korvanel-Org";
        static constexpr std::string_view device = "X-Korvanel-Device";
        static constexpr std::string_view idempotencyKey = "Idempotency-Key";
        static constexpr std::string_view registerDevice = "X-Korvanel-Register";
        static constexpr std::string_view registerOperator = "X-Korvanel-Operator";
    };
};

} // namespace tandro
