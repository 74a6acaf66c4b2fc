#pragma once

#include <libedataserver/libedataserver.h>

#include <chrono>
#include <thread>

namespace tandro::platform::test {

/// A new local source (or one of `backend`) of the given kind (an address book, a calendar, a task list)
/// committed to the registry, as the registry holds it (only that one can be removed: the scratch one made
/// here cannot); none when the registry refuses it. The caller removes and releases it.
inline ESource* madeLocalSource(ESourceRegistry* registry, const char* extension, const char* title,
                                const char* backend = "local") {
    GError* error = nullptr;
    ESource* scratch = e_source_new(nullptr, nullptr, &error);
    e_source_set_display_name(scratch, title);
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(scratch, extension)), backend);
    ESource* source = nullptr;
    if (e_source_registry_commit_source_sync(registry, scratch, nullptr, &error))
        source = e_source_registry_ref_source(registry, e_source_get_uid(scratch));
    g_clear_error(&error);
    g_object_unref(scratch);
    return source;
}

/// The client `connect` makes for a source just committed, tried again for up to ten seconds: the source
/// reaches its service a moment after the registry answered ("no such source"). None then, with the last
/// failure in `error`.
template <class Connect> EClient* connectedOnceKnown(Connect connect, GError** error) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        EClient* client = connect(error);
        if (client || std::chrono::steady_clock::now() > until)
            return client;
        g_clear_error(error);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace tandro::platform::test
