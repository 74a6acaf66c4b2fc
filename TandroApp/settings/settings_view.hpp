#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <memory>
#include <string>

namespace tandro {

class SettingsSession;

/// The settings form of the signed-in person, in its own navigation stack: the current business's pages,
/// the account, privacy and AI in the business, this computer and the version. It shows the session's
/// `SettingsModel` and reloads it whenever the current space changes. Host it as a plain view:
///
///     ui::Node pane = SettingsView{session};
struct SettingsView {
    std::shared_ptr<SettingsSession> session;

    ui::Node body(ui::Context& context) const;

    /// An ISO 8601 date-time in the long date style of the locale, without the time; as received when it
    /// does not read.
    static std::string longDate(const std::string& text, const std::string& locale,
                                const std::string& timeZone);
    /// "0.1.0 (1)".
    static std::string versionText(const std::string& version, const std::string& build);
    /// The first seven characters of the commit; none for "dev".
    static std::optional<std::string> buildText(const std::string& gitSHA);
};

} // namespace tandro
