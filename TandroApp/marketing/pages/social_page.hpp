#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "base/time/wall_time.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tandro {

/// The marketing page "social": the posts by the filter picked, with the month's allowance; a waiting post
/// can be approved, one not yet out changed or deleted, and a new one written. Loads each time it is shown
/// and on refresh; a new filter reloads through the model.
struct SocialPage {
    std::shared_ptr<MarketingPagesModel> model;

    ui::Node body(ui::Context& context) const;

    /// A post that waits for approval.
    static bool waiting(const MarketingPagesModel::Post& post);
    /// The details line: the post's day and time, then its networks, joined by " · ".
    static std::string details(const MarketingPagesModel::Post& post, const text::Locale& locale);
};

/// One post being changed, as the page presents its sheet.
struct IdentifiedPost {
    MarketingPagesModel::Post post;
    [[nodiscard]] const std::string& id() const { return post.id; }
    bool operator==(const IdentifiedPost&) const = default;
};

/// Changes the words of one post; the day and the photos are changed on the web.
struct EditPostSheet {
    std::shared_ptr<MarketingPagesModel> model;
    MarketingPagesModel::Post post;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

/// A new post: its text, a link, the accounts it goes to and when; then scheduled (or sent for approval) or
/// saved as a draft.
struct NewPostSheet {
    /// What the "When" picker chooses.
    enum class When { next, at };

    std::shared_ptr<MarketingPagesModel> model;
    MarketingSocialPostsResponse social;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// The day and the time of day of a moment on this computer's clock, in POSIX form ("2026-10-05",
    /// "14:07"): Gregorian, ASCII digits, the seconds dropped, whatever the person's settings.
    static std::pair<std::string, std::string> wallClock(WallTime moment);
};

} // namespace tandro
