#pragma once

#include "core/json_value.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tandro {

// Nothing calls this yet: notifications of pending approvals will.
/// What a notification about a pending approval shows, from its payload keys "pvTitle" to "pvDetail" and
/// its alert text.
struct ApprovalPreview {
    /// Never empty: "pvTitle", else the alert text, else "Needs your OK".
    std::string heading;
    std::optional<std::string> via;
    std::optional<std::string> to;
    std::optional<std::string> cc;
    std::optional<std::string> subject;
    std::optional<std::string> body;
    std::optional<std::string> why;
    std::optional<std::string> detail;

    bool operator==(const ApprovalPreview&) const = default;

    /// Reads the payload: a key counts only when its value is text that is not blank (it is kept trimmed,
    /// never shortened). Without "pvTitle" the heading is the alert body's first non-blank line, else the
    /// trimmed alert title; and without "pvWhy" either, the reason is the alert body's other lines joined.
    static ApprovalPreview from(const JSONObject& userInfo, std::string_view alertTitle,
                                std::string_view alertBody);

    /// There is a message to show: a recipient, a subject or a body.
    bool hasMessage() const { return to || subject || body; }
};

} // namespace tandro
