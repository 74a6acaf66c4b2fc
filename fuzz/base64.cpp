// Base64 and base64url: any bytes survive a round trip, and whatever decodes re-encodes to a text that
// decodes to the same bytes.
#include "base/codec/base64.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(base64) {
    const Bytes raw(input.begin(), input.end());
    fuzz::require(base64Decode(base64Encode(input)) == raw, "base64 round trip");
    fuzz::require(base64UrlDecode(base64UrlEncode(input)) == raw, "base64url round trip");
    if (const auto bytes = base64Decode(input)) {
        fuzz::require(base64Decode(base64Encode(*bytes)) == bytes, "decoded base64 re-encodes to itself");
    }
    if (const auto bytes = base64UrlDecode(input)) {
        fuzz::require(base64UrlDecode(base64UrlEncode(*bytes)) == bytes,
                      "decoded base64url re-encodes to itself");
    }
}
