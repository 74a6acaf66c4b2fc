/*
 * Passes the reader settings straight through to the defaults, which is why even the setters are
 * const.
 */
#include "TandroApp/cards/reader_store.hpp"

#include "base/settings/settings_store.hpp"

namespace tandro {

std::optional<std::string> ReaderStore::pairedSerial() const {
    return defaults_->getString(serialKey);
}

void ReaderStore::setPairedSerial(const std::optional<std::string>& serial) const {
    if (serial) {
        defaults_->setString(serialKey, *serial);
    } else {
        defaults_->remove(serialKey);
    }
}

ReaderChoice ReaderStore::choice() const {
    return defaults_->getString(choiceKey) == "cardReader" ? ReaderChoice::cardReader : ReaderChoice::phone;
}

void ReaderStore::setChoice(ReaderChoice choice) const {
    // `choice()` compares this text with a literal, so a changed raw value would turn a saved card
    // reader into `phone`.
    defaults_->setString(choiceKey, platform::rawValue(choice));
}

} // namespace tandro
