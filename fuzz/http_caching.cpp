// What a cache keeps of an answer from a tile server (or any server it does not trust): HTTP-dates and the
// caching headers never throw, a kept answer's freshness never starts before it was received, and its file
// reads back to the same; any file on disk reads without fault.
#include "api/client/http_caching.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(http_caching) {
    fuzz::Input in(input);
    const auto kind = in.take<std::uint8_t>();
    if (kind % 3 == 0) {
        if (const auto at = parseHttpDate(in.rest(), 1798588800))
            fuzz::require(*at >= -62167219200 && *at < 253402300800, "a date lies within years 0 to 9999");
    } else if (kind % 3 == 1) {
        // Header lines "name\0value\0..."; the first is the answer's, the rest a 304's.
        const std::int64_t now = 1767225600;
        HttpHeaders first, later;
        const auto count = in.take<std::uint8_t>() % 8;
        for (int i = 0; i < count && !in.empty(); ++i) {
            const std::string name(in.field()), value(in.field());
            first.emplace_back(name, value);
        }
        while (!in.empty()) {
            const std::string name(in.field()), value(in.field());
            later.emplace_back(name, value);
        }
        auto stored = StoredAnswer::of(HttpResponse{200, first, "body"}, now);
        if (!stored)
            return;
        fuzz::require(stored->freshUntil >= now, "freshness does not start before the answer came");
        fuzz::require(StoredAnswer::fromFile(stored->file()) == stored, "a kept answer reads back the same");
        stored->revalidated(later, now + 10);
        fuzz::require(stored->freshUntil >= now + 10, "nor before the server vouched for it");
        fuzz::require(StoredAnswer::fromFile(stored->file()) == stored, "nor after it was renewed");
        HttpRequest request;
        stored->askWhetherItHolds(request);
        for (const auto& [name, value] : request.headers)
            fuzz::require(isSafeHeaderValue(value), "what is asked with fits in a header line");
    } else {
        if (const auto stored = StoredAnswer::fromFile(in.rest()))
            fuzz::require(StoredAnswer::fromFile(stored->file()) == stored,
                          "a file that reads writes the same");
    }
}
