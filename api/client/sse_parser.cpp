#include "api/client/sse_parser.hpp"

#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"

#include <cstring>

namespace tandro {

namespace {

std::pair<std::string_view, std::string_view> splitView(std::string_view line) {
    const void* found = std::memchr(line.data(), ':', line.size());
    if (found == nullptr) {
        return {line, {}};
    }
    auto colon = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    return {line.substr(0, colon), value};
}

std::string_view withoutCR(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Whether the line names that field: the name is all that comes before the first colon, if any.
template <std::size_t N> bool isField(std::string_view line, const char (&name)[N]) {
    constexpr std::size_t size = N - 1;
    return line.size() >= size && std::memcmp(line.data(), name, size) == 0 &&
           (line.size() == size || line[size] == ':');
}

std::string_view fieldValue(std::string_view line, std::size_t nameSize) {
    std::string_view value = line.substr(std::min(nameSize + 1, line.size()));
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    return value;
}

// Replaces the text unless it is already that, so that a name repeated frame after frame costs no copy.
void setText(std::string& text, std::string_view value) {
    if (text != value) {
        text.assign(value);
    }
}

// A line that is not blank: a comment, or a field that changes the pending frame. Only three names matter,
// so they are matched at the start of the line instead of searching it for a colon. True when the line
// named the event.
bool takeField(SSEParser& parser, std::string_view line) {
    SSEFrame& pending = parser.pending;
    if (isField(line, "data")) {
        std::string_view value = fieldValue(line, 4);
        if (parser.sawData) {
            pending.data += '\n';
            pending.data.append(value);
        } else {
            pending.data.assign(value);
        }
        parser.sawData = true;
    } else if (isField(line, "id")) {
        pending.id.emplace(fieldValue(line, 2));
    } else if (isField(line, "event")) {
        setText(pending.event, fieldValue(line, 5));
        return true;
    }
    return false;
}

} // namespace

std::pair<std::string, std::string> SSEParser::split(std::string_view line) {
    auto [name, value] = splitView(line);
    return {std::string(name), std::string(value)};
}

std::optional<SSEFrame> SSEParser::feed(std::string_view line) {
    if (!line.empty()) {
        takeField(*this, line);
        return std::nullopt;
    }
    std::optional<SSEFrame> result;
    if (sawData) {
        result = std::move(pending);
    }
    pending = SSEFrame{};
    sawData = false;
    return result;
}

void SSELineReader::emitLine(std::string_view line, bool wellFormed, const Dispatch& dispatch) {
    SSEFrame& pending = parser_.pending;
    if (line.empty()) {
        // The frame is handed over in place, and its buffers serve the next one unless taken. Its event name
        // is only settled here, so that a name every frame repeats stays where it is.
        if (parser_.sawData) {
            if (!eventGiven_) {
                setText(pending.event, "message");
            }
            dispatch(std::move(pending));
        }
        pending.id.reset();
        pending.data.clear();
        parser_.sawData = false;
        eventGiven_ = false;
        return;
    }
    std::string repaired;
    if (!wellFormed && !text::isWellFormedUtf8(line)) {
        repaired = text::toUtf8(text::toUtf16(line));
        line = repaired;
    }
    eventGiven_ = takeField(parser_, line) || eventGiven_;
}

void SSELineReader::feed(std::string_view bytes, const Dispatch& dispatch) {
    if (!buffer_.empty()) {
        // First the line an earlier piece began.
        auto at = bytes.find('\n');
        if (at == std::string_view::npos) {
            buffer_.append(bytes);
            return;
        }
        buffer_.append(bytes.substr(0, at));
        emitLine(withoutCR(buffer_), false, dispatch);
        buffer_.clear();
        bytes.remove_prefix(at + 1);
    }
    // The lines that lie wholly in this piece are checked for UTF-8 in one go (a line feed never sits inside
    // a multi-byte sequence, so they are all well-formed when their run is) and read where they are.
    const void* lastFound = bytes.empty() ? nullptr : ::memrchr(bytes.data(), '\n', bytes.size());
    if (lastFound == nullptr) {
        buffer_.assign(bytes);
        return;
    }
    const auto last = static_cast<std::size_t>(static_cast<const char*>(lastFound) - bytes.data());
    const bool wellFormed = text::isWellFormedUtf8(bytes.substr(0, last));
    const char* p = bytes.data();
    const char* const end = p + last + 1;
    while (p != end) {
        const auto* found = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        emitLine(withoutCR(std::string_view(p, static_cast<std::size_t>(found - p))), wellFormed, dispatch);
        p = found + 1;
    }
    buffer_.assign(bytes.substr(last + 1));
}

void SSELineReader::finish(const Dispatch& dispatch) {
    if (!buffer_.empty()) {
        // Whatever is left is a line of its own, a carriage return at its end included.
        emitLine(buffer_, false, dispatch);
        buffer_.clear();
    }
    emitLine({}, true, dispatch);
}

} // namespace tandro
