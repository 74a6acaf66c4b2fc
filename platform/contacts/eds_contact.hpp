#pragma once

#include "platform/contacts/contacts_source.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one reading of an Evolution card, shared by the backend and the fake.
struct _EContact;

namespace tandro::platform {

/// The card as a contact whose id is `book` and the card's own id joined, or
/// none when it has no name at all: the name is FN, else the name built from N,
/// else the organisation (each trimmed of spaces and tabs); `isBusiness` comes
/// from KIND "org" alone.
std::optional<PickedContact> pickedFrom(_EContact* card, std::string_view book);

/// The cards of a book written as vCards, read with the same rule; a text that
/// is no vCard is skipped.
std::vector<PickedContact> pickedFromVCards(const std::vector<std::string>& vcards, std::string_view book);

} // namespace tandro::platform
