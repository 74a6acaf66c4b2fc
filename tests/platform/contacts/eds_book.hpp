#pragma once

#include "tests/platform/eds_local_source.hpp"
#include "tests/platform/reachable_facts.hpp"

#include <libebook/libebook.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandro::platform::test {

// A book of the test's own on the real Evolution Data Server of the test's session bus (scripts/test gives
// every run a private one with a fresh home): made, filled, read through a backend and removed again, so no
// address book of the person's is touched.
struct EdsBookTest : ::testing::Test {
    ESourceRegistry* registry = nullptr;
    ESource* book = nullptr;
    std::vector<ESource*> made;

    void SetUp() override {
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "no Evolution Data Server registry on this session bus: " << why;
        }
        book = another("tandro test book");
        if (!book)
            GTEST_SKIP() << "the registry would not make a test address book";
    }
    void TearDown() override {
        for (ESource* source : made) {
            GError* error = nullptr;
            EXPECT_TRUE(e_source_remove_sync(source, nullptr, &error))
                << "a test source was left behind: " << (error ? error->message : "?");
            g_clear_error(&error);
            g_object_unref(source);
        }
        if (registry)
            g_object_unref(registry);
    }

    /// One more local address book of the test's; none when the registry refuses it.
    ESource* another(const char* title) {
        ESource* source = madeLocalSource(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK, title);
        if (source)
            made.push_back(source);
        return source;
    }

    bool add(const char* vcard, ESource* into = nullptr) {
        GError* error = nullptr;
        // A local book has nothing to connect to: no wait for the connection (that wait would run to its
        // end).
        EClient* client = connectedOnceKnown(
            [&](GError** failure) {
                return e_book_client_connect_sync(into ? into : book, static_cast<guint32>(-1), nullptr,
                                                  failure);
            },
            &error);
        if (!client) {
            ADD_FAILURE() << "the test book did not connect: " << (error ? error->message : "?");
            g_clear_error(&error);
            return false;
        }
        EContact* card = e_contact_new_from_vcard(vcard);
        const bool added = e_book_client_add_contact_sync(
            E_BOOK_CLIENT(client), card, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        if (error)
            ADD_FAILURE() << "the card was not added: " << error->message;
        g_clear_error(&error);
        g_object_unref(card);
        g_object_unref(client);
        return added;
    }
};

} // namespace tandro::platform::test
