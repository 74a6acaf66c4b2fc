#pragma once

#include "TandroDesktopApp/me/me_import_sources.hpp"
#include "TandroDesktopApp/me/me_import_state.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

class SettingsStore;
namespace app {
class OffMain;
}

/// Brings the signed-in person's notes to self from Messages and the Apple Notes they write into Me, one
/// pass at a time (`run()`, every minute from the program's lifetime loop). It touches neither the sources
/// nor the network itself: the notes sink and the computer's sources do, the slow source calls on the files
/// queue with limits (5 s, 20 s, 60 s). The progress of each person is kept in the user defaults. Main thread
/// only; passes never overlap, and a pass begun for one person ends untouched when another takes over.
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

    /// What the pane shows in place of a line while this computer has no Messages or no Apple Notes.
    static constexpr const char* noMessages =
        "Messages isn\u2019t on this computer, so there\u2019s nothing to bring in.";
    static constexpr const char* noNotes =
        "Apple Notes isn\u2019t on this computer, so there\u2019s nothing to bring in.";

    static constexpr const char* messagesOn = "On. Text yourself a note and it shows in Me.";
    static constexpr const char* messagesUnread = "Couldn\u2019t read Messages just now.";
    static constexpr const char* meUnreached = "Couldn\u2019t reach Me. It tries again in a minute.";
    static constexpr const char* notesOn = "On. Notes you edit show in Me.";
    static constexpr const char* notesUnread = "Couldn\u2019t read Apple Notes just now.";

    /// The limits of the source calls, in seconds.
    static constexpr double canReadLimit = 5;
    static constexpr double messagesLimit = 20;
    static constexpr double notesLimit = 60;
    static constexpr double askLimit = 60;
    /// The first notes pass looks back 90 days; later ones a minute before the last.
    static constexpr std::int64_t firstLookBackSeconds = 7'776'000;
    static constexpr std::int64_t overlapSeconds = 60;

    MeImporter(std::shared_ptr<MeNotesSink> sink, std::shared_ptr<DesktopMeSources> sources,
               std::shared_ptr<SettingsStore> defaults, std::function<WallTime()> now,
               std::shared_ptr<app::OffMain> files);

    rt::Prop<MeImportState> state{};
    /// The signed-in person whose state is loaded.
    rt::Prop<std::optional<std::string>> person{};
    rt::Prop<Line> messagesLine{};
    rt::Prop<Line> notesLine{};
    rt::Prop<bool> running{false};
    /// Written through `setSelfHandles`, which saves on every assignment.
    rt::Prop<std::vector<std::string>> selfHandles{};

    /// Found among the Messages accounts and not saved yet; read on the main thread.
    std::vector<std::string> suggestedHandles() const;
    /// Whether this computer has a Messages database, and a way to Apple Notes.
    bool hasMessages() const { return sources_->hasMessages(); }
    bool hasNotes() const { return sources_->hasNotes(); }

    /// Switches to that person (or to nobody): their stored state, both lines off. Does not stop a pass.
    void use(std::optional<std::string> person);
    void setSelfHandles(std::vector<std::string> handles);
    rt::Task<void> setMessages(bool on);
    rt::Task<void> setNotes(bool on);
    /// One pass; returns at once while one runs or nobody is signed in. Never throws but for cancellation.
    rt::Task<void> run();

    static std::string words(const Line& line);
    /// The Me note made of an Apple Note: its title, an empty line, the rest of its text.
    static std::string noteBody(const device::NotesBridge::Note& note);
    /// The last 40 letters, marks and digits of a text, for idempotency keys.
    static std::string keyPart(const std::string& text);

private:
    /// Each returns none when the pass was overtaken by a change of person.
    rt::Task<bool> pass(std::uint64_t generation);
    rt::Task<std::optional<Line>> messages(std::optional<bool> meOpen, std::uint64_t generation);
    rt::Task<std::optional<Line>> notes(std::optional<bool> meOpen, std::uint64_t generation);
    void save();

    std::shared_ptr<MeNotesSink> sink_;
    std::shared_ptr<DesktopMeSources> sources_;
    std::shared_ptr<SettingsStore> defaults_;
    std::function<WallTime()> now_;
    std::shared_ptr<app::OffMain> files_;
    /// Moves on every change of person; a pass that sees it move ends without saving.
    std::uint64_t generation_ = 0;
};

} // namespace tandro
