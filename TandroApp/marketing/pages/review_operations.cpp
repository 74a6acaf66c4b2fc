/*
 * Reads the organisation's reviews, asks for a reply draft and sends a reply, each giving up at
 * once when no organisation is set. After a successful draft or reply the reviews are read again
 * before the operation returns, so the caller's flag stays set through that read.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"
#include "base/text/trim.hpp"

namespace tandro {

rt::Task<void> MarketingPagesModel::loadReviews() {
    if (!org_)
        co_return;
    auto reading = run(std::nullopt, client_->send<API::MarketingReviews>({.org = org_}));
    // A read without an answer leaves the reviews already held in place.
    if (auto answer = co_await std::move(reading))
        reviews = std::move(answer);
}

rt::Task<std::optional<std::string>> MarketingPagesModel::draft(Review review) {
    if (!org_)
        co_return std::nullopt;
    MarketingReviewDraftBody body;
    if (review.draft)
        body.replaceDraftId = review.draft->id;
    auto drafting =
        run(review.id,
            client_->send<API::MarketingReviewDraft>(body, {.path = {{"reviewId", review.id}}, .org = org_}));
    auto answer = co_await std::move(drafting);
    if (!answer)
        co_return std::nullopt;
    auto reading = loadReviews();
    co_await std::move(reading);
    co_return std::move(answer->draft.body);
}

rt::Task<bool> MarketingPagesModel::reply(Review review, std::string text) {
    if (!org_)
        co_return false;
    std::string trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        co_return false;
    MarketingReviewReplyBody body{trimmed, std::nullopt};
    // The draft's id goes along only when the trimmed reply equals the draft: a draft "Thanks!"
    // sent as "Thanks! " carries it, while "Thanks a lot!" goes out without it.
    if (review.draft && review.draft->text == trimmed)
        body.draftId = review.draft->id;
    auto replying =
        run(review.id,
            client_->send<API::MarketingReviewReply>(body, {.path = {{"reviewId", review.id}}, .org = org_}));
    auto answer = co_await std::move(replying);
    if (!answer)
        co_return false;
    done = std::optional<std::string>(answer->message.empty() ? "Reply sent." : answer->message);
    auto reading = loadReviews();
    co_await std::move(reading);
    co_return true;
}

} // namespace tandro
