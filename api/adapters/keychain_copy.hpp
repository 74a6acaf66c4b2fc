#pragma once

#include "base/async/executor.hpp"
#include "base/json/json.hpp"
#include "core/keychain.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace tandro {

/// One keychain item of JSON-coded type T held in memory: read once, written through, dropped on clear.
/// An item that does not decode reads as none (and stays in the keychain); a read that could not reach the
/// item keeps nothing, so the next call reads again, unless the person kept the keychain shut (then it is
/// not asked again until a write). On the main queue only the copy answers. Callable from any thread. T's
/// codec is instantiated by the store's .cpp.
template <class T> class KeychainCopy {
public:
    KeychainCopy(Keychain keychain, std::string item)
        : keychain_(std::move(keychain)), item_(std::move(item)) {}

    std::optional<T> load() {
        {
            std::lock_guard guard(lock_);
            if (copy_) {
                return *copy_;
            }
            if (shut_) {
                return std::nullopt;
            }
        }
        // The keychain refuses blocking calls on the main queue: there only the copy answers.
        if (rt::mainQueue().isCurrent()) {
            return std::nullopt;
        }
        const platform::SecretRead read = keychain_.lookup(item_);
        std::optional<T> value;
        if (read.status == platform::SecretStatus::ok) {
            try {
                value = json::decode<T>(
                    std::string_view(reinterpret_cast<const char*>(read.data.data()), read.data.size()));
            } catch (const json::DecodeError&) {
            }
        } else if (read.status != platform::SecretStatus::notFound) {
            // Kept shut by the person (locked, its prompt cancelled): not asked again this run, which would
            // only prompt again. Any other failure is read again next time.
            if (read.status == platform::SecretStatus::locked ||
                read.status == platform::SecretStatus::denied) {
                std::lock_guard guard(lock_);
                shut_ = true;
            }
            return std::nullopt;
        }
        std::lock_guard guard(lock_);
        if (!copy_) {
            copy_ = std::move(value); // unless a write came first
        }
        return *copy_;
    }

    /// Throws the encoder's error or KeychainError; the copy changes only when the keychain did.
    void save(const T& value) {
        std::lock_guard writing(writes_);
        const std::string text = json::encode(value);
        keychain_.set(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), item_);
        std::lock_guard guard(lock_);
        copy_ = value;
    }

    void clear() {
        std::lock_guard writing(writes_);
        (void)keychain_.delete_(item_);
        std::lock_guard guard(lock_);
        copy_ = std::optional<T>();
    }

    /// True once the item has been read into memory.
    bool known() const {
        std::lock_guard guard(lock_);
        return copy_.has_value();
    }
    /// True once a read found the keychain kept shut by the person; a write that succeeds opens it again.
    bool shut() const {
        std::lock_guard guard(lock_);
        return shut_ && !copy_;
    }

private:
    Keychain keychain_;
    const std::string item_;
    // Keeps the keychain and the copy in the same order when writes race.
    std::mutex writes_;
    mutable std::mutex lock_;
    // Outer none: not read yet.
    std::optional<std::optional<T>> copy_;
    bool shut_ = false;
};

} // namespace tandro
