#include "TandroApp/settings/settings_model.hpp"

#include "base/json/codec.hpp"

// The model's own readings of the deletion status and the assistant's answer about the person.
namespace tandro {

BOOST_DESCRIBE_STRUCT(SettingsModel::Deletion::State, (), (status, eraseAt))
BOOST_DESCRIBE_STRUCT(SettingsModel::Deletion::Blocker, (), (kind, message))
BOOST_DESCRIBE_STRUCT(SettingsModel::Deletion, (),
                      (deletion, blockers, canRequest, reauthRequired, graceDays, eraseAtIfRequested))
BOOST_DESCRIBE_STRUCT(SettingsModel::AISettings::Me, (), (answersOnly))
BOOST_DESCRIBE_STRUCT(SettingsModel::AISettings, (), (me))

} // namespace tandro

TANDRO_JSON_CODEC(tandro::SettingsModel::Deletion)
TANDRO_JSON_CODEC(tandro::SettingsModel::AISettings)
