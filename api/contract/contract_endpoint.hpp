#pragma once

#include "api/client/endpoint_info.hpp"
#include "api/contract/contract_rows.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tandro {

/// An endpoint name as a template argument.
template <std::size_t N> struct EndpointName {
    char text[N]{};

    consteval EndpointName(const char (&name)[N]) { std::copy_n(name, N, text); }
    [[nodiscard]] constexpr std::string_view view() const { return {text, N - 1}; }
};

/// The base of a typed endpoint: `info` is the contract's row of that name (a name outside the contract does
/// not compile), and the three wire types are the row's. A typed endpoint reads
///     namespace API {
///     struct SendCode : ContractEndpoint<"sendCode", SendCodeBody, NoQuery, SendCodeResponse> {};
///     }
template <EndpointName Name, class BodyType, class QueryType, class ResponseType> struct ContractEndpoint {
    static constexpr EndpointInfo info = contractRow(Name.view()).info;
    using Body = BodyType;
    using Query = QueryType;
    using Response = ResponseType;
};

/// The typed endpoints of one group of rows, in contract order.
template <class... Endpoint> struct EndpointList { static constexpr std::size_t size = sizeof...(Endpoint); };

/// True when every endpoint of the list is a row of `part`, and they stand in the part's order.
template <class... Endpoint, std::size_t N>
consteval bool inContractOrder(EndpointList<Endpoint...>, const std::array<ContractRow, N>& part) {
    const std::array<EndpointInfo, sizeof...(Endpoint)> bound{Endpoint::info...};
    std::size_t next = 0;
    for (const EndpointInfo& info : bound) {
        while (next < N && part[next].info != info) {
            ++next;
        }
        if (next == N) {
            return false;
        }
        ++next;
    }
    return true;
}

} // namespace tandro
