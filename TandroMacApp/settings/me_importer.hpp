#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

class SettingsStore;

/// The person's import switches.
struct MeImportState {
    bool messages = false;
    bool notes = false;
    bool operator==(const MeImportState&) const = default;
};

/// Own phone numbers and e-mail addresses, by which messages to oneself are known.
namespace SelfHandles {
inline constexpr std::string_view key = "selfHandles";

struct Parsed {
    /// Normalised, without repeats, in the order typed.
    std::vector<std::string> valid;
    std::vector<std::string> invalid;
    bool operator==(const Parsed&) const = default;
};
/// Splits at commas and line breaks; e-mail addresses lower-cased, phone numbers as "+" and digits.
Parsed parse(std::string_view text);
std::vector<std::string> saved(const SettingsStore& defaults);
void save(const std::vector<std::string>& handles, SettingsStore& defaults);
} // namespace SelfHandles

/// Brings the person's own notes to self into Me. This desktop has neither Messages nor Apple Notes, so a
/// pass finds nothing to import and says so on each line that is switched on. The switches and own handles
/// are kept per person as the original keeps them. Main thread only.
class MeImporter : public rt::Observable {
public:
    struct Line {
        struct On {
            std::string text;
            bool operator==(const On&) const = default;
        };
        struct Failed {
            std::string text;
            bool operator==(const Failed&) const = default;
        };
        struct Off {
            bool operator==(const Off&) const = default;
        };
        struct NeedsFullDiskAccess {
            bool operator==(const NeedsFullDiskAccess&) const = default;
        };
        struct NeedsNotesPermission {
            bool operator==(const NeedsNotesPermission&) const = default;
        };
        struct NeedsYourAddress {
            bool operator==(const NeedsYourAddress&) const = default;
        };
        struct MeLocked {
            bool operator==(const MeLocked&) const = default;
        };
        std::variant<On, Failed, Off, NeedsFullDiskAccess, NeedsNotesPermission, NeedsYourAddress, MeLocked>
            value = Off{};

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        bool operator==(const Line&) const = default;
    };

    /// "Messages isn’t on this computer…", the line of a Messages pass here.
    static constexpr const char* noMessages =
        "Messages isn\u2019t on this computer, so there\u2019s nothing to bring in.";
    static constexpr const char* noNotes =
        "Apple Notes isn\u2019t on this computer, so there\u2019s nothing to bring in.";

    explicit MeImporter(std::shared_ptr<SettingsStore> defaults);

    rt::Prop<MeImportState> state{};
    rt::Prop<Line> messagesLine{};
    rt::Prop<Line> notesLine{};
    /// Assigning saves the list under "selfHandles".
    rt::Prop<std::vector<std::string>> selfHandles{};

    /// Found among this computer's Messages accounts: none here.
    std::vector<std::string> suggestedHandles() const { return {}; }
    /// The signed-in person's user id, or none; a new person brings their saved state and both lines off.
    void use(std::optional<std::string> person);
    const std::optional<std::string>& person() const { return person_; }

    void setSelfHandles(std::vector<std::string> handles);
    rt::Task<void> setMessages(bool on);
    rt::Task<void> setNotes(bool on);
    rt::Task<void> run();

    static std::string words(const Line& line);
    /// "tandro.mac.meImport." and the person's id.
    static std::string stateKey(const std::string& person);

private:
    void saveState();

    std::shared_ptr<SettingsStore> defaults_;
    std::optional<std::string> person_;
    bool running_ = false;
};

} // namespace tandro
