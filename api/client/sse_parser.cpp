#include "api/client/sse_parser.hpp"

#include "base/text/unicode.hpp"

#include <cstring>

namespace tandro {

namespace {

// Well-formed UTF-8 as Unicode defines it (no overlongs, no surrogates, nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

std::pair<std::string_view, std::string_view> splitView(std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {line, {}};
    }
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    return {line.substr(0, colon), value};
}

} // namespace

std::pair<std::string, std::string> SSEParser::split(std::string_view line) {
    auto [name, value] = splitView(line);
    return {std::string(name), std::string(value)};
}

std::optional<SSEFrame> SSEParser::feed(std::string_view line) {
    if (line.empty()) {
        std::optional<SSEFrame> result;
        if (sawData) {
            result = std::move(pending);
        }
        pending = SSEFrame{};
        sawData = false;
        return result;
    }
    if (line.front() == ':') {
        return std::nullopt;
    }
    auto [name, value] = splitView(line);
    if (name == "id") {
        pending.id = std::string(value);
    } else if (name == "event") {
        pending.event = std::string(value);
    } else if (name == "data") {
        if (sawData) {
            pending.data += '\n';
            pending.data.append(value);
        } else {
            pending.data.assign(value);
        }
        sawData = true;
    }
    return std::nullopt;
}

void SSELineReader::emitLine(const Dispatch& dispatch) {
    std::optional<SSEFrame> frame;
    if (isWellFormedUtf8(buffer_)) {
        frame = parser_.feed(buffer_);
    } else {
        frame = parser_.feed(text::toUtf8(text::toUtf16(buffer_)));
    }
    buffer_.clear();
    if (frame) {
        dispatch(std::move(*frame));
    }
}

void SSELineReader::feed(std::string_view bytes, const Dispatch& dispatch) {
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            buffer_.append(bytes);
            return;
        }
        auto at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        buffer_.append(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
        if (!buffer_.empty() && buffer_.back() == '\r') {
            buffer_.pop_back();
        }
        emitLine(dispatch);
    }
}

void SSELineReader::finish(const Dispatch& dispatch) {
    if (!buffer_.empty()) {
        emitLine(dispatch);
    }
    emitLine(dispatch);
}

} // namespace tandro
