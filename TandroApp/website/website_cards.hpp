#pragma once

#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// A version that waits for the owner's OK: what changed, when it was saved, its check, and the buttons to
/// review it and to see it first.
struct WaitingCard {
    std::shared_ptr<WebsiteModel> model;
    WebsiteModel::Latest version;
    std::function<void()> review{};

    ui::Node body(ui::Context& context) const;
};

/// The studio's running job: its steps (one row per step up to 50, else one row), the time to go and the
/// messages queued behind it.
struct RunCard {
    studio::Run run;
    std::int64_t queued = 0;

    /// More steps than this show as the single row.
    static constexpr std::int64_t mostRows = 50;
    /// "Less than a minute to go", "About 2 min to go", or none.
    static std::optional<std::string> timeToGo(std::optional<std::int64_t> etaSeconds);
    /// "1 more message waits for this one.", "2 more messages wait for this one.", or none.
    static std::optional<std::string> queueLine(std::int64_t queued);

    bool operator==(const RunCard&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// The first-site form of a business without a site.
struct NoSiteCard {
    std::shared_ptr<WebsiteModel> model;

    ui::Node body(ui::Context& context) const;
};

namespace website {
/// Text with white space and tabs trimmed from both ends is empty (line breaks count as text).
bool blankDraft(const std::string& draft);
/// A button that opens `url` in the person's browser, or nothing when the text is not an address.
ui::Node browserButton(ui::Context& context, ui::Node label, const std::optional<std::string>& url);
} // namespace website

} // namespace tandro
