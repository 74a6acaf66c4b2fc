/*
 * Chooses at compile time, from the form of a C++ type, how it is read from a boost::json value
 * and written through a Writer. Codec's read and write each test exact types, then containers,
 * then open strings and unions, and described records last. The templates in detail do the work
 * for compound types and call Codec again for what is nested, so the recursion follows the type.
 * Failures thrown at a leaf collect their path on the way out, and JSON that fits no case of a
 * union is kept as a Value.
 */
#pragma once

// The codec definitions. Include this only in the .cpp files that instantiate codecs with TANDRO_JSON_CODEC;
// headers that declare wire types include base/json/json.hpp alone.

#include "base/json/json.hpp"

#include <boost/describe/members.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

/// Instantiates the codec of one wire type (and, through it, of the types nested in it). At file scope.
#define TANDRO_JSON_CODEC(...) template struct ::tandro::json::Codec<__VA_ARGS__>;

namespace tandro::json::detail {

namespace bj = boost::json;

// The traits below match plain types only; a const or reference type would come out false, hence
// the remove_cvref_t wherever a field's type is taken.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsNullable : std::false_type {};
template <class T> struct IsNullable<Nullable<T>> : std::true_type {};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> struct IsStringMap : std::false_type {};
template <class V, class C, class A> struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
// Named outright so that Object takes the map branch whatever its own form is.
template <> struct IsStringMap<Object> : std::true_type {};

template <class T>
concept Described = boost::describe::has_describe_members<T>::value;

// Depends on T, so the static_assert that uses it fires only when a codec is instantiated for a
// type no branch takes.
template <class T> inline constexpr bool kDependentFalse = false;

/// The JSON key of a C++ member name: one trailing underscore (for keywords) dropped.
constexpr std::string_view jsonKey(std::string_view name) {
    // One underscore goes, not all of them: class_ becomes class, and a__ becomes a_.
    if (!name.empty() && name.back() == '_') {
        name.remove_suffix(1);
    }
    return name;
}

// Leaf readers and helpers (codec.cpp).
struct ParseOptions {
    /// Strings may hold ill-formed UTF-8, kept as it is (for files that store texts byte for byte).
    bool allowInvalidUtf8 = false;
    /// The deepest nesting taken; deep enough for any real document and well within what the recursive
    /// readers can take on the stack.
    std::size_t maxDepth = 512;
};
/// Parses JSON text (any top-level value, nesting well beyond Boost's default) with exact doubles (a number
/// beyond the double range is kept as Boost's infinity or zero, which the leaf readers refuse); throws
/// DecodeError, whose reason names the byte offset of the fault.
bj::value parseText(std::string_view bytes, bj::storage_ptr storage = {}, const ParseOptions& options = {});
[[noreturn]] void fail(const char* reason);
const bj::object& expectObject(const bj::value& in);
const bj::array& expectArray(const bj::value& in);
const bj::value* find(const bj::object& object, std::string_view key);
std::string_view tagOf(const bj::value& in, std::string_view discriminator, bool& found);
void readString(const bj::value& in, std::string& out);
void readInt(const bj::value& in, std::int64_t& out);
void readDouble(const bj::value& in, double& out);
void readBool(const bj::value& in, bool& out);
void readValue(const bj::value& in, Value& out);
void writeValue(Writer& out, const Value& value);

/// Runs `body`, putting `key` in front of the path of any failure it throws.
template <class F> void atKey(std::string_view key, F&& body) {
    try {
        body();
    } catch (Error& e) {
        e.prependKey(key);
        // A bare throw keeps the exception's own type, so a DecodeError is still one when
        // readUntagged catches it. Paths grow from the inside out: role, then [2].role, then
        // orgs[2].role.
        throw;
    }
}

template <class F> void atIndex(std::size_t index, F&& body) {
    try {
        body();
    } catch (Error& e) {
        e.prependIndex(index);
        throw;
    }
}

template <class T> void readOptional(const bj::value& in, T& out) {
    if (in.is_null()) {
        out.reset();
        return;
    }
    // The value is created first and filled in place, so after a failure out may hold a half-read
    // value.
    Codec<typename T::value_type>::read(in, out.emplace());
}

template <class T> void readArray(const bj::value& in, T& out) {
    const bj::array& array = expectArray(in);
    out.clear();
    // After the clear each element starts fresh, with nothing left of old contents, and the single
    // resize keeps the elements in place while they are read.
    out.resize(array.size());
    using Element = typename T::value_type;
    for (std::size_t i = 0; i < array.size(); ++i) {
        atIndex(i, [&] {
            if constexpr (std::is_same_v<Element, bool>) { // std::vector<bool> hands out proxies
                bool flag = false;
                readBool(array[i], flag);
                out[i] = flag;
            } else {
                Codec<Element>::read(array[i], out[i]);
            }
        });
    }
}

template <class T> void readMap(const bj::value& in, T& out) {
    const bj::object& object = expectObject(in);
    out.clear();
    for (const auto& member : object) {
        const std::string_view key(member.key().data(), member.key().size());
        atKey(key, [&] { Codec<typename T::mapped_type>::read(member.value(), out[std::string(key)]); });
    }
}

// A record's keys: its own public members after those of the described bases it names, so a copy of a shape
// can be declared as `struct Copy : Shape {}` with BOOST_DESCRIBE_STRUCT(Copy, (Shape), ()).
template <class T>
using RecordMembers =
    boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

template <class T> void readRecord(const bj::value& in, T& out) {
    using Members = RecordMembers<T>;
    // A type with no members takes any JSON value, even a number, and ignores its content; a type
    // with members needs an object.
    if constexpr (boost::mp11::mp_empty<Members>::value) {
        (void)in;
        (void)out;
    } else {
        const bj::object& object = expectObject(in);
        // The loop goes over the C++ members, not the JSON keys. Keys that no member names are
        // passed over without an error, and fields are read in the order they are described, up to
        // the first failure.
        boost::mp11::mp_for_each<Members>([&](auto member) {
            constexpr std::string_view key = jsonKey(decltype(member)::name);
            using Field = std::remove_cvref_t<decltype(out.*member.pointer)>;
            const bj::value* found = find(object, key);
            atKey(key, [&] {
                // Absent and null both read as empty here. For other fields an absent key fails as
                // "missing" under its own path, while null goes on to the field's codec, which
                // decides.
                if constexpr (IsOptional<Field>::value || IsNullable<Field>::value) {
                    if (found == nullptr || found->is_null()) {
                        (out.*member.pointer).reset();
                        return;
                    }
                    Codec<typename Field::value_type>::read(*found, (out.*member.pointer).emplace());
                } else {
                    if (found == nullptr) {
                        fail("missing");
                    }
                    Codec<Field>::read(*found, out.*member.pointer);
                }
            });
        });
    }
}

template <class T> void writeRecord(Writer& w, const T& value) {
    using Members = RecordMembers<T>;
    w.beginObject();
    boost::mp11::mp_for_each<Members>([&](auto member) {
        constexpr std::string_view key = jsonKey(decltype(member)::name);
        using Field = std::remove_cvref_t<decltype(value.*member.pointer)>;
        const Field& field = value.*member.pointer;
        // An empty optional leaves its key out, and the return ends only this member's turn. An
        // empty Nullable goes on and is written as null: reading treats the two alike, writing
        // does not.
        if constexpr (IsOptional<Field>::value) {
            if (!field) {
                return;
            }
        }
        w.key(key);
        atKey(key, [&] { Codec<Field>::write(w, field); });
    });
    w.endObject();
}

template <class T> void readTagged(const bj::value& in, T& out) {
    using Cases = typename T::CaseList;
    // Alternatives 0 to count - 1 of the variant are the cases in CaseList order; the one at index
    // count is Unknown.
    constexpr std::size_t count = std::tuple_size_v<Cases>;
    bool found = false;
    const std::string_view tag = tagOf(in, T::discriminator, found);
    bool matched = false;
    if (found) {
        boost::mp11::mp_for_each<boost::mp11::mp_iota_c<count>>([&](auto index) {
            using C = std::tuple_element_t<decltype(index)::value, Cases>;
            // mp_for_each cannot stop early, so matched keeps later cases from being tried. It is
            // set before the payload is read: a known tag with a bad payload throws and does not
            // turn into Unknown. The payload's codec gets the whole object, tag included.
            if (!matched && tag == C::tag) {
                matched = true;
                auto& payload = out.variant().template emplace<decltype(index)::value>();
                Codec<typename C::payload>::read(in, payload);
            }
        });
    }
    if (!matched) {
        // Reached with no tag, a tag that is not a string, or one that no case has. The JSON is
        // kept whole so that writeVariant can write it back.
        readValue(in, out.variant().template emplace<count>().value);
    }
}

// Gives the indexes readUntagged tries, in order, leaving out the trailing Unknown: three shapes
// and Unknown make count 3 and the order 0, 1, 2, unless the type has its own tryOrder. Such a
// list must name each index once; the assertion compares its length.
template <class T> constexpr auto tryOrderOf() {
    constexpr std::size_t count = std::variant_size_v<typename T::Variant> - 1;
    if constexpr (requires { T::tryOrder; }) {
        static_assert(T::tryOrder.size() == count, "tryOrder must list every variant once");
        return T::tryOrder;
    } else {
        std::array<std::size_t, count> order{};
        for (std::size_t i = 0; i < count; ++i) {
            order[i] = i;
        }
        return order;
    }
}

// The first shape that fits wins. Since records ignore keys they do not name, a shape with only a
// also takes {"a":1,"b":2}, so a shape that needs both must be tried before it.
template <class T> void readUntagged(const bj::value& in, T& out) {
    using V = typename T::Variant;
    constexpr std::size_t count = std::variant_size_v<V> - 1;
    constexpr auto order = tryOrderOf<T>();
    bool done = false;
    for (std::size_t position = 0; position < count && !done; ++position) {
        // Turns the run-time index into the compile-time one that the variant's templates need.
        boost::mp11::mp_with_index<count>(order[position], [&](auto index) {
            // Read apart from out, so a shape that fails half-way leaves no trace there. Only a
            // DecodeError counts as a misfit; other exceptions leave the function.
            std::variant_alternative_t<decltype(index)::value, V> candidate{};
            try {
                Codec<decltype(candidate)>::read(in, candidate);
            } catch (const DecodeError&) {
                return; // this shape does not fit; try the next one
            }
            out.variant().template emplace<decltype(index)::value>(std::move(candidate));
            done = true;
        });
    }
    if (!done) {
        readValue(in, out.variant().template emplace<count>().value);
    }
}

// The held alternative is written bare: nothing here adds a discriminator, so a tagged payload has
// to write it as one of its own members.
template <class T> void writeVariant(Writer& w, const T& value) {
    std::visit(
        [&](const auto& held) {
            using H = std::remove_cvref_t<decltype(held)>;
            if constexpr (std::is_same_v<H, Unknown>) {
                writeValue(w, held.value);
            } else {
                Codec<H>::write(w, held);
            }
        },
        value.variant());
}

} // namespace tandro::json::detail

