// The event-stream line cutter and parser: however the body is cut into reads, the frames are the same.
#include "api/client/sse_parser.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <vector>

using namespace tandro;

namespace {

// Each call starts a fresh reader, so no half-read line carries over from one way of cutting the
// body to the next.
std::vector<SSEFrame> framesOf(const std::vector<std::string_view>& reads) {
    std::vector<SSEFrame> frames;
    SSELineReader reader;
    const auto keep = [&](SSEFrame&& frame) { frames.push_back(std::move(frame)); };
    for (const std::string_view read : reads) {
        reader.feed(read, keep);
    }
    // Comes after the last read, so frames the reader gives only at the end are compared too.
    reader.finish(keep);
    return frames;
}

} // namespace

TANDRO_FUZZ_TARGET(sse) {
    fuzz::Input in(input);
    const auto seed = in.take<std::uint32_t>();
    const std::string_view body = in.rest();
    const auto whole = framesOf({body});
    // An empty body is one empty read in `whole` but no reads here, so an empty read must add no
    // frame.
    fuzz::require(framesOf(fuzz::pieces(body, seed)) == whole, "any cut of the body gives the same frames");
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < body.size(); ++i) {
        bytes.push_back(body.substr(i, 1));
    }
    fuzz::require(framesOf(bytes) == whole, "byte by byte gives the same frames");
}
