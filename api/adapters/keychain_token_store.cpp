#include "api/adapters/keychain_token_store.hpp"

#include "base/async/executor.hpp"
#include "base/codec/base64.hpp"
#include "base/json/codec.hpp"
#include "base/random/secure_random.hpp"
#include "base/text/utf8.hpp"

TANDRO_JSON_CODEC(tandro::StoredSession)

namespace tandro {

namespace {

const std::string sessionItem = "session";
const std::string deviceIdItem = "device-id";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

KeychainTokenStore::KeychainTokenStore(Keychain keychain)
    : keychain_(keychain), session_(std::make_shared<KeychainCopy<StoredSession>>(keychain, sessionItem)),
      deviceId_(std::make_shared<DeviceId>(std::move(keychain))) {}

rt::Task<void> KeychainTokenStore::preload() {
    if ((loadsInstantly() || session_->shut()) && deviceId_->known()) {
        co_return;
    }
    // Bound to locals before the wait: g++ 12 mishandles temporaries inside a co_await. A keychain the
    // person kept shut for the session is not asked again for the id.
    std::function<void()> read = [session = session_, id = deviceId_] {
        const bool signedIn = session->load().has_value();
        (void)id->get(!session->shut(), signedIn);
    };
    rt::Task<void> queued = keychain_.runOffMain(std::move(read));
    co_await std::move(queued);
}

void KeychainTokenStore::save(const StoredSession& session) {
    session_->save(session);
    // Signed in: the device id the requests named goes into the keychain beside the session.
    deviceId_->keep();
}

bool KeychainTokenStore::signedIn() const {
    return session_->known() && session_->load().has_value();
}

rt::Task<void> KeychainTokenStore::clearOffMain() {
    return keychain_.runOffMain([session = session_] { session->clear(); });
}

std::string KeychainTokenStore::randomId() {
    return base64UrlEncode(secureRandomBytes(32));
}

std::string KeychainTokenStore::DeviceId::get(bool ask, bool store) {
    {
        std::lock_guard guard(lock_);
        if (id_) {
            return *id_;
        }
    }
    // The keychain is asked off the main queue only (it refuses there). An id it does not hold and cannot
    // be given is made here and kept for the run, so that every request names one device.
    std::string id;
    bool stored = false;
    if (ask && !rt::mainQueue().isCurrent()) {
        const platform::SecretRead read = keychain_.lookup(deviceIdItem);
        std::string text(read.data.begin(), read.data.end());
        if (read.status == platform::SecretStatus::ok && !text.empty() && text::isWellFormedUtf8(text)) {
            id = std::move(text);
            stored = true;
        } else {
            id = randomId();
            // A keychain kept shut (locked, its prompt cancelled) keeps the id it may hold, and is not
            // prompted again for the write.
            if (store && (read.status == platform::SecretStatus::ok ||
                          read.status == platform::SecretStatus::notFound)) {
                try {
                    keychain_.set(bytesOf(id), deviceIdItem);
                    stored = true;
                } catch (const KeychainError&) {
                }
            }
        }
    } else {
        id = randomId();
    }
    std::lock_guard guard(lock_);
    if (!id_) {
        id_ = std::move(id);
        stored_ = stored;
    }
    return *id_;
}

void KeychainTokenStore::DeviceId::keep() {
    (void)get();
    std::string id;
    {
        std::lock_guard guard(lock_);
        if (stored_ || !id_)
            return;
        id = *id_;
    }
    if (rt::mainQueue().isCurrent())
        return;
    // An id the keychain already holds (one this run did not read) stays: it names this installation.
    const platform::SecretRead read = keychain_.lookup(deviceIdItem);
    bool stored = read.status == platform::SecretStatus::ok && !read.data.empty();
    if (!stored &&
        (read.status == platform::SecretStatus::ok || read.status == platform::SecretStatus::notFound)) {
        try {
            keychain_.set(bytesOf(id), deviceIdItem);
            stored = true;
        } catch (const KeychainError&) {
        }
    }
    std::lock_guard guard(lock_);
    stored_ = stored_ || stored;
}

bool KeychainTokenStore::DeviceId::known() const {
    std::lock_guard guard(lock_);
    return id_.has_value();
}

rt::Task<void> KeychainTokenStore::DeviceId::preload(std::shared_ptr<DeviceId> self) {
    if (self->known()) {
        co_return;
    }
    std::function<void()> read = [self] { (void)self->get(true); };
    rt::Task<void> queued = self->keychain_.runOffMain(std::move(read));
    co_await std::move(queued);
}

RegisterTokenStore::RegisterTokenStore(Keychain keychain)
    : deviceId_(std::make_shared<KeychainTokenStore::DeviceId>(std::move(keychain))) {}

rt::Task<void> RegisterTokenStore::preload() {
    return KeychainTokenStore::DeviceId::preload(deviceId_);
}

} // namespace tandro
