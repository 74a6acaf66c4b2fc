/*
 * Does the part of JSON coding that depends on no particular wire type: parsing text, converting a
 * Value to a boost::json value, reading leaf types and writing a Value. Bytes go through parseText
 * and ExactHandler, an in-memory Value through toBoost, and both then reach a typed reader by way
 * of a ReadFunction. Readers report a misfit by throwing through fail, and the atKey and atIndex
 * calls around them add the path.
 */
#include "base/json/codec.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace tandro::json::detail {

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53

// Boost.JSON's own handler, except for doubles: Boost 1.81 may put a double one unit in the last place off,
// so a number with a fraction or an exponent is read again from its text, correctly rounded.
class ExactHandler {
public:
    // basic_parser takes these four limits from its handler by name; Boost's own maximums add no
    // tighter bound.
    static constexpr std::size_t max_object_size = bj::object::max_size();
    static constexpr std::size_t max_array_size = bj::array::max_size();
    static constexpr std::size_t max_key_size = bj::string::max_size();
    static constexpr std::size_t max_string_size = bj::string::max_size();

    ExactHandler(unsigned char* buffer, std::size_t size) : stack({}, buffer, size) {}

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_object_begin(bj::error_code&) { return true; }
    // A container's children are already on the value stack when it ends: {"a":1} pushes a key and
    // an integer, and push_object(1) replaces them with one object. That is why the begin
    // callbacks have nothing to do.
    bool on_object_end(std::size_t n, bj::error_code&) {
        stack.push_object(n);
        return true;
    }
    bool on_array_begin(bj::error_code&) { return true; }
    bool on_array_end(std::size_t n, bj::error_code&) {
        stack.push_array(n);
        return true;
    }
    // Key and string text may come in pieces; push_chars gathers them until push_key or
    // push_string takes the last one.
    bool on_key_part(bj::string_view part, std::size_t, bj::error_code&) {
        stack.push_chars(part);
        return true;
    }
    bool on_key(bj::string_view part, std::size_t, bj::error_code&) {
        stack.push_key(part);
        return true;
    }
    bool on_string_part(bj::string_view part, std::size_t, bj::error_code&) {
        stack.push_chars(part);
        return true;
    }
    bool on_string(bj::string_view part, std::size_t, bj::error_code&) {
        stack.push_string(part);
        return true;
    }
    // Keeps the earlier pieces of a number the parser hands over in parts. Each callback that ends
    // a number must clear them, or they would run into the next number.
    bool on_number_part(bj::string_view part, bj::error_code&) {
        number_.append(part.data(), part.size());
        return true;
    }
    bool on_int64(std::int64_t number, bj::string_view last, bj::error_code&) {
        // "-0" is the double -0 (Boost reads the integer 0), so that what the writer wrote reads back.
        const bool negative = number_.empty() ? last.starts_with('-') : number_.front() == '-';
        number_.clear();
        if (number == 0 && negative) {
            stack.push_double(-0.0);
        } else {
            stack.push_int64(number);
        }
        return true;
    }
    bool on_uint64(std::uint64_t number, bj::string_view, bj::error_code&) {
        number_.clear();
        stack.push_uint64(number);
        return true;
    }
    bool on_double(double approximate, bj::string_view last, bj::error_code&) {
        // The last piece is the whole text unless others came before it. In that case text becomes
        // a view of number_, which may therefore be cleared only after from_chars has run.
        std::string_view text(last.data(), last.size());
        if (!number_.empty()) {
            number_.append(text);
            text = number_;
        }
        double exact = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
        // Beyond the double range Boost's infinity or zero stands.
        stack.push_double(result.ec == std::errc() ? exact : approximate);
        number_.clear();
        return true;
    }
    bool on_bool(bool flag, bj::error_code&) {
        stack.push_bool(flag);
        return true;
    }
    bool on_null(bj::error_code&) {
        stack.push_null();
        return true;
    }
    bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
    bool on_comment(bj::string_view, bj::error_code&) { return true; }

    // Public because parseText gives it the storage before parsing and takes the finished value
    // from it afterwards.
    bj::value_stack stack;

private:
    std::string number_;
};

} // namespace

