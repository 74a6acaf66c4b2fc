#pragma once

#include "api/client/contract_names.hpp"
#include "api/client/endpoint_info.hpp"
#include "api/contract/contract_row.hpp"
#include "api/contract/type_name.hpp"
#include "base/json/json.hpp"

#include <any>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tandro {

/// The service contract held as data: the version and base path of the endpoints, the request header names,
/// the endpoint table by name, the push payload coders by kind and the error body's coder. Never
/// instantiated. Nothing on the request path reads the tables; each is built on its first read.
struct Contract {
    Contract() = delete;

    static constexpr std::string_view version = ContractNames::version;
    /// Ends in `version`; the two are kept as separate constants on purpose.
    static constexpr std::string_view base = ContractNames::base;

    /// The names the request builder sends its headers under.
    using Header = ContractNames::Header;

    /// The coder of one wire type. Immutable once made and shareable between threads: the functions are
    /// concrete per type, capture nothing and make a fresh decoder and encoder on every call.
    struct Coder {
        /// The wire type's declared name, without namespaces ("SendCodeBody").
        std::string typeName;
        /// Decodes the JSON bytes as the wire type; the value comes back type-erased (recover it with
        /// std::any_cast to the wire type). Throws the decoder's error.
        std::any (*decode)(std::string_view json) = nullptr;
        /// Decodes the JSON bytes and encodes the value again in canonical form: compact, with the keys of
        /// every object sorted. Throws the decoder's or the encoder's error; no partial output.
        std::string (*roundTrip)(std::string_view json) = nullptr;
    };

    /// One endpoint of the table: its description and the coders of its body, query and response types.
    /// `body` is absent for a body-less endpoint, `query` for a query-less one, `response` for a download
    /// (raw bytes); for a stream, `response` decodes one event.
    struct Entry {
        EndpointInfo info;
        std::optional<Coder> body;
        std::optional<Coder> query;
        std::optional<Coder> response;
    };

    using Endpoints = std::unordered_map<std::string_view, Entry>;
    using Pushes = std::unordered_map<std::string_view, Coder>;

    /// The coder of wire type T, with its type name computed once here. Needs T's codec instantiated (its
    /// wire .cpp); any caller may make one, the tables make theirs the same way.
    template <class T> static Coder coder();

    /// Every endpoint's row, numbered 1 to 286 in contract order (row n at index n - 1).
    [[nodiscard]] static std::span<const ContractRow> rows();

    /// The row of the endpoint with exactly this name (case-sensitive), or nullptr. The lookup table is built
    /// on the first call, once, and is immutable afterwards.
    [[nodiscard]] static const ContractRow* row(std::string_view name);

    /// The endpoint table, keyed by endpoint name (case-sensitive), built on the first read from the typed
    /// endpoints bound in api/contract/endpoints/ and immutable afterwards. It holds every bound endpoint;
    /// rows whose wire types have not been bound yet are found through row() only. How a group of rows is
    /// bound: api/contract/README.md.
    [[nodiscard]] static const Endpoints& endpoints();

    /// The push payload coders by kind (case-sensitive): "studio" (PushStudio) and "alert" (PushAlert), built
    /// on the first read and immutable afterwards.
    [[nodiscard]] static const Pushes& pushes();

    /// The coder of the service's error body (ErrorEnvelope), made on the first read.
    [[nodiscard]] static const Coder& error();
};

template <class T> Contract::Coder Contract::coder() {
    return Coder{
        .typeName = contract::printedTypeName<T>(),
        .decode = [](std::string_view bytes) -> std::any { return json::decode<T>(bytes); },
        .roundTrip = [](std::string_view bytes) { return json::canonical<T>(bytes); },
    };
}

} // namespace tandro
