/*
 * Maps the secret-store interface onto libsecret's blocking calls, with items found by their
 * service and account attributes. Each operation checks that blocking is allowed, then that the
 * library opens, and only then makes its call. Errors go through statusOf, which turns the
 * library's, D-Bus's and GIO's codes into SecretStatus and frees them. A read that comes back
 * empty without an error takes one more step, through absentOrLocked, to tell a missing item from
 * a locked one.
 */
#include "platform/keychain/secret_store.hpp"

#include "base/async/blocking.hpp"

#include <libsecret/secret.h>

#include "platform/keychain/secret_library.hpp"

namespace tandro::platform {
namespace {

// The schema name and attribute names are part of how stored items are matched, so changing either
// would leave existing items unfound. The entry with a null name ends the attribute list. Static,
// because libsecret is handed a pointer to it on every call.
const SecretSchema* schema() {
    static const SecretSchema s = {"app.tandro.GenericPassword",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// Takes the error and frees it.
SecretStatus statusOf(GError* error) {
    // Codes not listed below, and errors of other domains, stay failed.
    SecretStatus status = SecretStatus::failed;
    // Code numbers mean something only within their domain, so the domain is compared first.
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            status = SecretStatus::locked;
            break;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            status = SecretStatus::notFound;
            break;
        default:
            break;
        }
    } else if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        // These all mean that nothing answers on the bus or that the service could not be started,
        // as opposed to a service that answered and refused.
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            status = SecretStatus::unavailable;
            break;
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            status = SecretStatus::denied;
            break;
        default:
            break;
        }
    } else if (error->domain == G_IO_ERROR) {
        if (error->code == G_IO_ERROR_NOT_FOUND || error->code == G_IO_ERROR_NOT_CONNECTED) {
            status = SecretStatus::unavailable;
        } else if (error->code == G_IO_ERROR_PERMISSION_DENIED || error->code == G_IO_ERROR_CANCELLED) {
            // A prompt the person dismissed ends as a cancelled call.
            status = SecretStatus::denied;
        }
    }
    g_error_free(error);
    return status;
}

// Whether the item is there at all, without unlocking anything. A lookup whose unlock prompt failed or was
// dismissed answers "nothing" with no error, and a locked item must not pass for a missing one.
SecretStatus absentOrLocked(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    // The flags leave out SECRET_SEARCH_UNLOCK, so locked items are listed without a prompt. The
    // last null ends the attribute pairs.
    GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, nullptr, &error, "service",
                                               service.c_str(), "account", account.c_str(), nullptr);
    if (error != nullptr) {
        g_list_free_full(items, g_object_unref);
        return statusOf(error);
    }
    // Noted before the list is freed. The lookup has just returned nothing, so an item that is
    // found here counts as locked.
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    return found ? SecretStatus::locked : SecretStatus::notFound;
}

class LinuxSecretStore final : public SecretStore {
public:
    SecretStatus store(const std::string& service, const std::string& account,
                       std::span<const std::uint8_t> data) override {
        rt::assertBlockingAllowed("Secret Service store");
        // Asked before the first libsecret call: those names are redirected through the lazy
        // library, which throws Missing when it cannot be opened.
        if (!secretLibrary().available()) {
            return SecretStatus::unavailable;
        }
        SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(data.data()),
                                              static_cast<gssize>(data.size()), "application/octet-stream");
        // Only a readable name for keyring tools; lookups go by the attributes, not by this text.
        const std::string label = service + " " + account;
        GError* error = nullptr;
        // libsecret replaces an item with the same attributes in one call.
        gboolean ok = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                        value, nullptr, &error, "service", service.c_str(),
                                                        "account", account.c_str(), nullptr);
        // Our reference is dropped on success and failure alike, so this comes before the error
        // check.
        secret_value_unref(value);
        if (error != nullptr) {
            return statusOf(error);
        }
        // A false result without an error still counts as a failure.
        return ok ? SecretStatus::ok : SecretStatus::failed;
    }

    SecretRead read(const std::string& service, const std::string& account) override {
        rt::assertBlockingAllowed("Secret Service read");
        if (!secretLibrary().available()) {
            return {SecretStatus::unavailable, {}};
        }
        GError* error = nullptr;
        SecretValue* value = secret_password_lookup_binary_sync(
            schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
        if (error != nullptr) {
            if (value != nullptr) {
                secret_value_unref(value);
            }
            return {statusOf(error), {}};
        }
        // No error and no value is ambiguous, so a second query decides between notFound and
        // locked.
        if (value == nullptr) {
            return {absentOrLocked(service, account), {}};
        }
        gsize length = 0;
        // The bytes belong to the value, so they are copied into the result before the value is
        // released below.
        const gchar* bytes = secret_value_get(value, &length);
        SecretRead result{SecretStatus::ok, {}};
        if (bytes != nullptr) {
            result.data.assign(reinterpret_cast<const std::uint8_t*>(bytes),
                               reinterpret_cast<const std::uint8_t*>(bytes) + length);
        }
        secret_value_unref(value);
        return result;
    }

    SecretStatus remove(const std::string& service, const std::string& account) override {
        rt::assertBlockingAllowed("Secret Service remove");
        if (!secretLibrary().available()) {
            return SecretStatus::unavailable;
        }
        GError* error = nullptr;
        gboolean removed = secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(),
                                                      "account", account.c_str(), nullptr);
        // An error has to be ruled out first, because false alone is read as "nothing matched" and
        // becomes notFound.
        if (error != nullptr) {
            return statusOf(error);
        }
        return removed ? SecretStatus::ok : SecretStatus::notFound;
    }
};

} // namespace

// Building the store does not open libsecret; the first operation does.
std::unique_ptr<SecretStore> makeLinuxSecretStore() {
    return std::make_unique<LinuxSecretStore>();
}

} // namespace tandro::platform
