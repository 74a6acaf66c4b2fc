#pragma once

#include "tests/platform/reachable_facts.hpp"

#include <libebook/libebook.h>

#include <gtest/gtest.h>

#include <string>

namespace tandro::platform::test {

// A book of the test's own on the real Evolution Data Server of the test's session bus (scripts/test gives
// every run a private one with a fresh home): made, filled, read through a backend and removed again, so no
// address book of the person's is touched.
struct EdsBookTest : ::testing::Test {
    ESourceRegistry* registry = nullptr;
    ESource* book = nullptr;

    void SetUp() override {
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "no Evolution Data Server registry on this session bus: " << why;
        }
        book = e_source_new(nullptr, nullptr, &error);
        e_source_set_display_name(book, "tandro test book");
        auto* extension =
            static_cast<ESourceAddressBook*>(e_source_get_extension(book, E_SOURCE_EXTENSION_ADDRESS_BOOK));
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(extension), "local");
        if (!e_source_registry_commit_source_sync(registry, book, nullptr, &error)) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "the registry would not make a test address book: " << why;
        }
    }
    void TearDown() override {
        if (book) {
            e_source_remove_sync(book, nullptr, nullptr);
            g_object_unref(book);
        }
        if (registry)
            g_object_unref(registry);
    }

    bool add(const char* vcard) {
        GError* error = nullptr;
        EClient* client = e_book_client_connect_sync(book, 10, nullptr, &error);
        if (!client) {
            g_clear_error(&error);
            return false;
        }
        EContact* card = e_contact_new_from_vcard(vcard);
        const bool added = e_book_client_add_contact_sync(
            E_BOOK_CLIENT(client), card, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_clear_error(&error);
        g_object_unref(card);
        g_object_unref(client);
        return added;
    }
};

} // namespace tandro::platform::test
