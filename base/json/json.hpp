#pragma once

// The JSON codec kit: every wire type is a plain described struct, read and written by one set of rules.
//
// Declaring a wire type (in a header; no Boost.JSON there):
//
//     #include "base/json/json.hpp"
//     struct MeResponse {
//         struct Org {
//             std::string id;
//             Role role;                            // an open string (json::OpenString, below)
//             std::optional<std::string> place;     // left out when absent
//             json::Nullable<std::int64_t> limit;   // written as null when absent
//             bool operator==(const Org&) const = default;
//         };
//         std::vector<Org> orgs;
//         bool demo;
//         bool operator==(const MeResponse&) const = default;
//     };
//     BOOST_DESCRIBE_STRUCT(MeResponse::Org, (), (id, role, place, limit))
//     BOOST_DESCRIBE_STRUCT(MeResponse, (), (orgs, demo))
//
// (BOOST_DESCRIBE_STRUCT goes at namespace scope in the struct's namespace; for a class template use
// BOOST_DESCRIBE_CLASS(T, (), (members...), (), ()) inside the body. At most 52 members per struct.)
//
// Instantiating its codec (one line in the .cpp beside its header, at file scope outside any namespace, once
// per type in the program; the types nested in it come along):
//
//     #include "base/json/codec.hpp"
//     TANDRO_JSON_CODEC(tandro::MeResponse)
//
// Using it anywhere (only this header needed):
//
//     auto me = json::decode<MeResponse>(bytes);            // bytes: std::string_view; or a json::Value
//     std::string out = json::encode(me);                   // compact, keys in declaration order
//     std::string canon = json::canonical<MeResponse>(bytes); // decode, then encode with sorted keys
//     json::QueryItems items = json::queryItems(query);     // sorted (key, value) pairs for a URL query
//
// The rules (the same for every wire type):
// - Keys are the field names exactly; one trailing underscore of a C++ name is dropped (`default_` is
//   "default"). Unknown keys are ignored (so they are dropped on re-encode, except inside `Unknown`).
// - Required field: present, non-null, of the right kind. `std::optional` / `json::Nullable`: missing or null
//   is absent, a wrong kind fails. No defaults. One bad array element fails the whole value.
// - A required field of type `json::Value`, a union, or an empty record also takes null (as the value
//   null, `Unknown(null)`, or the empty record); only a missing key fails it.
// - `std::int64_t`: integral numbers in range only. 2.5, "3", 1e30 fail. A number written with a fraction or
//   an exponent is taken when its value is integral and below 2^53 in magnitude (3.0 is 3, 1e3 is 1000);
//   from 2^53 on a double cannot say which integer was meant, so it fails. `double`: any number. `bool`:
//   true/false only.
// - Field types: std::string, std::int64_t, double, bool, json::Value, json::Object, std::map of
//   std::string to T, std::vector<T> (with `std::vector<json::Nullable<T>>` for arrays with null elements),
//   std::optional<T>, json::Nullable<T>, open strings, unions and other described structs.
// - A described struct with no members (`BOOST_DESCRIBE_STRUCT(NoBody, (), ())`) writes {} and reads from
//   any JSON value.
// - Failures throw json::DecodeError, whose what() names the key path: "orgs[2].role: expected string".
//   Text that is not JSON fails with "not valid JSON at byte <offset>: <reason>". Encoding fails only for a
//   NaN or infinite double, or for keys of one object that become equal once broken UTF-8 is replaced
//   (json::EncodeError, with the path). Both derive from tandro::Error.
//
// Open strings: `struct Role : json::OpenString<Role> {...}` with constants and `known` (open_string.hpp).
// A constant is named from its raw value: split at every character that is not a letter or digit, keep the
// first piece, capitalise the first letter of each later piece, lower-case the first letter of the result,
// put `n` before a leading digit, append `_` for a value listed twice or for a C++ keyword ("union" is
// `union_`): "money_trouble" `moneyTrouble`, "last-month" `lastMonth`, "CH" `cH`, "7d" `n7d`.
//
// Tagged unions (tagged_union.hpp): declare the payloads first (they cannot be nested in the union itself),
// then derive the union, and alias the payloads inside when the names should read as nested:
//
//     namespace stream_event {
//     struct TextEnd { std::string event; std::string id; bool operator==(const TextEnd&) const = default; };
//     struct Done { std::string event; bool operator==(const Done&) const = default; };
//     BOOST_DESCRIBE_STRUCT(TextEnd, (), (event, id))
//     BOOST_DESCRIBE_STRUCT(Done, (), (event))
//     } // namespace stream_event
//     struct StreamEvent : json::TaggedUnion<"event", json::Case<"text_end", stream_event::TextEnd>,
//                                            json::Case<"done", stream_event::Done>> {
//         using TaggedUnion::TaggedUnion;
//         using TextEnd = stream_event::TextEnd;
//         using Done = stream_event::Done;
//     };
//
// It is a std::variant<TextEnd, Done, json::Unknown>; `ev.as<TextEnd>()`, `ev.isUnknown()`, std::visit.
// Discriminator keys in use: "type", "event", "kind", "channel", "action", "status". Case payload types must
// differ within one union.
//
// Untagged unions (untagged_union.hpp): `struct S : json::UntaggedUnion<V1, V2> { using UntaggedUnion::
// UntaggedUnion; static constexpr std::array<std::size_t, 2> tryOrder{1, 0}; };` tries V2, then V1, then
// holds `Unknown`. Variants may be records or plain values (std::string, std::vector<std::string>).
//
// Naming: each top-level wire type is its own C++ type; nested copies of one shape may share a definition
// (an alias, or a template on a tag). Top-level copies of one shape derive from it and add nothing:
//
//     struct BookingCancelResponse : booking::Record {
//         bool operator==(const BookingCancelResponse&) const = default;
//     };
//     BOOST_DESCRIBE_STRUCT(BookingCancelResponse, (booking::Record), ())
//
// (a record's keys are those of its described bases, then its own). A nested type that C++ cannot declare
// under its given name because it would repeat the name of its enclosing type takes the suffix `Type`:
// Card::Proposal::Proposal is Card::Proposal::ProposalType, and likewise Attachment::Attachment,
// Invoice::Invoice (inside the credit-note and invoice responses), Choice::Choice, Channel::Channel,
// Engine::Engine, Kind::Kind, Shipping::Shipping.
//
// Where the copies must not even compare with one another, the shape can be a class template on the type
// itself instead:
//
//     template <class Self> struct Record {
//         std::string id;
//         bool operator==(const Record&) const = default;
//         BOOST_DESCRIBE_CLASS(Record, (), (id), (), ())
//     };
//     struct SaveResponse : Record<SaveResponse> {
//         bool operator==(const SaveResponse&) const = default;
//     };
//     BOOST_DESCRIBE_STRUCT(SaveResponse, (Record<SaveResponse>), ())

