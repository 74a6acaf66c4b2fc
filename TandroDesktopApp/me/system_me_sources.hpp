#pragma once

#include "TandroDesktopApp/me/me_import_sources.hpp"
#include "platform/process/command_runner.hpp"

#include <memory>

namespace tandro {

/// The Me import's sources on this computer: the Messages database read read-only at `messagesPath` (by
/// default "Library/Messages/chat.db" in the home folder, where a copied database is read too) and Apple
/// Notes through the script runner. Each call opens what it needs and closes it again.
class SystemMeSources final : public DesktopMeSources {
public:
    static constexpr int scanLimit = 500;
    static constexpr int notesLimit = 500;
    static constexpr int bodyCap = 20'000;

    SystemMeSources(std::shared_ptr<platform::CommandRunner> runner, std::string messagesPath);

    bool canReadMessages() override;
    std::vector<std::string> ownAccounts() override;
    std::optional<std::int64_t> latestMessage() override;
    std::vector<SelfMessage> selfMessages(std::int64_t after,
                                          const std::vector<std::string>& handles) override;
    std::vector<device::NotesBridge::Note> notes(WallTime since) override;
    bool askForNotes() override;

    /// A database file at the path; the script runner installed.
    bool hasMessages() override;
    bool hasNotes() override;

private:
    std::shared_ptr<platform::CommandRunner> runner_;
    std::string messagesPath_;
};

} // namespace tandro
