/*
 * Implements comparison, lenient reading and text conversion for free-form JSON values. Value
 * equality recurses through arrays and objects and treats text as equal when its composed forms
 * match, trying cheap byte comparisons before it normalises. The readers on Object find a member,
 * then apply the kind checks of Value, and answer a missing key or a wrong kind with nothing, a
 * fallback or false instead of throwing. Parsing and dumping go through the shared codec.
 */
#include "base/json/value.hpp"

#include "base/json/json.hpp"
#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace tandro::json {

namespace {

// White space and line breaks as the trimming of free-form texts counts them: the space separators, tab,
// the line and paragraph breaks.
bool isBlank(UChar32 c) {
    // The general category test covers spaces such as U+00A0 and U+3000; tab, the line breaks and
    // U+2028/U+2029 belong to other categories and must be listed.
    return c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029 ||
           u_charType(c) == U_SPACE_SEPARATOR;
}

std::string trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A negative code point marks malformed UTF-8, which counts as content: trimming stops
        // there and the broken bytes stay in the result.
        if (c < 0 || !isBlank(c)) {
            break;
        }
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // The start bound is the already trimmed front, so the backward step never reads into the
        // removed blanks. For a text of blanks the two ends meet and this loop does not run.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isBlank(c)) {
            break;
        }
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonically equivalent texts are equal: compare their composed forms unless the bytes already decide.
bool sameText(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    // Both sides must be ASCII for this shortcut. One is not enough, because some non-ASCII
    // characters compose to ASCII: the Kelvin sign U+212A becomes K.
    if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return text::nfc(a) == text::nfc(b);
}

// Keys are text too: members whose keys are spelled differently may still match as canonically equivalent
// keys.
bool sameMembersByComposedKeys(const Object& a, const Object& b) {
    const auto composed = [](const Object& object) {
        std::map<std::string, const Value*> members;
        for (const auto& [key, member] : object) {
            // The maps hold pointers into the compared objects, so no member is copied. When two
            // keys of one object compose to the same text, the later one in byte order replaces
            // the earlier.
            members.insert_or_assign(isAscii(key) ? key : text::nfc(key), &member);
        }
        return members;
    };
    const auto left = composed(a);
    const auto right = composed(b);
    // Both maps are sorted by composed key, so matching members stand at the same position;
    // passing both end iterators makes a difference in length count as unequal.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && *x.second == *y.second;
    });
}

bool anyNonAsciiKey(const Object& object) {
    return std::any_of(object.begin(), object.end(),
                       [](const auto& member) { return !isAscii(member.first); });
}

} // namespace

std::optional<std::string> Value::string() const {
    const std::string* text = ifString();
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    return *text;
}

std::optional<std::int64_t> Value::int_() const {
    const double* number = ifNumber();
    // NaN has to be turned away here: it would compare false against both bounds below and reach
    // the integer conversion.
    if (number == nullptr || !std::isfinite(*number)) {
        return std::nullopt;
    }
    // Truncating before the range check gives 2.9 as 2 and -2.9 as -2. The upper bound is
    // exclusive because 2^63 itself is a double but does not fit.
    const double truncated = std::trunc(*number);
    // [-2^63, 2^63): the doubles that convert to a 64-bit integer without overflow.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(truncated);
}

std::optional<bool> Value::bool_() const {
    if (const bool* flag = ifBool()) {
        return *flag;
    }
    return std::nullopt;
}

bool operator==(const Value& a, const Value& b) {
    // Past this check both sides hold the same case, so the pointers dereferenced below are not
    // null.
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case Value::Kind::string:
        return sameText(*a.ifString(), *b.ifString());
    case Value::Kind::number:
        return *a.ifNumber() == *b.ifNumber();
    case Value::Kind::bool_:
        return *a.ifBool() == *b.ifBool();
    case Value::Kind::object: {
        const Object& left = *a.ifObject();
        const Object& right = *b.ifObject();
        if (left.size() != right.size()) {
            return false;
        }
        for (const auto& [key, member] : left) {
            auto other = right.find(key);
            if (other == right.end()) {
                // A key without a byte-equal partner can match only by composition, so the
                // costlier comparison runs only if a non-ASCII key is present; otherwise the
                // objects differ.
                return (anyNonAsciiKey(left) || anyNonAsciiKey(right)) &&
                       sameMembersByComposedKeys(left, right);
            }
            if (!(member == other->second)) {
                return false;
            }
        }
        // Keys are unique and the sizes are equal, so finding every left key on the right leaves
        // no extra member there.
        return true;
    }
    case Value::Kind::array:
        return *a.ifArray() == *b.ifArray();
    case Value::Kind::null:
        return true;
    }
    return false;
}

Value Value::parse(std::string_view json) {
    return decode<Value>(json);
}

std::string Value::dump() const {
    return encode(*this);
}

std::string Value::dump(const EncodeOptions& options) const {
    return encode(*this, options);
}

std::optional<std::string> Object::string(std::string_view key) const {
    auto found = find(key);
    if (found == end()) {
        return std::nullopt;
    }
    const std::string* text = found->second.ifString();
    // Emptiness is tested before trimming, so "" gives nothing while a text of two spaces gives
    // "".
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    return trimmed(*text);
}

std::int64_t Object::int_(std::string_view key, std::int64_t fallback, std::int64_t max) const {
    std::int64_t value = fallback;
    auto found = find(key);
    if (found != end()) {
        value = found->second.int_().value_or(fallback);
    }
    // The fallback is clamped too. With fallback 20 and max 100, a stored 500 gives 100 and 0
    // gives 1, but 1e30 does not fit 64 bits and gives 20, not 100.
    return std::min(max, std::max<std::int64_t>(1, value));
}

bool Object::bool_(std::string_view key) const {
    auto found = find(key);
    // There is no coercion: the number 1 and the text "true" both read as false.
    return found != end() && found->second.bool_().value_or(false);
}

} // namespace tandro::json
