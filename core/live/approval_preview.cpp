/*
 * Builds the pieces of an approval notice from a notification's payload and alert text.
 * ApprovalPreview::from splits the alert body into trimmed, non-blank lines, then reads the
 * payload keys through one helper that treats missing, non-text and blank values alike. The alert
 * lines fill in for a missing heading and reason.
 */
#include "core/live/approval_preview.hpp"

#include "base/text/trim.hpp"

#include <vector>

namespace tandro {

namespace {

std::optional<std::string> payload(const JSONObject& userInfo, const char* key) {
    const auto found = userInfo.find(key);
    if (found == userInfo.end()) {
        return std::nullopt;
    }
    const std::string* text = found->second.ifString();
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string trimmed = text::trimWhitespaceAndNewlines(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace

ApprovalPreview ApprovalPreview::from(const JSONObject& userInfo, std::string_view alertTitle,
                                      std::string_view alertBody) {
    std::vector<std::string> alertLines;
    for (std::size_t at = 0; at <= alertBody.size();) {
        // The last line has no feed: find gives npos, min turns it into the size, and `at` becomes
        // size + 1, which ends the loop.
        const std::size_t feed = std::min(alertBody.find('\n', at), alertBody.size());
        std::string piece = text::trimSpacesAndTabs(alertBody.substr(at, feed - at));
        if (!piece.empty()) {
            alertLines.push_back(std::move(piece));
        }
        at = feed + 1;
    }
    const std::string fallback =
        alertLines.empty() ? text::trimSpacesAndTabs(alertTitle) : alertLines.front();

    ApprovalPreview out;
    const auto title = payload(userInfo, "pvTitle");
    out.heading = title ? *title : !fallback.empty() ? fallback : "Needs your OK";
    out.via = payload(userInfo, "pvVia");
    out.to = payload(userInfo, "pvTo");
    out.cc = payload(userInfo, "pvCc");
    out.subject = payload(userInfo, "pvSubject");
    out.body = payload(userInfo, "pvBody");
    out.why = payload(userInfo, "pvWhy");
    // Without a title the heading took the first line, so the reason starts at the second: the
    // lines "Send it?", "To Ann" and "Today" give the heading "Send it?" and the reason "To Ann
    // Today".
    if (!out.why && !title && alertLines.size() >= 2) {
        std::string joined = alertLines[1];
        for (std::size_t i = 2; i < alertLines.size(); ++i) {
            joined.append(" ").append(alertLines[i]);
        }
        out.why = std::move(joined);
    }
    out.detail = payload(userInfo, "pvDetail");
    return out;
}

} // namespace tandro
