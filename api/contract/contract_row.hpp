#pragma once

#include "api/client/endpoint_info.hpp"

#include <cstdint>
#include <string_view>

namespace tandro {

/// One row of the service's endpoint table: the endpoint's description and the names of its wire types.
/// A name is empty where the endpoint has no body, no query, or answers raw bytes (a download).
struct ContractRow {
    EndpointInfo info;
    std::string_view body;
    std::string_view query;
    std::string_view response;

    constexpr bool operator==(const ContractRow&) const = default;
};

/// The notation the row tables are written in, close to how the contract lists them:
///     row("refund", post, "orders/:orderId/refund", {"orderId"}, sessionOrRegister, org | idempotent, 200,
///         "RefundBody", noQuery, "RefundResponse")
namespace rows {

using enum EndpointInfo::Method;
using enum EndpointInfo::Auth;

/// The flags a row sets; every row is live unless it says notLive.
struct Flags {
    unsigned bits = 0;

    constexpr Flags operator|(Flags other) const { return Flags{bits | other.bits}; }
    [[nodiscard]] constexpr bool has(Flags flag) const { return (bits & flag.bits) == flag.bits; }
};

inline constexpr Flags noFlags{0};
inline constexpr Flags org{1U << 0};
inline constexpr Flags idempotent{1U << 1};
inline constexpr Flags stream{1U << 2};
inline constexpr Flags upload{1U << 3};
inline constexpr Flags download{1U << 4};
inline constexpr Flags notLive{1U << 5};

inline constexpr std::string_view noBody{};
inline constexpr std::string_view noQuery{};
inline constexpr std::string_view rawBytes{};

[[nodiscard]] constexpr ContractRow row(std::string_view name, EndpointInfo::Method method,
                                        std::string_view path, PathParameters pathParameters,
                                        EndpointInfo::Auth auth, Flags flags, std::int64_t status,
                                        std::string_view body, std::string_view query,
                                        std::string_view response) {
    return ContractRow{
        .info =
            EndpointInfo{
                .name = name,
                .method = method,
                .path = path,
                .pathParameters = pathParameters,
                .auth = auth,
                .org = flags.has(org),
                .idempotent = flags.has(idempotent),
                .live = !flags.has(notLive),
                .stream = flags.has(stream),
                .upload = flags.has(upload),
                .download = flags.has(download),
                .status = status,
            },
        .body = body,
        .query = query,
        .response = response,
    };
}

} // namespace rows
} // namespace tandro
