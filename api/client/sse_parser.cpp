#include "api/client/sse_parser.hpp"

#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"

#include <cstring>

namespace tandro {

namespace {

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
    if (text::isWellFormedUtf8(buffer_)) {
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
