#include "platform/session_bus/session_bus_check.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

namespace tandro::platform {

namespace {

// The address a client of the session bus connects to: the environment's, else the bus of the user's
// runtime folder where one listens; empty when neither (a client would start one of its own).
std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec))
        return "unix:path=" + (std::filesystem::path(runtime) / "bus").string();
    return {};
}

// Connects and says the first word a client says (the start of its authentication); the bus's answer,
// whatever it is, shows it listens. Ends early once `stop` is cancelled.
std::string ask(const std::string& address, std::chrono::milliseconds limit, GCancellable* stop) {
    GError* error = nullptr;
    GIOStream* stream = g_dbus_address_get_stream_sync(address.c_str(), nullptr, stop, &error);
    if (!stream) {
        g_clear_error(&error);
        // A bus that cannot be reached fails its clients at once: nothing to wait on.
        return g_cancellable_is_cancelled(stop) ? "did not take the connection within the bound" : "";
    }
    std::string silence;
    GSocket* socket = G_IS_SOCKET_CONNECTION(stream)
                          ? g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream))
                          : nullptr;
    if (socket) {
        static constexpr char hello[] = {'\0', 'A', 'U', 'T', 'H', '\r', '\n'};
        const gint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
        char answer[64];
        if (g_socket_send(socket, hello, sizeof hello, stop, &error) != static_cast<gssize>(sizeof hello) ||
            !g_socket_condition_timed_wait(socket, G_IO_IN, micros, stop, &error) ||
            g_socket_receive(socket, answer, sizeof answer, stop, &error) <= 0)
            silence = std::string("took the connection and did not answer within ") +
                      std::to_string(limit.count()) + " ms";
        g_clear_error(&error);
    }
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
    return silence;
}

} // namespace

std::string sessionBusSilence(std::chrono::milliseconds limit) {
    const std::string address = sessionBusAddress();
    if (address.empty())
        return {};
    GCancellable* stop = g_cancellable_new();
    std::string silence;
    try {
        // On a thread of its own, so that a connection that does not come is ended by the bound too.
        std::packaged_task<std::string()> asking([&] { return ask(address, limit, stop); });
        std::future<std::string> answer = asking.get_future();
        std::thread thread(std::move(asking));
        if (answer.wait_for(limit + std::chrono::milliseconds(500)) != std::future_status::ready)
            g_cancellable_cancel(stop);
        thread.join();
        silence = answer.get();
    } catch (const std::system_error&) {
        // No thread: asked here, where the socket's own bound still holds.
        silence = ask(address, limit, stop);
    }
    g_object_unref(stop);
    return silence.empty() ? silence : "The session bus at " + address + " " + silence;
}

void forgetSessionBus() {
    // An address of no known kind: libdbus and GDBus refuse it at once, and neither starts a bus of its own.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace tandro::platform
