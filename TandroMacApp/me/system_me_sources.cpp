#include "TandroMacApp/me/system_me_sources.hpp"

#include "mac/messages/messages_store.hpp"

#include <unistd.h>

#include <filesystem>

namespace tandro {

SystemMeSources::SystemMeSources(std::shared_ptr<platform::CommandRunner> runner, std::string messagesPath)
    : runner_(std::move(runner)), messagesPath_(std::move(messagesPath)) {}

bool SystemMeSources::canReadMessages() {
    return mac::MessagesStore::canRead(messagesPath_);
}

std::vector<std::string> SystemMeSources::ownAccounts() {
    try {
        return mac::MessagesStore(messagesPath_).ownAccounts();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::int64_t> SystemMeSources::latestMessage() {
    try {
        return mac::MessagesStore(messagesPath_).maxRowID();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<SelfMessage> SystemMeSources::selfMessages(std::int64_t after,
                                                       const std::vector<std::string>& handles) {
    const mac::MessagesQuery query({}, std::nullopt, std::nullopt, after, handles, scanLimit, true, false);
    std::vector<SelfMessage> out;
    for (auto& row : mac::MessagesStore(messagesPath_).run(query))
        out.push_back(SelfMessage{row.rowID, std::move(row.text), row.fromMe});
    return out;
}

std::vector<mac::NotesBridge::Note> SystemMeSources::notes(WallTime since) {
    return mac::NotesBridge::notes(*runner_, since, notesLimit, bodyCap);
}

bool SystemMeSources::askForNotes() {
    return mac::NotesBridge::requestAccess(*runner_);
}

bool SystemMeSources::hasMessages() {
    std::error_code error;
    return std::filesystem::is_regular_file(messagesPath_, error);
}

bool SystemMeSources::hasNotes() {
    return ::access(mac::NotesBridge::scriptRunner, X_OK) == 0;
}

} // namespace tandro
