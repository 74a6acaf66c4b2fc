#pragma once

#include "api/client/sse_frame.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tandro {

/// Turns the lines of an event-stream body into frames; knows nothing of HTTP or JSON.
struct SSEParser {
    SSEFrame pending;
    bool sawData = false;

    /// Takes one line without its terminator; a blank line after data yields the finished frame.
    std::optional<SSEFrame> feed(std::string_view line);

    /// Field name and value of a line; one space after the colon is dropped.
    static std::pair<std::string, std::string> split(std::string_view line);
};

/// Cuts a byte body into lines (LF or CRLF; a lone CR does not end a line), decodes each as UTF-8 with
/// invalid sequences replaced, and feeds them to a parser. The line buffer survives across reads.
class SSELineReader {
public:
    using Dispatch = std::function<void(SSEFrame&&)>;

    /// Feeds the next piece of the body; every completed frame goes to `dispatch` at once.
    void feed(std::string_view bytes, const Dispatch& dispatch);
    /// The body ended: feeds what is left as a line, then one blank line.
    void finish(const Dispatch& dispatch);

private:
    void emitLine(std::string_view line, bool wellFormed, const Dispatch& dispatch);

    // The start of a line that a piece of the body left unfinished.
    std::string buffer_;
    SSEParser parser_;
    // Whether the pending frame named its event; until then the parser's name is a leftover.
    bool eventGiven_ = false;
};

} // namespace tandro
