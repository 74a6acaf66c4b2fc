#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// The redaction rules of crash and hang reports: e-mail addresses, long tokens, phone numbers, URL
/// credentials and queries, and tags outside a short list never leave the computer. Pure functions; the
/// patterns are compiled once and may be used from any thread (the upload thread included).
struct CrashScrub {
    using Tags = std::map<std::string, std::string>;

    /// E-mail addresses, then runs of 32 or more token characters, then phone-like digit runs (dates and
    /// runs of fewer than 7 digits are kept) replaced by "[email]", "[token]" and "[phone]".
    static std::string scrubText(std::string_view text);
    /// A transaction or event name: words that begin with "/" are scrubbed segment by segment.
    static std::string scrubName(std::string_view name);
    /// A path, segment by segment: a long opaque segment is "[token]", the others go through `scrubText`.
    static std::string scrubPath(std::string_view path);
    /// The URL without user, password, query and fragment and with a scrubbed path; empty when it does not
    /// parse.
    static std::string bareURL(std::string_view url);
    /// Only the allowed tags, values scrubbed; none when none remains.
    static std::optional<Tags> scrubTags(const std::optional<Tags>& tags);
    /// Whether a breadcrumb must be discarded: network and log breadcrumbs with a body, log breadcrumbs
    /// without a URL, and either kind whose URL carries a query, a fragment or credentials.
    static bool dropBreadcrumb(const std::optional<std::string>& category,
                               const std::optional<std::string>& type, const std::optional<std::string>& url,
                               bool hasBody);
    /// "<bundle id>@<version or 0>+<first 12 characters of the commit, or dev>".
    static std::string release(std::string_view bundleID, std::string_view version, std::string_view sha);
    /// "dev" for a missing, empty or unexpanded commit; otherwise its first 7 characters.
    static std::string displaySHA(const std::optional<std::string>& sha);
};

} // namespace tandro
