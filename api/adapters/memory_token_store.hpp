#pragma once

#include "api/client/token_storing.hpp"

#include <mutex>

namespace tandro {

/// A token store held in memory, for development launch modes and tests.
class MemoryTokenStore final : public TokenStoring {
public:
    MemoryTokenStore(std::optional<StoredSession> session, std::string deviceId);

    std::optional<StoredSession> load() override;
    void save(const StoredSession& session) override;
    void clear() override;
    std::string deviceId() override { return id_; }
    bool loadsInstantly() const override { return true; }

private:
    std::mutex lock_;
    std::optional<StoredSession> session_;
    const std::string id_;
};

} // namespace tandro
