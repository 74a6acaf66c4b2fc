/*
 * Reads, approves, changes, deletes and creates social posts, and keeps the list in `social` in
 * step with the answers. Approving and changing put the answer's post into the list at its old
 * place, while creating reads the whole list again. Deleting takes the post out before the request
 * goes out and brings it back if the request fails. For that it relies on `socialReads_`, which
 * counts the reads that replaced the list, to tell whether the copy it took is still current.
 * Without an organisation nothing is sent.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"

#include "TandroApp/app/put_back.hpp"
#include "TandroApp/marketing/pages/answer_reading.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"
#include "base/text/trim.hpp"

#include <algorithm>

namespace tandro {

using marketing_pages::readAnswer;

rt::Task<void> MarketingPagesModel::loadSocial() {
    if (!org_)
        co_return;
    // The filter is read as the request is built, so a choice made while it runs does not change
    // this request.
    auto reading = run(std::nullopt,
                       client_->send<API::MarketingSocialPosts>(
                           {.query = MarketingSocialPostsQuery{MarketingSocialPostsQuery::Show(show_.peek())},
                            .org = org_}));
    if (auto answer = co_await std::move(reading)) {
        // Counted only when the list is replaced: a failed read leaves the copy held by a running
        // delete_ usable.
        ++socialReads_;
        social = std::move(answer);
    }
}

// Swaps in the post with the same id and keeps its place. Without a list, or when the post is no
// longer in it, for instance after a read with another filter, nothing changes.
void MarketingPagesModel::replace(const Post& post) {
    const auto& now = social.peek();
    if (!now)
        return;
    const auto found =
        std::find_if(now->posts.begin(), now->posts.end(), [&](const Post& p) { return p.id == post.id; });
    if (found == now->posts.end())
        return;
    // Kept as an index because `found` is a const iterator into the peeked list, while the write
    // goes through the reference that mutateInPlace hands over.
    const auto at = found - now->posts.begin();
    social.mutateInPlace([&](std::optional<MarketingSocialPostsResponse>& list) {
        list->posts[static_cast<std::size_t>(at)] = post;
        return true;
    });
}

rt::Task<void> MarketingPagesModel::approve(Post post) {
    if (!org_)
        co_return;
    using E = API::MarketingSocialPostApprove;
    auto approving = run(post.id, client_->raw<E>({}, {.path = {{"postId", post.id}}, .org = org_}));
    const auto bytes = co_await std::move(approving);
    if (!bytes)
        co_return;
    // Bytes that can't be read as an answer end the operation with the list as it was and no
    // confirmation.
    const auto answer = readAnswer<MarketingSocialPostApproveResponse>(E::info.name, *bytes);
    if (!answer)
        co_return;
    // The list's post and the answer's are one shape: the answer's post goes into the list as it is.
    replace(answer->post);
    done = std::optional<std::string>("Approved. It goes out " + when(post.date, post.time, locale) + ".");
}

rt::Task<bool> MarketingPagesModel::edit(Post post, std::string text, std::optional<std::string> date,
                                         std::optional<std::string> time) {
    if (!org_)
        co_return false;
    MarketingSocialPostEditBody body;
    // Unchanged words are left out of the request. The comparison is exact, so even an added space
    // at the end counts as a change.
    if (text != post.text)
        body.text = std::move(text);
    body.date = std::move(date);
    body.time = std::move(time);
    using E = API::MarketingSocialPostEdit;
    auto saving =
        run(post.id, client_->raw<E>(std::move(body), {.path = {{"postId", post.id}}, .org = org_}));
    const auto bytes = co_await std::move(saving);
    if (!bytes)
        co_return false;
    const auto answer = readAnswer<MarketingSocialPostEditResponse>(E::info.name, *bytes);
    if (!answer)
        co_return false;
    replace(answer->post);
    done = std::optional<std::string>("Saved.");
    co_return true;
}

rt::Task<void> MarketingPagesModel::delete_(Post post) {
    if (!org_)
        co_return;
    // The copy and the count must both be taken before the post is removed and the request
    // awaited: the copy knows the old place, and the count tells whether a read came in between.
    const std::optional<MarketingSocialPostsResponse> before = social.peek();
    const std::uint64_t readsBefore = socialReads_;
    if (before)
        social.mutateInPlace([&](std::optional<MarketingSocialPostsResponse>& list) {
            std::erase_if(list->posts, [&](const Post& p) { return p.id == post.id; });
            return true;
        });
    auto deleting = run(
        post.id, client_->send<API::MarketingSocialPostDelete>({.path = {{"postId", post.id}}, .org = org_}));
    const auto answer = co_await std::move(deleting);
    // An answer that says the post was not deleted is handled like a failed request, and the post
    // comes back.
    if (answer && answer->deleted) {
        done = std::optional<std::string>("Deleted.");
        co_return;
    }
    // For example, 3 reads counted before the request and 4 now.
    if (socialReads_ != readsBefore) {
        // A read replaced the list meanwhile: what it holds is newer than the copy taken before.
        auto reading = loadSocial();
        co_await std::move(reading);
        co_return;
    }
    if (!before || !social.peek())
        co_return;
    // Only the removed posts come back, at their old places; other changes made meanwhile stay.
    social.mutateInPlace([&](std::optional<MarketingSocialPostsResponse>& list) {
        app::putBack(list->posts, before->posts, post.id);
        return true;
    });
}

rt::Task<bool> MarketingPagesModel::newPost(std::string text, std::optional<std::string> link,
                                            std::vector<std::string> accountIds, PostWhen when,
                                            Intent intent) {
    if (!org_)
        co_return false;
    using When = MarketingSocialPostNewBody::When;
    // A link of nothing but spaces is sent as no link at all.
    std::optional<std::string> trimmedLink;
    if (link)
        if (auto trimmed = text::trimWhitespaceAndNewlines(*link); !trimmed.empty())
            trimmedLink = std::move(trimmed);
    // Turns the chosen time into its wire form. Only a picked time carries a date and a time; a
    // kind that is neither At nor None goes out as "next".
    const When wire = std::visit(
        [](const auto& chosen) -> When {
            using C = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<C, PostWhen::At>)
                return When(social::At{"at", chosen.date, chosen.time});
            else if constexpr (std::is_same_v<C, PostWhen::None>)
                return When(social::None{"none"});
            else
                return When(social::Next{"next"});
        },
        when.value);
    MarketingSocialPostNewBody body{text::trimWhitespaceAndNewlines(text), std::move(trimmedLink),
                                    std::move(accountIds), wire, intent};
    // The post has no id before it is created, so a fixed one is given to run in its place.
    auto creating = run(std::string(newPostId),
                        client_->send<API::MarketingSocialPostNew>(std::move(body), {.org = org_}));
    const auto answer = co_await std::move(creating);
    if (!answer)
        co_return false;
    // The day and time come from the answer, since with "next" the request itself names neither.
    if (intent == Intent::schedule)
        done = std::optional<std::string>(
            "Scheduled for " + MarketingPagesModel::when(answer->post.date, answer->post.time, locale) + ".");
    else if (intent == Intent::approval)
        done = std::optional<std::string>("Sent for approval.");
    else
        done = std::optional<std::string>("Saved as a draft.");
    // The list is read again because replace only swaps posts that are already in it.
    auto reading = loadSocial();
    co_await std::move(reading);
    co_return true;
}

} // namespace tandro