#include "base/json/error.hpp"
#include "base/json/nullable.hpp"
#include "base/json/open_string.hpp"
#include "base/json/tagged_union.hpp"
#include "base/json/unknown.hpp"
#include "base/json/untagged_union.hpp"
#include "base/json/value.hpp"
#include "base/json/writer.hpp"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boost::json {
class value;
}

namespace tandro::json {

/// The codec of one type. Declared here; defined in codec.hpp and instantiated per wire type with
/// TANDRO_JSON_CODEC in a .cpp. The kit instantiates it for json::Value, json::Object and the plain types.
template <class T> struct Codec {
    static void read(const boost::json::value& in, T& out);
    static void write(Writer& out, const T& value);
};

/// URL query items: (name, value) pairs in order.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

namespace detail {
using ReadFunction = void (*)(const boost::json::value&, void*);
void parseAndRead(std::string_view bytes, ReadFunction read, void* out);
void convertAndRead(const Value& value, ReadFunction read, void* out);
QueryItems flattenQuery(std::string_view json);

template <class T> void readInto(const boost::json::value& in, void* out) {
    Codec<T>::read(in, *static_cast<T*>(out));
}
} // namespace detail

/// Reads a T from JSON text (any top-level value); throws DecodeError.
template <class T> T decode(std::string_view bytes) {
    T out{};
    detail::parseAndRead(bytes, &detail::readInto<T>, &out);
    return out;
}
template <class T> T decode(const std::string& bytes) {
    return decode<T>(std::string_view(bytes));
}
template <class T> T decode(const char* bytes) {
    return decode<T>(std::string_view(bytes));
}
/// Reads a T from a JSON value (for example the value held by a union's `Unknown`).
template <class T> T decode(const Value& value) {
    T out{};
    detail::convertAndRead(value, &detail::readInto<T>, &out);
    return out;
}

/// Writes a value as compact JSON; throws EncodeError for a non-finite double or for keys of one object that
/// become equal once broken UTF-8 is replaced.
template <class T> std::string encode(const T& value, const EncodeOptions& options = {}) {
    Writer writer(options);
    Codec<T>::write(writer, value);
    return writer.take();
}

/// The canonical form: decoded as T, written compact with the keys of every object sorted.
template <class T> std::string canonical(std::string_view bytes) {
    return encode(decode<T>(bytes), EncodeOptions{.sortedKeys = true});
}

/// Passes a value from one wire type to another of the same shape through its JSON form.
template <class To, class From> To convert(const From& value) {
    return decode<To>(encode(value));
}

/// A query value as URL query items: written as a JSON object, then one item per member in bytewise key
/// order, one per element of an array; null, nested objects and nested arrays give no item; booleans are
/// "true"/"false", numbers plain decimal, strings as they are. A value that is not written as an object
/// gives no items, except a bare scalar, which throws DecodeError.
template <class T> QueryItems queryItems(const T& value) {
    return detail::flattenQuery(encode(value));
}
template <class T> QueryItems queryItems(const std::optional<T>& value) {
    return value ? queryItems(*value) : QueryItems{};
}

} // namespace tandro::json
