#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::json {

class Value;
struct EncodeOptions;

/// A JSON array.
using Array = std::vector<Value>;

/// A JSON object: unique keys, no member order kept (written in key order). Beside the map itself it has the
/// accessors used on free-form objects such as tool arguments.
class Object : public std::map<std::string, Value, std::less<>> {
public:
    using std::map<std::string, Value, std::less<>>::map;

    /// The text under `key` with leading and trailing white space and line breaks removed; nothing when the
    /// key is missing, its value is not a string, or the text is empty (a text of blanks gives "").
    std::optional<std::string> string(std::string_view key) const;
    /// The `int_()` of the value under `key`, else `fallback`; then at least 1 and at most `max` (when `max`
    /// is below 1 the result is `max`).
    std::int64_t int_(std::string_view key, std::int64_t fallback, std::int64_t max) const;
    /// The flag under `key`; false when the key is missing or holds anything but a flag.
    bool bool_(std::string_view key) const;
};

/// Any JSON value. Every number is a double (integers beyond 2^53 lose precision on the way in).
/// Equality: same case and equal payloads; strings (and object keys) compare as canonically equivalent text
/// (NFC), numbers by IEEE comparison (a NaN equals nothing), objects without regard to member order.
class Value {
public:
    /// The cases, in this order.
    enum class Kind { string, number, bool_, object, array, null };

    Value() noexcept : v_(nullptr) {}
    Value(std::nullptr_t) noexcept : v_(nullptr) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(double number) noexcept : v_(number) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Value(I number)
    noexcept : v_(static_cast<double>(number)) {}
    Value(bool flag) noexcept : v_(flag) {}
    Value(Object object) : v_(std::move(object)) {}
    Value(Array array) : v_(std::move(array)) {}

    Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    bool isNull() const noexcept { return kind() == Kind::null; }

    /// The payload of one case, or null for any other case.
    const std::string* ifString() const noexcept { return std::get_if<std::string>(&v_); }
    const double* ifNumber() const noexcept { return std::get_if<double>(&v_); }
    const bool* ifBool() const noexcept { return std::get_if<bool>(&v_); }
    const Object* ifObject() const noexcept { return std::get_if<Object>(&v_); }
    const Array* ifArray() const noexcept { return std::get_if<Array>(&v_); }
    Object* ifObject() noexcept { return std::get_if<Object>(&v_); }
    Array* ifArray() noexcept { return std::get_if<Array>(&v_); }

    /// The text of a non-empty string, unchanged; nothing for "" and for every other case.
    std::optional<std::string> string() const;
    /// A finite number truncated toward zero, when that fits 64 bits; nothing otherwise (texts are not
    /// parsed).
    std::optional<std::int64_t> int_() const;
    /// The flag of a bool; nothing for every other case.
    std::optional<bool> bool_() const;

    friend bool operator==(const Value& a, const Value& b);

    /// Reads any one JSON value (a bare top-level scalar included); throws DecodeError.
    static Value parse(std::string_view json);
    /// Writes the value as JSON (compact); throws EncodeError for a non-finite number.
    std::string dump() const;
    std::string dump(const EncodeOptions& options) const;

private:
    std::variant<std::string, double, bool, Object, Array, std::nullptr_t> v_;
};

} // namespace tandro::json
