/*
 * Holds the email operations of MarketingPagesModel. They follow one pattern: stop without an
 * organisation, pass the request to `run`, and store the answer in an observable field such as
 * `email`, `campaign` or `newEmail`. Reads give `run` no id, while actions give it the id of the
 * campaign they act on. After a successful action the list is loaded again through `loadEmail`, so
 * the page shows the service's state rather than a local guess.
 */
#include "TandroApp/marketing/marketing_pages_model.hpp"

#include "TandroApp/marketing/pages/answer_reading.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"

namespace tandro {

using marketing_pages::readAnswer;

// A failed load leaves the earlier list in place, so a refresh that fails does not empty the page.
rt::Task<void> MarketingPagesModel::loadEmail() {
    if (!org_)
        co_return;
    auto reading = run(std::nullopt, client_->send<API::MarketingEmailCampaigns>({.org = org_}));
    if (auto answer = co_await std::move(reading))
        email = std::move(answer);
}

rt::Task<void> MarketingPagesModel::open(Campaign summary) {
    if (!org_)
        co_return;
    // Cleared before the request so that the previous campaign's details are not shown under the
    // new one. If the read fails, the field stays empty.
    campaign = std::nullopt;
    auto reading =
        run(std::nullopt,
            client_->send<API::MarketingEmailCampaign>({.path = {{"campaignId", summary.id}}, .org = org_}));
    if (auto answer = co_await std::move(reading))
        campaign = std::optional<MarketingEmailCampaignResponse>(std::move(*answer));
}

// Without `at` the campaign goes out now, otherwise at that date and time. True means the service
// took the request; the reload that follows does not change the result, even if it fails.
rt::Task<bool> MarketingPagesModel::send(std::string campaignId,
                                         std::optional<MarketingEmailCampaignSendBody::At> at) {
    if (!org_)
        co_return false;
    auto sending = run(campaignId, client_->send<API::MarketingEmailCampaignSend>(
                                       MarketingEmailCampaignSendBody{at},
                                       {.path = {{"campaignId", campaignId}}, .org = org_}));
    if (!co_await std::move(sending))
        co_return false;
    // Set before the reload, so the confirmation does not wait for the list.
    done = std::optional<std::string>(at ? "Scheduled for " + when(at->date, at->time, locale) + "."
                                         : std::string("Sending now."));
    auto reading = loadEmail();
    co_await std::move(reading);
    co_return true;
}

// The success text and the reload depend on the request going through; on failure both are skipped
// and the list stays as it was.
rt::Task<void> MarketingPagesModel::cancel(std::string campaignId) {
    if (!org_)
        co_return;
    auto cancelling = run(campaignId, client_->send<API::MarketingEmailCampaignCancel>(
                                          {}, {.path = {{"campaignId", campaignId}}, .org = org_}));
    if (!co_await std::move(cancelling))
        co_return;
    done = std::optional<std::string>("Cancelled. Nothing was sent.");
    auto reading = loadEmail();
    co_await std::move(reading);
}

rt::Task<void> MarketingPagesModel::loadNewEmail() {
    if (!org_)
        co_return;
    // Emptied first, as in `open`, so choices from an earlier visit do not linger while new ones
    // load.
    newEmail = std::nullopt;
    auto reading = run(std::nullopt, client_->send<API::MarketingEmailNew>({.org = org_}));
    if (auto answer = co_await std::move(reading))
        newEmail = std::move(answer);
}

// Returns the campaign to open next, or none without an organisation, on a failed request or when
// the answer does not decode.
rt::Task<std::optional<MarketingPagesModel::Campaign>>
MarketingPagesModel::createEmail(TileKey tile, std::vector<std::string> languages, bool tandroWrites) {
    using Writer = MarketingEmailCampaignNewBody::Writer;
    if (!org_)
        co_return std::nullopt;
    using E = API::MarketingEmailCampaignNew;
    MarketingEmailCampaignNewBody body{std::move(tile), std::move(languages),
                                       tandroWrites ? Writer(Writer::tandro) : Writer(Writer::template_)};
    // There is no campaign id yet, so `newEmailId` stands in for it. `raw` returns the bytes
    // undecoded; `readAnswer` then decodes them and logs a mismatch.
    auto creating = run(std::string(newEmailId), client_->raw<E>(std::move(body), {.org = org_}));
    const auto bytes = co_await std::move(creating);
    if (!bytes)
        co_return std::nullopt;
    auto made = readAnswer<MarketingEmailCampaignResponse>(E::info.name, *bytes);
    if (!made)
        co_return std::nullopt;
    auto reading = loadEmail();
    co_await std::move(reading);
    // Copied before the next line moves `*made` away; the copy is still needed for the search and
    // the fallback.
    Campaign created = made->campaign;
    campaign = std::optional<MarketingEmailCampaignResponse>(std::move(*made));
    done = std::optional<std::string>(tandroWrites ? "tandro wrote it. Read it over before it goes."
                                                   : "Draft started.");
    // Prefers the entry from the list just reloaded. If that reload failed or lacks the new id,
    // the answer's own campaign is returned.
    if (const auto& list = email.peek())
        for (const auto& listed : list->campaigns)
            if (listed.id == created.id)
                co_return listed;
    // The list's campaign and the answer's are one shape: the answer's is the list entry as it is.
    co_return created;
}

} // namespace tandro
