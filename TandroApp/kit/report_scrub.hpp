/*
 * Forwards each call to CrashScrub and returns its result as it is. It keeps no state and adds no
 * rule of its own, so a change to the scrubbing belongs in CrashScrub and shows here at once.
 */
#pragma once

#include "TandroVoice/basics/crash_scrub.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// The crash scrub's rules under the application layer's names, one to one; the reports themselves use
/// `CrashScrub` directly.
struct ReportScrub {
    using Tags = CrashScrub::Tags;

    // The arguments pass through in the same order; a missing optional stays missing and is not
    // turned into an empty string.
    static bool dropBreadcrumb(const std::optional<std::string>& category,
                               const std::optional<std::string>& type, const std::optional<std::string>& url,
                               bool hasBody) {
        return CrashScrub::dropBreadcrumb(category, type, url, hasBody);
    }
    static std::string text(std::string_view text) { return CrashScrub::scrubText(text); }
    static std::string name(std::string_view name) { return CrashScrub::scrubName(name); }
    // Tags is an alias of the CrashScrub type, so the value needs no conversion either way.
    static std::optional<Tags> tags(const std::optional<Tags>& tags) { return CrashScrub::scrubTags(tags); }
    static std::string bareURL(std::string_view url) { return CrashScrub::bareURL(url); }
    static std::string release(std::string_view bundleID, std::string_view version, std::string_view sha) {
        return CrashScrub::release(bundleID, version, sha);
    }
};

} // namespace tandro
