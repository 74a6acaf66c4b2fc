#pragma once

#include "TandroApp/settings/settings_page.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// "What tandro knows": the facts the assistant keeps about the current business (`personal` false) or about
/// the person (true), and making it forget one. A forget shows at once and is put back when it fails.
class MemoryModel final : public SettingsPage {
public:
    struct Item {
        std::string id;
        std::string text;
        /// Where it came from, as the row shows it.
        std::string source;
        bool asked = false;
        std::string learnedAt;
        bool canForget = false;
        bool operator==(const Item&) const = default;
    };

    /// `org` is the business whose memory it is; the person's own (`personal`) has none.
    MemoryModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, bool personal);

    rt::Prop<std::vector<Item>> items{};
    /// The confirmation of the last successful forget; nothing clears it.
    rt::Prop<std::optional<std::string>> forgotNote{};
    const bool personal;
    /// The locale and time zone of the forget note's date (the process's by default; the view sets its own).
    std::string locale;
    std::string timeZone;

    rt::Task<void> load();
    /// Removes every item with that id at once; a failure puts back the items it removed, at their places.
    rt::Task<void> forget(std::string id);

    static std::string sourceText(const std::string& kind, const std::optional<std::string>& label);
    /// The source and, when `learnedAt` reads, its date in the abbreviated style, joined with " · ".
    static std::string rowLine(const Item& item, const std::string& locale, const std::string& timeZone);
};

} // namespace tandro
