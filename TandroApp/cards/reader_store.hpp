#pragma once

#include "TandroApp/cards/card_types.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class SettingsStore;

/// The two card-reader settings that outlive a restart: the paired reader's serial and the reader chosen
/// when both are offered. Caches nothing: every read and write goes to the defaults.
class ReaderStore {
public:
    static constexpr std::string_view serialKey = "tandro.reader.serial";
    static constexpr std::string_view choiceKey = "tandro.reader.choice";

    explicit ReaderStore(std::shared_ptr<SettingsStore> defaults) : defaults_(std::move(defaults)) {}

    std::optional<std::string> pairedSerial() const;
    /// None removes the key.
    void setPairedSerial(const std::optional<std::string>& serial) const;
    /// `cardReader` only for exactly "cardReader"; anything else (or nothing) is `phone`.
    ReaderChoice choice() const;
    void setChoice(ReaderChoice choice) const;

    const std::shared_ptr<SettingsStore>& defaults() const { return defaults_; }

private:
    std::shared_ptr<SettingsStore> defaults_;
};

} // namespace tandro
