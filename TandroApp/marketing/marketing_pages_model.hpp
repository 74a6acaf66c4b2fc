#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "api/wire/marketing/presence_pages.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;
class APIError;

/// The one model of a business's three native marketing pages: its Google reviews, its social posts and its
/// e-mail campaigns. Keeps the last answer of each page, the social filter, what is under way (`loading` for
/// a read, `busyId` for an action on one item), the failure of the last call (`problem`) and the
/// confirmation of the last action that went through (`done`, never cleared). Every call goes through the
/// runner (`app::ModelCalls`): a read raises `loading`, an action marks its item in `busyId`; calls may
/// overlap and the first to end lowers the mark. Without a business id every operation does nothing and
/// returns its empty result. Main thread only; whoever starts one of its tasks keeps the model alive while
/// it runs (a view's `start(model, task)`).
class MarketingPagesModel final : public rt::Observable,
                                  public app::ModelCalls,
                                  public std::enable_shared_from_this<MarketingPagesModel> {
public:
    using Review = MarketingReviewsResponse::Review;
    using Post = MarketingSocialPostsResponse::Post;
    using Campaign = MarketingEmailCampaignsResponse::Campaign;
    using Intent = MarketingSocialPostNewBody::Intent;
    using TileKey = MarketingEmailNewResponse::Tile::Key;

    /// When a new post goes out.
    struct PostWhen {
        /// At the next posting time the service picks.
        struct Next {
            bool operator==(const Next&) const = default;
        };
        /// At a day ("yyyy-MM-dd") and time ("HH:mm"), sent as given.
        struct At {
            std::string date;
            std::string time;
            bool operator==(const At&) const = default;
        };
        struct None {
            bool operator==(const None&) const = default;
        };
        std::variant<Next, At, None> value{Next{}};

        static PostWhen next() { return {Next{}}; }
        static PostWhen at(std::string date, std::string time) {
            return {At{std::move(date), std::move(time)}};
        }
        static PostWhen none() { return {None{}}; }
        bool operator==(const PostWhen&) const = default;
    };

    /// The busy ids of the two creations.
    static constexpr std::string_view newPostId = "new-post";
    static constexpr std::string_view newEmailId = "new-email";

    /// Makes no call and starts nothing.
    MarketingPagesModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }

    /// The last answer of each page; none until its first read went through.
    rt::Prop<std::optional<MarketingReviewsResponse>> reviews{};
    rt::Prop<std::optional<MarketingSocialPostsResponse>> social{};
    rt::Prop<std::optional<MarketingEmailCampaignsResponse>> email{};
    /// The campaign opened in full.
    rt::Prop<std::optional<MarketingEmailCampaignResponse>> campaign{};
    /// The choices for a new e-mail.
    rt::Prop<std::optional<MarketingEmailNewResponse>> newEmail{};
    /// The id of the review, post or campaign an action works on, or "new-post" / "new-email" (the pages'
    /// `busy`; the runner's own `busy` flag rises beside it).
    rt::Prop<std::optional<std::string>> busyId{};
    /// The confirmation of the last action that went through; stays until another replaces it.
    rt::Prop<std::optional<std::string>> done{};
    /// The locale of the confirmation texts.
    text::Locale locale;

    /// The filter of the social list ("all" at first), sent with every social read.
    [[nodiscard]] const std::string& show() const { return show_.get(); }
    /// A different value is published and reloads the social list in a task of its own; the same value
    /// changes nothing.
    void setShow(std::string value);

    /// A service day and time ("yyyy-MM-dd", "HH:mm") in words, the same day and clock time the service
    /// sent in every zone: "Fri, Mar 14, 9:30 AM", "Fri, Mar 14" without a time, "when it’s scheduled"
    /// without a day, and the texts as they came when they are no such day and time.
    static std::string when(const std::optional<std::string>& date, const std::optional<std::string>& time,
                            const text::Locale& locale);

    /// The moment a service day and time name in a zone, read in POSIX form over the whole text (Gregorian,
    /// ASCII digits: "2026-03-04" and "09:30"); none when they name no such day and time.
    static std::optional<WallTime> moment(std::string_view date, std::string_view time,
                                          const std::string& zone);

    // Reviews.
    rt::Task<void> loadReviews();
    /// Asks the assistant for a reply; the new draft's text, then the reviews read again.
    rt::Task<std::optional<std::string>> draft(Review review);
    /// Sends the trimmed text (with the draft's id when it is the draft unchanged); true when it went out.
    rt::Task<bool> reply(Review review, std::string text);

    // Social posts.
    rt::Task<void> loadSocial();
    rt::Task<void> approve(Post post);
    /// Sends the text only when it changed; true when the change was saved and taken into the list.
    rt::Task<bool> edit(Post post, std::string text, std::optional<std::string> date,
                        std::optional<std::string> time);
    /// Takes the post out at once and puts it back when the service does not confirm.
    rt::Task<void> delete_(Post post);
    rt::Task<bool> newPost(std::string text, std::optional<std::string> link,
                           std::vector<std::string> accountIds, PostWhen when, Intent intent);
    /// The words of a post's `shown` and of a network key.
    static std::string postState(std::string_view shown);
    static std::string network(std::string_view key);

    // E-mail campaigns.
    rt::Task<void> loadEmail();
    rt::Task<void> open(Campaign summary);
    /// Sends now without `at`, else schedules; true when the service took the order.
    rt::Task<bool> send(std::string campaignId, std::optional<MarketingEmailCampaignSendBody::At> at);
    rt::Task<void> cancel(std::string campaignId);
    rt::Task<void> loadNewEmail();
    /// The new campaign as a list entry, or none when nothing was made or its answer did not read.
    rt::Task<std::optional<Campaign>> createEmail(TileKey tile, std::vector<std::string> languages,
                                                  bool tandroWrites);
    /// The words of a campaign's status.
    static std::string campaignState(std::string_view status);

    /// The problem a refusal shows: the service's own words for a refusal it explains ("conflict",
    /// "forbidden", "invalid" with a message), else the shared words of the failure.
    static Problem problemOf(const APIError& error);

protected:
    bool refused(const APIError& error, app::Call call) override;

private:
    /// A call as a read (no busy id: `loading`) or as an action on the item `busy`.
    template <class T> rt::Task<std::optional<T>> run(std::optional<std::string> busy, rt::Task<T> work);
    /// Puts a post the service returned in place of the first with its id.
    void replace(const Post& post);

    rt::Prop<std::string> show_{"all"};
    /// Counts the social reads that went through, so that a refused deletion knows whether the list it
    /// changed is still the one shown.
    std::uint64_t socialReads_ = 0;
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

template <class T>
rt::Task<std::optional<T>> MarketingPagesModel::run(std::optional<std::string> busy, rt::Task<T> work) {
    if (!busy)
        return read(std::move(work));
    return write(std::move(work), app::Shown{.mark = &busyId, .id = std::move(*busy)});
}

} // namespace tandro