bj::value parseText(std::string_view bytes, bj::storage_ptr storage, const ParseOptions& given) {
    bj::parse_options options;
    options.max_depth = given.maxDepth;
    options.allow_invalid_utf8 = given.allowInvalidUtf8;
    // Declared before the parser so that it outlives the value stack, which uses it as its first
    // working memory.
    unsigned char buffer[BOOST_JSON_STACK_BUFFER_SIZE];
    bj::basic_parser<ExactHandler> parser(options, buffer, sizeof buffer);
    parser.handler().stack.reset(std::move(storage));
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(false, bytes.data(), bytes.size(), ec);
    // The parser stops after one complete value, so the text "1 2" leaves bytes over and is
    // refused instead of being read as 1.
    if (!ec && used < bytes.size()) {
        ec = bj::error::extra_data;
    }
    if (ec) {
        // On failure the parser stops at the offending byte (the end, for a document cut short).
        throw DecodeError("not valid JSON at byte " + std::to_string(used) + ": " + ec.message());
    }
    return parser.handler().stack.release();
}

namespace {

// Copies the tree node by node, with each container on the caller's storage. A Value keeps its
// numbers as doubles (see readValue), so a 5 arrives at readInt as 5.0 and takes its double case.
bj::value toBoost(const Value& value, const bj::storage_ptr& storage) {
    switch (value.kind()) {
    case Value::Kind::string:
        return bj::value(bj::string_view(*value.ifString()), storage);
    case Value::Kind::number:
        return bj::value(*value.ifNumber(), storage);
    case Value::Kind::bool_:
        return bj::value(*value.ifBool(), storage);
    case Value::Kind::object: {
        bj::object object(storage);
        object.reserve(value.ifObject()->size());
        for (const auto& [key, member] : *value.ifObject()) {
            object.emplace(key, toBoost(member, storage));
        }
        return bj::value(std::move(object));
    }
    case Value::Kind::array: {
        bj::array array(storage);
        array.reserve(value.ifArray()->size());
        for (const auto& element : *value.ifArray()) {
            array.push_back(toBoost(element, storage));
        }
        return bj::value(std::move(array));
    }
    case Value::Kind::null:
        break;
    }
    return bj::value(nullptr, storage);
}

} // namespace

void parseAndRead(std::string_view bytes, ReadFunction read, void* out) {
    // The tree takes its memory from this resource, which frees it in one go. The resource must be
    // declared before the tree, and whatever the reader stores in out must be a copy, because
    // nothing in the tree lives past this call.
    bj::monotonic_resource resource;
    const bj::value parsed = parseText(bytes, &resource);
    read(parsed, out);
}

void convertAndRead(const Value& value, ReadFunction read, void* out) {
    bj::monotonic_resource resource;
    const bj::value converted = toBoost(value, &resource);
    read(converted, out);
}

// The reason starts without a path; atKey and atIndex put one in front as the exception travels
// outward.
void fail(const char* reason) {
    throw DecodeError(reason);
}

// The reference points into the given value and is good only while that value lives. fail does not
// return, which is why no return follows it.
const bj::object& expectObject(const bj::value& in) {
    if (const bj::object* object = in.if_object()) {
        return *object;
    }
    fail("expected object");
}

const bj::array& expectArray(const bj::value& in) {
    if (const bj::array* array = in.if_array()) {
        return *array;
    }
    fail("expected array");
}

const bj::value* find(const bj::object& object, std::string_view key) {
    return object.if_contains(bj::string_view(key.data(), key.size()));
}

// The view points into the given value. found is true only for an object whose discriminator is a
// string, which tells an empty tag from a missing one.
std::string_view tagOf(const bj::value& in, std::string_view discriminator, bool& found) {
    found = false;
    if (const bj::object* object = in.if_object()) {
        if (const bj::value* tag = find(*object, discriminator)) {
            if (const bj::string* text = tag->if_string()) {
                found = true;
                return {text->data(), text->size()};
            }
        }
    }
    return {};
}

void readString(const bj::value& in, std::string& out) {
    const bj::string* text = in.if_string();
    if (text == nullptr) {
        fail("expected string");
    }
    out.assign(text->data(), text->size());
}

// 3, 3.0 and 1e3 read as 3, 3 and 1000, while 3.5 and 9223372036854775808 (one above the int64
// maximum) fail. The digits 9007199254740992 pass as an int64, but 9007199254740992.0 is a double
// at the limit and fails.
void readInt(const bj::value& in, std::int64_t& out) {
    switch (in.kind()) {
    case bj::kind::int64:
        out = in.get_int64();
        return;
    case bj::kind::uint64:
        if (in.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            out = static_cast<std::int64_t>(in.get_uint64());
            return;
        }
        break;
    case bj::kind::double_: {
        // Range-checked before converting. From 2^53 on a double also stands for its odd neighbours, so the
        // text's integer is not known exactly.
        const double number = in.get_double();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < kExactIntegerLimit) {
            out = static_cast<std::int64_t>(number);
            return;
        }
        break;
    }
    default:
        break;
    }
    fail("expected integer");
}

