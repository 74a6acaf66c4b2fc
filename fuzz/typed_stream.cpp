// Archived message bodies (a message's attributedBody): what reads is one clean, trimmed line of UTF-8
// without U+FFFC, and bytes after the text change nothing, since only the first string is read.
#include "device/messages/typed_stream.hpp"
#include "base/text/trim.hpp"
#include "base/text/utf8.hpp"
#include "fuzz/support/target.hpp"

#include <span>
#include <vector>

using namespace tandro;

TANDRO_FUZZ_TARGET(typed_stream) {
    const std::vector<std::uint8_t> blob(input.begin(), input.end());
    const auto text = device::TypedStream::text(blob);
    if (!text)
        return;
    fuzz::require(!text->empty(), "a text is never empty");
    fuzz::require(text::isWellFormedUtf8(*text), "a text is UTF-8");
    fuzz::require(text->find("\xEF\xBF\xBC") == std::string::npos, "without U+FFFC");
    fuzz::require(text::trimWhitespaceAndNewlines(*text) == *text, "and trimmed");
    fuzz::require(text->size() <= blob.size(), "never longer than the blob");
    std::vector<std::uint8_t> longer = blob;
    longer.insert(longer.end(), {'N', 'S', 'S', 't', 'r', 'i', 'n', 'g', '+', 0x01, 'x'});
    fuzz::require(device::TypedStream::text(longer) == text, "bytes after the text change nothing");
}