namespace tandro::json {

// The first matching branch wins, so the order matters for a type that fits several, such as a
// described type that is also an open string or a union. A plain int matches none and does not
// compile.
template <class T> void Codec<T>::read(const boost::json::value& in, T& out) {
    using namespace detail;
    if constexpr (std::is_same_v<T, std::string>) {
        readString(in, out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        readInt(in, out);
    } else if constexpr (std::is_same_v<T, double>) {
        readDouble(in, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        readBool(in, out);
    } else if constexpr (std::is_same_v<T, Value>) {
        readValue(in, out);
    } else if constexpr (IsOptional<T>::value || IsNullable<T>::value) {
        readOptional(in, out);
    } else if constexpr (IsVector<T>::value) {
        readArray(in, out);
    } else if constexpr (IsStringMap<T>::value) {
        readMap(in, out);
    } else if constexpr (OpenStringType<T>) {
        readString(in, out.rawValue);
    } else if constexpr (TaggedUnionType<T>) {
        readTagged(in, out);
    } else if constexpr (UntaggedUnionType<T>) {
        readUntagged(in, out);
    } else if constexpr (Described<T>) {
        readRecord(in, out);
    } else {
        static_assert(kDependentFalse<T>, "no JSON codec for this type: describe it or use a supported type");
    }
}

// Tests the types in the same order as read, so that what one branch writes its counterpart reads
// back; keep the two chains in step.
template <class T> void Codec<T>::write(Writer& w, const T& value) {
    using namespace detail;
    if constexpr (std::is_same_v<T, std::string>) {
        w.string(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        w.integer(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.number(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.boolean(value);
    } else if constexpr (std::is_same_v<T, Value>) {
        writeValue(w, value);
    } else if constexpr (IsOptional<T>::value || IsNullable<T>::value) {
        // Null is written for array elements, map values and the top level; an empty optional that
        // is a record's member does not get here, as writeRecord leaves it out.
        if (value) {
            Codec<typename T::value_type>::write(w, *value);
        } else {
            w.null();
        }
    } else if constexpr (IsVector<T>::value) {
        w.beginArray();
        for (std::size_t i = 0; i < value.size(); ++i) {
            atIndex(i, [&] { Codec<typename T::value_type>::write(w, value[i]); });
        }
        w.endArray();
    } else if constexpr (IsStringMap<T>::value) {
        w.beginObject();
        for (const auto& entry : value) { // a named entry: lambdas cannot capture bindings before clang 16
            const auto& member = entry.second;
            w.key(entry.first);
            atKey(entry.first, [&] { Codec<typename T::mapped_type>::write(w, member); });
        }
        w.endObject();
    } else if constexpr (OpenStringType<T>) {
        w.string(value.rawValue);
    } else if constexpr (TaggedUnionType<T> || UntaggedUnionType<T>) {
        writeVariant(w, value);
    } else if constexpr (Described<T>) {
        writeRecord(w, value);
    } else {
        static_assert(kDependentFalse<T>, "no JSON codec for this type: describe it or use a supported type");
    }
}

} // namespace tandro::json
