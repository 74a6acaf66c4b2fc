#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

/// The marketing page "reviews": the Google rating summary and the reviews with their replies and kept
/// drafts; a review's button opens the reply sheet. Loads each time it is shown and on refresh.
struct ReviewsPage {
    std::shared_ptr<MarketingPagesModel> model;

    ui::Node body(ui::Context& context) const;

    /// A review's date ("Mar 14"), in the locale and zone; empty when `at` is no internet date-time.
    static std::string date(const std::string& at, const text::Locale& locale, const std::string& timeZone);
};

/// One review being answered, as the page presents its sheet.
struct IdentifiedReview {
    MarketingPagesModel::Review review;
    [[nodiscard]] const std::string& id() const { return review.id; }
    bool operator==(const IdentifiedReview&) const = default;
};

/// The reply to one review: the review, the reply as typed (starting from the service's kept draft), a
/// draft from the assistant and Send. Stays open with the text when the reply does not go through.
struct ReplySheet {
    std::shared_ptr<MarketingPagesModel> model;
    MarketingPagesModel::Review review;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
