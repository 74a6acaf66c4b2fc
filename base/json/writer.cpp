#include "base/json/writer.hpp"

#include "base/json/error.hpp"
#include "base/text/unicode.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tandro::json {

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53

bool needsEscape(unsigned char c, bool escapeSlashes) {
    return c < 0x20 || c == '"' || c == '\\' || (escapeSlashes && c == '/');
}

// The length of the UTF-8 sequence at `i`, or of the maximal broken part of one; `valid` says which.
std::size_t utf8Sequence(std::string_view text, std::size_t i, bool& valid) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + i);
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(4, text.size() - i));
    std::int32_t next = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    valid = c >= 0;
    return static_cast<std::size_t>(next);
}

} // namespace

Writer::Writer(EncodeOptions options) : options_(options) {}

void Writer::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) {
        return;
    }
    Frame& frame = stack_[depth_ - 1];
    if (!frame.first) {
        out_.push_back(',');
    }
    frame.first = false;
}

void Writer::null() {
    beforeValue();
    out_.append("null");
}

void Writer::boolean(bool flag) {
    beforeValue();
    out_.append(flag ? "true" : "false");
}

void Writer::integer(std::int64_t number) {
    beforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, result.ptr);
}

void Writer::number(double number) {
    if (!std::isfinite(number)) {
        throw EncodeError("not a finite number");
    }
    if (number == std::trunc(number) && std::fabs(number) <= kExactIntegerLimit) {
        if (number == 0 && std::signbit(number)) {
            beforeValue();
            out_.append("-0");
            return;
        }
        integer(static_cast<std::int64_t>(number));
        return;
    }
    beforeValue();
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, result.ptr);
}

void Writer::string(std::string_view text) {
    beforeValue();
    appendEscaped(text);
}

bool Writer::appendEscaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    bool mended = false;
    // Room for the text and a few escapes up front: a long text written in many pieces (a picture's Base64
    // with its slashes escaped) would otherwise grow the output again and again.
    out_.reserve(out_.size() + text.size() + text.size() / 16 + 2);
    out_.push_back('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Only well-formed UTF-8 goes out: a broken sequence is written as U+FFFD.
            bool valid = false;
            const std::size_t length = utf8Sequence(text, i, valid);
            if (!valid) {
                out_.append(text.data() + run, i - run);
                out_.append("\xEF\xBF\xBD");
                run = i + length;
                mended = true;
            }
            i += length - 1;
            continue;
        }
        if (!needsEscape(c, options_.escapeSlashes)) {
            continue;
        }
        out_.append(text.data() + run, i - run);
        run = i + 1;
        out_.push_back('\\');
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out_.push_back(static_cast<char>(c));
            break;
        case '\b':
            out_.push_back('b');
            break;
        case '\f':
            out_.push_back('f');
            break;
        case '\n':
            out_.push_back('n');
            break;
        case '\r':
            out_.push_back('r');
            break;
        case '\t':
            out_.push_back('t');
            break;
        default:
            out_.append("u00");
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 0xF]);
        }
    }
    out_.append(text.data() + run, text.size() - run);
    out_.push_back('"');
    return mended;
}

// Frames are kept for reuse, so that their lists keep their room from one object to the next.
void Writer::push(bool object) {
    if (depth_ == stack_.size()) {
        stack_.emplace_back();
    }
    Frame& frame = stack_[depth_++];
    frame.object = object;
    frame.first = true;
    frame.start = out_.size();
    frame.members.clear();
    frame.keys.clear();
    frame.mended.clear();
}

void Writer::beginArray() {
    beforeValue();
    out_.push_back('[');
    push(false);
}

void Writer::endArray() {
    --depth_;
    out_.push_back(']');
}

void Writer::beginObject() {
    beforeValue();
    out_.push_back('{');
    push(true);
}

void Writer::key(std::string_view key) {
    Frame& frame = stack_[depth_ - 1];
    if (options_.sortedKeys) {
        // Members are written without separators and put in order when the object ends.
        frame.members.push_back(Member{std::string(key), out_.size()});
    } else {
        if (!frame.first) {
            out_.push_back(',');
        }
        frame.first = false;
    }
    const std::size_t begin = out_.size();
    const bool mended = appendEscaped(key);
    checkKey(frame, Span{begin, out_.size() - begin}, mended, key);
    out_.push_back(':');
    afterKey_ = true;
}

// Distinct keys stay distinct once escaped, so only a key whose broken UTF-8 was replaced can meet an equal
// one: it is compared with every key before it, and every later key with the replaced ones.
void Writer::checkKey(Frame& frame, Span written, bool mended, std::string_view key) {
    const std::string_view text(out_.data() + written.begin, written.size);
    const auto same = [&](const Span& other) {
        return std::string_view(out_.data() + other.begin, other.size) == text;
    };
    const auto& earlier = mended ? frame.keys : frame.mended;
    if (std::any_of(earlier.begin(), earlier.end(), same)) {
        EncodeError error("duplicate key once broken UTF-8 is replaced");
        error.prependKey(text::toUtf8(text::toUtf16(key))); // the key as written
        throw error;
    }
    frame.keys.push_back(written);
    if (mended) {
        frame.mended.push_back(written);
    }
}

void Writer::endObject() {
    Frame& frame = stack_[depth_ - 1];
    if (options_.sortedKeys && frame.members.size() > 1) {
        auto& members = frame.members;
        std::vector<std::string_view> pieces;
        pieces.reserve(members.size());
        std::vector<std::size_t> order(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::size_t end = i + 1 < members.size() ? members[i + 1].begin : out_.size();
            pieces.emplace_back(out_.data() + members[i].begin, end - members[i].begin);
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return members[a].key < members[b].key; });
        std::string sorted;
        sorted.reserve(out_.size() - frame.start + members.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                sorted.push_back(',');
            }
            sorted.append(pieces[order[i]]);
        }
        out_.replace(frame.start, out_.size() - frame.start, sorted);
    }
    --depth_;
    out_.push_back('}');
}

std::string Writer::take() {
    std::string result = std::move(out_);
    out_.clear();
    depth_ = 0;
    afterKey_ = false;
    return result;
}

} // namespace tandro::json
