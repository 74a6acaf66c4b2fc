#pragma once

#include "TandroApp/app/off_main.hpp"
#include "TandroApp/customers/contacts_import_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>

namespace tandro::platform {
class SystemSettingsOpener;
}

namespace tandro {

/// What an import from the address books needs of the desktop: where the
/// contacts come from, and the desktop's settings with the queue that opens
/// them.
struct ContactsDesk {
    std::shared_ptr<platform::ContactsSource> source;
    std::shared_ptr<platform::SystemSettingsOpener> settings;
    std::shared_ptr<app::OffMain> workspace;
};

/// The desktop's address books for the customers screen; the composition root
/// puts them in the root environment. Without them the screen offers no import
/// from contacts.
inline const ui::EnvKey<std::shared_ptr<const ContactsDesk>> contactsEnvironment{nullptr};

/// Brings people from the address books in as customers: one screen per phase
/// of its import model.
struct ImportContactsSheet {
    std::shared_ptr<ContactsImportModel> model;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// The address of the desktop's contacts settings.
    static constexpr std::string_view settingsAddress =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_"
        "Contacts";
    /// The main button of the picker for n addable contacts.
    static std::string addTitle(std::size_t n);
    /// The line of the done screen about the contacts who were customers already
    /// (empty for none).
    static std::string alreadyWords(const std::vector<std::string>& names);
    /// The importing line: "Adding 3 of 10…".
    static std::string addingWords(std::int64_t progress, std::int64_t total);
};

/// One contact of the picker: picked or not, whether it can be added, its
/// e-mail or phone or company.
struct ContactPickRow {
    std::shared_ptr<ContactsImportModel> model;
    PickedContact contact;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
