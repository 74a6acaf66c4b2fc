#pragma once

#include "TandroDesktopApp/me/me_import_sources.hpp"

#include <memory>

namespace tandro {

class APIClient;

/// The Me import's notes go to the service: "me/space", "me/notes" and "me/notes/:noteId". Texts are cut at
/// 20,000 characters.
class LiveMeNotes final : public MeNotesSink {
public:
    static constexpr std::size_t textCap = 20'000;

    explicit LiveMeNotes(std::shared_ptr<APIClient> client) : client(std::move(client)) {}

    rt::Task<std::optional<bool>> meOpen() override;
    rt::Task<std::string> add(std::string text, std::string key) override;
    rt::Task<bool> replace(std::string noteId, std::string body) override;

    const std::shared_ptr<APIClient> client;
};

} // namespace tandro
