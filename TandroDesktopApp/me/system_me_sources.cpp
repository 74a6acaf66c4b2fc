/*
 * Answers the importer's questions by opening the Messages store anew for each query and by
 * handing Notes calls to the command runner, which must not be null. Account and newest-row
 * lookups turn errors into empty answers, while the message and note reads let them through so
 * that the importer can show a failure.
 */
#include "TandroDesktopApp/me/system_me_sources.hpp"

#include "device/messages/messages_store.hpp"

#include <unistd.h>

#include <filesystem>

namespace tandro {

SystemMeSources::SystemMeSources(std::shared_ptr<platform::CommandRunner> runner, std::string messagesPath)
    : runner_(std::move(runner)), messagesPath_(std::move(messagesPath)) {}

bool SystemMeSources::canReadMessages() {
    return device::MessagesStore::canRead(messagesPath_);
}

std::vector<std::string> SystemMeSources::ownAccounts() {
    try {
        return device::MessagesStore(messagesPath_).ownAccounts();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::int64_t> SystemMeSources::latestMessage() {
    try {
        return device::MessagesStore(messagesPath_).maxRowID();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<SelfMessage> SystemMeSources::selfMessages(std::int64_t after,
                                                       const std::vector<std::string>& handles) {
    // Reads only rows after the given mark, at most scanLimit of them in one call.
    const device::MessagesQuery query({}, std::nullopt, std::nullopt, after, handles, scanLimit, true, false);
    std::vector<SelfMessage> out;
    for (auto& row : device::MessagesStore(messagesPath_).run(query))
        out.push_back(SelfMessage{row.rowID, std::move(row.text), row.fromMe});
    return out;
}

std::vector<device::NotesBridge::Note> SystemMeSources::notes(WallTime since) {
    return device::NotesBridge::notes(*runner_, since, notesLimit, bodyCap);
}

bool SystemMeSources::askForNotes() {
    return device::NotesBridge::requestAccess(*runner_);
}

bool SystemMeSources::hasMessages() {
    // With the error code, a path that cannot be examined gives false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(messagesPath_, error);
}

bool SystemMeSources::hasNotes() {
    // Tests only that the runner can be executed; it does not ask for access to Notes.
    return ::access(device::NotesBridge::scriptRunner, X_OK) == 0;
}

} // namespace tandro