void readDouble(const bj::value& in, double& out) {
    switch (in.kind()) {
    case bj::kind::int64:
        // Beyond 2^53 not every integer has a double of its own: 9007199254740993 reads as
        // 9007199254740992.
        out = static_cast<double>(in.get_int64());
        return;
    case bj::kind::uint64:
        out = static_cast<double>(in.get_uint64());
        return;
    case bj::kind::double_:
        // "1e400" parses as infinity, which no double field can write back.
        if (!std::isfinite(in.get_double())) {
            fail("number out of range");
        }
        out = in.get_double();
        return;
    default:
        fail("expected number");
    }
}

void readBool(const bj::value& in, bool& out) {
    if (const bool* flag = in.if_bool()) {
        out = *flag;
        return;
    }
    fail("expected bool");
}

// Integers become doubles here, so a large one may lose its last digits. An array or object is
// built apart and moved into out once complete, so a failure inside it leaves out as it was.
void readValue(const bj::value& in, Value& out) {
    switch (in.kind()) {
    case bj::kind::null:
        out = Value(nullptr);
        return;
    case bj::kind::bool_:
        out = Value(in.get_bool());
        return;
    case bj::kind::int64:
        out = Value(static_cast<double>(in.get_int64()));
        return;
    case bj::kind::uint64:
        out = Value(static_cast<double>(in.get_uint64()));
        return;
    case bj::kind::double_:
        if (!std::isfinite(in.get_double())) {
            fail("number out of range");
        }
        out = Value(in.get_double());
        return;
    case bj::kind::string:
        out = Value(std::string(in.get_string().data(), in.get_string().size()));
        return;
    case bj::kind::array: {
        const bj::array& source = in.get_array();
        Array array(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            atIndex(i, [&] { readValue(source[i], array[i]); });
        }
        out = Value(std::move(array));
        return;
    }
    case bj::kind::object: {
        Object object;
        for (const auto& member : in.get_object()) {
            const std::string_view key(member.key().data(), member.key().size());
            atKey(key, [&] { readValue(member.value(), object[std::string(key)]); });
        }
        out = Value(std::move(object));
        return;
    }
    }
}

// Walks the value depth first, calling the writer in document order: begin, the key ahead of each
// member's value, then end. A failure deeper down leaves through atKey or atIndex and so names its
// place, as in a[1].
void writeValue(Writer& w, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::string:
        w.string(*value.ifString());
        return;
    case Value::Kind::number:
        w.number(*value.ifNumber());
        return;
    case Value::Kind::bool_:
        w.boolean(*value.ifBool());
        return;
    case Value::Kind::object:
        w.beginObject();
        for (const auto& entry : *value.ifObject()) { // lambdas cannot capture bindings before clang 16
            const Value& member = entry.second;
            w.key(entry.first);
            atKey(entry.first, [&] { writeValue(w, member); });
        }
        w.endObject();
        return;
    case Value::Kind::array: {
        w.beginArray();
        const Array& array = *value.ifArray();
        for (std::size_t i = 0; i < array.size(); ++i) {
            atIndex(i, [&] { writeValue(w, array[i]); });
        }
        w.endArray();
        return;
    }
    case Value::Kind::null:
        w.null();
        return;
    }
}

} // namespace tandro::json::detail

// The codec bodies are in codec.hpp, so sources that include json.hpp alone link against these
// instantiations. Object goes through the string-map branch, with Value as the mapped type.
TANDRO_JSON_CODEC(tandro::json::Value)
TANDRO_JSON_CODEC(tandro::json::Object)
TANDRO_JSON_CODEC(tandro::json::Array)
TANDRO_JSON_CODEC(std::string)
TANDRO_JSON_CODEC(std::int64_t)
TANDRO_JSON_CODEC(double)
TANDRO_JSON_CODEC(bool)
TANDRO_JSON_CODEC(std::vector<std::string>)
TANDRO_JSON_CODEC(std::map<std::string, std::string>)
