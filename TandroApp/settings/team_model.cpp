/*
 * Keeps the team page's people and invitations up to date and sends the changes made there. Each
 * change is a raw call handed to save, which runs it and replaces the team with the one in the
 * answer, so no separate read has to follow. Operations that need the service return early when
 * the model has no business. The line helpers at the end only turn values into text.
 */
#include "TandroApp/settings/team_model.hpp"

#include "TandroApp/settings/business_details_model.hpp"
#include "TandroApp/settings/settings_dates.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <map>

namespace tandro {

TeamModel::TeamModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : SettingsPage(std::move(client), std::move(org)) {}

rt::Task<void> TeamModel::load() {
    const auto id = org();
    if (!id)
        co_return;
    auto reading = read(client()->send<API::Team>({.org = *id}));
    auto answer = co_await std::move(reading);
    // A failed read leaves the team as it was, so the page keeps showing the last one it had.
    if (answer)
        team = std::move(*answer);
}

// The result tells whether the write went through, not whether the team was replaced: an answer
// that can't be decoded still gives true. The assignment happens only after decoding succeeds, so
// a throw leaves the old team whole.
rt::Task<bool> TeamModel::save(rt::Task<std::string> call) {
    auto ran = write(std::move(call));
    auto bytes = co_await std::move(ran);
    if (!bytes)
        co_return false;
    try {
        team = decode<TeamResponse>(*bytes);
    } catch (...) {
        // Not a team: nothing changes, and the next read brings the page up to date.
    }
    co_return true;
}

// The id is taken by value because the coroutine may outlive the caller's string.
rt::Task<void> TeamModel::resend(std::string inviteId) {
    const auto id = org();
    if (!id)
        co_return;
    auto done = save(client()->raw<API::TeamInviteResend>(TeamInviteResendBody{},
                                                          {.path = {{"inviteId", inviteId}}, .org = *id}));
    (void)co_await std::move(done);
}

rt::Task<void> TeamModel::cancelInvite(std::string inviteId) {
    const auto id = org();
    if (!id)
        co_return;
    auto done =
        save(client()->raw<API::TeamInviteCancel>(NoBody{}, {.path = {{"inviteId", inviteId}}, .org = *id}));
    (void)co_await std::move(done);
}

rt::Task<void> TeamModel::changeRole(std::string memberId, std::string role) {
    const auto id = org();
    if (!id)
        co_return;
    auto done = save(client()->raw<API::TeamRoleChange>(TeamRoleChangeBody{TeamRoleChangeBody::Role(role)},
                                                        {.path = {{"memberId", memberId}}, .org = *id}));
    (void)co_await std::move(done);
}

rt::Task<void> TeamModel::remove(std::string memberId) {
    const auto id = org();
    if (!id)
        co_return;
    auto done =
        save(client()->raw<API::TeamMemberRemove>(NoBody{}, {.path = {{"memberId", memberId}}, .org = *id}));
    (void)co_await std::move(done);
}

bool TeamModel::inviteEmailLooksRight() const {
    return BusinessDetailsModel::looksLikeEmail(inviteEmail.get());
}

rt::Task<void> TeamModel::sendInvite() {
    const auto id = org();
    if (!id)
        co_return;
    // Cleared before the check, so an earlier success doesn't stay on show beside a new problem.
    invited = false;
    if (!inviteEmailLooksRight()) {
        problem = Problem{std::string("Enter their email, like ") + sampleEmail + ".", "",
                          Problem::Tone::attention};
        co_return;
    }
    TeamInviteBody body;
    body.email = text::lowercased(text::trimSpacesAndTabs(inviteEmail.peek()));
    // A name of only spaces trims to nothing and is left out of the body.
    if (std::string name = text::trimSpacesAndTabs(inviteName.peek()); !name.empty())
        body.name = std::move(name);
    body.role = TeamInviteBody::Role(inviteRole.peek());
    auto done = save(client()->raw<API::TeamInvite>(std::move(body), {.org = *id}));
    // On failure the typed email and name stay in place for another try; they are emptied only
    // after success. The chosen role is kept in both cases.
    if (!co_await std::move(done))
        co_return;
    invited = true;
    inviteEmail = "";
    inviteName = "";
}

// A choice that is still on offer is kept. Otherwise the first role other than admin is taken:
// "admin", "manager" gives "manager", and "admin" alone gives "admin".
void TeamModel::chooseStartingRole(const std::vector<std::string>& roles) {
    if (roles.empty() || std::find(roles.begin(), roles.end(), inviteRole.peek()) != roles.end())
        return;
    const auto other =
        std::find_if(roles.begin(), roles.end(), [](const std::string& r) { return r != "admin"; });
    inviteRole = other != roles.end() ? *other : roles.front();
}

std::string TeamModel::inviteLine(const TeamResponse::Invite& invite, const std::string& locale,
                                  const std::string& timeZone) {
    const auto day = [&](const std::string& when) {
        return settings_dates::date(when, "MMMd", locale, timeZone);
    };
    std::string line = "Sent " + day(invite.createdAt).value_or("");
    if (invite.invitedBy)
        line += " by " + *invite.invitedBy;
    // An expiry date that can't be read drops this part. In an English locale a full line could
    // read "Sent May 3 by Ann · works until May 10".
    if (const auto until = day(invite.expiresAt))
        line += " \u00b7 works until " + *until;
    return line;
}

std::string TeamModel::roleLine(const std::string& role) {
    static const std::map<std::string, std::string> lines{
        {"admin", "Runs the business with you."}, {"manager", "Runs the day."},
        {"orders", "Packs and delivers orders."}, {"editor", "Looks after your website."},
        {"bookkeeper", "Keeps your books."},      {"cashier", "Takes payments at the till."},
    };
    // A role not in the table gives an empty string, so a role new to the service needs an entry
    // here to get a description.
    if (auto it = lines.find(role); it != lines.end())
        return it->second;
    return {};
}

} // namespace tandro
