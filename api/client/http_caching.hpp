#pragma once

#include "api/client/http_message.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// An HTTP-date (the IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT", and the obsolete RFC 850 and asctime
/// forms every recipient reads) in seconds since the Unix epoch; none when the text is not one. An RFC 850
/// date's two-digit year is read against `now` (seconds since the epoch): never more than 50 years ahead.
[[nodiscard]] std::optional<std::int64_t> parseHttpDate(std::string_view text, std::int64_t now);

/// An answer kept by a private cache (RFC 9111), with what its headers allow: how long it may be used
/// without asking the server again, and the validators that ask whether it still holds. Times are seconds
/// since the Unix epoch.
struct StoredAnswer {
    std::string body{};
    /// The answer's headers that caching reads ("Cache-Control", "Expires", "Date", "Age", "ETag",
    /// "Last-Modified"), brought up to date by each "304 Not Modified".
    HttpHeaders headers{};
    /// Used as it is until then; after it, only once the server says it still holds (or, unless
    /// `mustRevalidate`, when the server cannot be reached). A private cache's: "proxy-revalidate" binds
    /// shared caches only.
    std::int64_t freshUntil = 0;
    bool mustRevalidate = false;

    bool operator==(const StoredAnswer&) const = default;

    /// The answer as a cache may keep it, received at `now`; none when its headers forbid keeping it
    /// ("no-store"). Its freshness comes from "max-age" (less the answer's "Age"), else "Expires" less
    /// "Date", else a tenth of the time since "Last-Modified" up to a day; "no-cache" makes it stale at once.
    static std::optional<StoredAnswer> of(const HttpResponse& answer, std::int64_t now);
    /// Takes the freshness and validators of a "304 Not Modified" received at `now` (its Date, when it has
    /// none).
    void revalidated(const HttpHeaders& headers, std::int64_t now);

    [[nodiscard]] bool fresh(std::int64_t now) const { return now < freshUntil; }
    [[nodiscard]] std::optional<std::string> etag() const;
    [[nodiscard]] std::optional<std::string> lastModified() const;
    /// Puts the validators on a request that asks whether the answer still holds (only values that are
    /// safe in a header line).
    void askWhetherItHolds(HttpRequest& request) const;

    /// The whole of it as the bytes of one file, and read back; a file in another form reads as none.
    [[nodiscard]] std::string file() const;
    static std::optional<StoredAnswer> fromFile(std::string_view bytes);
};

} // namespace tandro
