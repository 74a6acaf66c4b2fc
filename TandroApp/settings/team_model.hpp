#pragma once

#include "TandroApp/settings/settings_page.hpp"
#include "api/wire/org/team.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The "Team and roles" page and its invite sheet. Every team call answers with the whole team, which
/// replaces the page's copy; what the person may do comes with it (`can`).
class TeamModel final : public SettingsPage {
public:
    /// The sample address of the invite's e-mail note.
    static constexpr const char* sampleEmail = "sam@example.com";

    TeamModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::optional<TeamResponse>> team{};
    rt::Prop<std::string> inviteEmail{""};
    rt::Prop<std::string> inviteName{""};
    /// The service's value of the role the invite gives.
    rt::Prop<std::string> inviteRole{"manager"};
    /// The last invitation went through.
    rt::Prop<bool> invited{false};

    rt::Task<void> load();
    rt::Task<void> resend(std::string inviteId);
    rt::Task<void> cancelInvite(std::string inviteId);
    /// Sends the pick as it is, even when it is the person's current role.
    rt::Task<void> changeRole(std::string memberId, std::string role);
    rt::Task<void> remove(std::string memberId);
    rt::Task<void> sendInvite();

    [[nodiscard]] bool inviteEmailLooksRight() const;
    /// When the sheet appears: a role the person may not give becomes the first other than "admin" (or the
    /// first, when all are "admin"); nothing changes for an empty list.
    void chooseStartingRole(const std::vector<std::string>& roles);

    /// "Sent Jun 5 by Sam · works until Jun 12", dates in the locale and zone given.
    static std::string inviteLine(const TeamResponse::Invite& invite, const std::string& locale,
                                  const std::string& timeZone);
    static std::string roleLine(const std::string& role);

private:
    /// A write's answer replaces the team when it reads as one; true when the call went through.
    rt::Task<bool> save(rt::Task<std::string> call);
};

} // namespace tandro
