/*
 * Lists the remembered facts and removes one, for a business or for the person, with the personal
 * flag choosing the endpoint in both calls. Answers become display items as they arrive, so the
 * source text is fixed at load time while the date is formatted when a row's line is built.
 * forget() hands change() an edit, its undo and the call, and the date in the answer then goes
 * into the note.
 */
#include "TandroApp/settings/memory_model.hpp"

#include "TandroApp/app/put_back.hpp"
#include "TandroApp/settings/settings_dates.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "base/env/environment.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>

namespace tandro {

namespace {

std::vector<MemoryModel::Item> itemsOf(const std::vector<MeMemoryResponse::Item>& answer) {
    std::vector<MemoryModel::Item> items;
    items.reserve(answer.size());
    for (const auto& i : answer)
        items.push_back(MemoryModel::Item{i.id, i.text,
                                          MemoryModel::sourceText(i.source.kind.rawValue, i.source.label),
                                          i.asked, i.learnedAt, i.canForget});
    return items;
}

// Parameters are taken by value because a coroutine keeps them in its frame; references could
// dangle while the call is awaited. The result is the service's date text, still unformatted.
rt::Task<std::string> forgetCall(std::shared_ptr<APIClient> client, bool personal, std::string id,
                                 std::string org) {
    if (personal) {
        auto call = client->send<API::MeMemoryForget>({.path = {{"itemId", id}}});
        auto answer = co_await std::move(call);
        co_return answer.goneFromBackupsBy;
    }
    auto call = client->send<API::AssistantMemoryForget>({.path = {{"itemId", id}}, .org = org});
    auto answer = co_await std::move(call);
    co_return answer.goneFromBackupsBy;
}

rt::Task<std::vector<MemoryModel::Item>> loadCall(std::shared_ptr<APIClient> client, bool personal,
                                                  std::string org) {
    if (personal) {
        auto call = client->send<API::MeMemory>();
        auto answer = co_await std::move(call);
        co_return itemsOf(answer.items);
    }
    auto call = client->send<API::AssistantMemory>({.org = org});
    auto answer = co_await std::move(call);
    co_return itemsOf(answer.items);
}

} // namespace

MemoryModel::MemoryModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, bool personal)
    : SettingsPage(std::move(client), std::move(org)), personal(personal),
      locale(text::displayLocale().identifier()), timeZone(systemTimeZoneId()) {}

// The label counts for a connected account and for kinds not listed here: an unknown kind labelled
// "Import" shows "Import", and without a label an empty text. The other two kinds ignore it.
std::string MemoryModel::sourceText(const std::string& kind, const std::optional<std::string>& label) {
    if (kind == "connected_account")
        return label ? "From " + *label : "From a connected account";
    if (kind == "conversation")
        return "From a conversation with tandro";
    if (kind == "manual")
        return "Typed in";
    return label.value_or("");
}

std::string MemoryModel::rowLine(const Item& item, const std::string& locale, const std::string& timeZone) {
    std::string line = item.source;
    // The separator goes between two parts: an empty source gives the date alone, an unreadable
    // date gives the source alone.
    if (const auto date = settings_dates::date(item.learnedAt, text::DateStyle::medium, locale, timeZone))
        line += (line.empty() ? "" : " \u00b7 ") + *date;
    return line;
}

rt::Task<void> MemoryModel::load() {
    const auto id = org();
    if (!personal && !id)
        co_return;
    // The org can be empty here in the personal case alone, where loadCall() doesn't use it.
    auto reading = read(loadCall(client(), personal, id.value_or("")));
    auto answer = co_await std::move(reading);
    if (answer)
        items = std::move(*answer);
}

rt::Task<void> MemoryModel::forget(std::string id) {
    // Captures the id by copy, so the edit doesn't depend on this function's parameter when it is
    // handed on to change().
    const auto removing = [id](std::vector<Item>& now) {
        std::erase_if(now, [&](const Item& item) { return item.id == id; });
    };
    const auto business = org();
    if (!personal && !business) {
        items.mutate(removing);
        co_return;
    }
    auto forgetting = change(
        items, removing,
        [id](std::vector<Item>& now, const std::vector<Item>& before) { app::putBack(now, before, id); },
        forgetCall(client(), personal, id, business.value_or("")));
    auto gone = co_await std::move(forgetting);
    if (!gone)
        co_return;
    // A date that can't be formatted is shown as the service wrote it, so the note still names
    // one.
    const std::string by =
        settings_dates::date(*gone, text::DateStyle::long_, locale, timeZone).value_or(*gone);
    forgotNote = "Forgotten. It\u2019s gone from backups by " + by + ".";
}

} // namespace tandro
