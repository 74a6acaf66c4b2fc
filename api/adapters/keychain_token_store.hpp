#pragma once

#include "api/adapters/keychain_copy.hpp"
#include "api/client/token_storing.hpp"
#include "core/keychain.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace tandro {

/// The session and the device id in the keychain (items "session" and "device-id"), with an in-process copy:
/// each item is read once (by `preload()`, off the caller's thread), writes go through to the keychain and
/// the copy, and `clear()` drops the session. A read that could not reach the session keeps nothing, so the
/// next call reads again, unless the person kept the keychain shut (locked, its prompt cancelled): then it is
/// not asked again until a write, and the device id is one made for the run. Nothing is stored while no one
/// is signed in: the device id a signed-out run makes (and sends) is kept for the run, and stored beside the
/// session when one is saved (the first item would make the desktop ask for a new keyring's password).
class KeychainTokenStore final : public TokenStoring {
public:
    explicit KeychainTokenStore(Keychain keychain);

    std::optional<StoredSession> load() override { return session_->load(); }
    /// Throws the encoder's error or KeychainError (of the session; the device id's store may fail quietly).
    void save(const StoredSession& session) override;
    void clear() override { session_->clear(); }
    rt::Task<void> clearOffMain() override;
    std::string deviceId() override { return deviceId_->get(true, signedIn()); }
    /// True once the session has been read into memory.
    bool loadsInstantly() const override { return session_->known(); }
    /// Reads both items on the keychain's own queue.
    rt::Task<void> preload() override;
    const rt::Prop<bool>* waitingForPerson() const override { return &keychain_.waitingForPerson(); }

    /// A new device id: 32 secure random bytes in base64url without padding (43 characters).
    static std::string randomId();

    /// The device id as `deviceId()` keeps it, shared with RegisterTokenStore.
    class DeviceId {
    public:
        explicit DeviceId(Keychain keychain) : keychain_(std::move(keychain)) {}
        /// The keychain's device id, made on first use and stored then when `store`. Read off the main queue
        /// and only when `ask`: otherwise, or when the keychain cannot be read or keep it, a new id kept for
        /// the run.
        std::string get(bool ask = true, bool store = true);
        bool known() const;
        /// Stores the id made for the run when the keychain does not hold it yet (off the main queue).
        void keep();
        /// Reads it on the keychain's queue; `self` is this id (kept alive for the queued read).
        static rt::Task<void> preload(std::shared_ptr<DeviceId> self);

    private:
        Keychain keychain_;
        mutable std::mutex lock_;
        std::optional<std::string> id_;
        bool stored_ = false;
    };

private:
    // Whether a session is in the copy (never reads the keychain).
    bool signedIn() const;

    Keychain keychain_;
    // Shared with the reads queued by preload(), which may outlive the store.
    std::shared_ptr<KeychainCopy<StoredSession>> session_;
    std::shared_ptr<DeviceId> deviceId_;
};

/// A token store for a client that works only as a register: never holds a session, shares the device id.
class RegisterTokenStore final : public TokenStoring {
public:
    explicit RegisterTokenStore(Keychain keychain);

    std::optional<StoredSession> load() override { return std::nullopt; }
    void save(const StoredSession&) override {}
    void clear() override {}
    std::string deviceId() override { return deviceId_->get(); }
    bool loadsInstantly() const override { return true; }
    rt::Task<void> preload() override;

private:
    std::shared_ptr<KeychainTokenStore::DeviceId> deviceId_;
};

} // namespace tandro
