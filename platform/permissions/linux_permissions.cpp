#include "platform/permissions/linux_permissions.hpp"

#include "base/async/one_shot.hpp"
#include "base/async/serial_queue.hpp"

#include <array>
#include <utility>

namespace tandro::platform {

std::string_view rawValue(DesktopPermission permission) {
    static constexpr std::array<std::string_view, 9> names{
        "notifications",  "microphone",    "contacts",        "localNetwork", "calendars",
        "fullDiskAccess", "accessibility", "screenRecording", "automation",
    };
    return names[static_cast<std::size_t>(permission)];
}

std::optional<DesktopPermission> macPermissionFrom(std::string_view raw) {
    for (const auto permission : allPermissions)
        if (rawValue(permission) == raw)
            return permission;
    return std::nullopt;
}

namespace {

rt::Duration limit() {
    return rt::secs(2);
}

// The first status when the check holds within the limit, the second otherwise. A reader that is
// cancelled (its window closed, the program quitting) stops waiting at once and the late answer is
// dropped: a check still running must not wake a task whose main queue may have gone.
template <class F>
rt::Task<PermissionStatus> fact(rt::SerialQueue* queue, F check, PermissionStatus yes, PermissionStatus no) {
    const rt::OneShot<bool> holds;
    queue->send([holds, check = std::move(check)]() mutable {
        try {
            holds.resolve(check());
        } catch (...) {
            holds.resolve(false);
        }
    });
    const auto why = co_await holds.waitUntil(rt::after(rt::clock().now(), limit()), true);
    co_return why == rt::detail::Woke::signal&& co_await holds.wait() ? yes : no;
}

class LinuxPermissions final : public PermissionProbing {
public:
    LinuxPermissions(std::shared_ptr<DesktopFacts> facts, std::filesystem::path messagesDatabase)
        : facts_(std::move(facts)), messages_(std::move(messagesDatabase)), queue_("tandro.permissions") {}

    rt::Task<PermissionStatus> status(DesktopPermission permission) override {
        return read(facts_, messages_, &queue_, permission);
    }
    // No desktop service here asks the person: what is missing is set up outside the program.
    rt::Task<PermissionStatus> request(DesktopPermission permission) override {
        return read(facts_, messages_, &queue_, permission);
    }

private:
    // The fact a permission stands for, and its statuses when it holds and when it does not (or overruns).
    // Not a coroutine itself: each case hands back the task of its own check.
    static rt::Task<PermissionStatus> read(std::shared_ptr<DesktopFacts> facts,
                                           std::filesystem::path messages, rt::SerialQueue* queue,
                                           DesktopPermission permission) {
        using enum PermissionStatus;
        switch (permission) {
        case DesktopPermission::notifications:
            return fact(
                queue, [facts] { return facts->busNameOwned(PermissionBus::notifications); }, allowed,
                denied);
        case DesktopPermission::microphone:
            return fact(
                queue, [facts] { return facts->soundSource(); }, allowed, denied);
        case DesktopPermission::contacts:
            return fact(
                queue, [facts] { return facts->busNameReachable(PermissionBus::addressBook); }, allowed,
                denied);
        case DesktopPermission::calendars:
            return fact(
                queue, [facts] { return facts->busNameReachable(PermissionBus::calendar); }, allowed, denied);
        case DesktopPermission::fullDiskAccess:
            return fact(
                queue, [facts, messages] { return facts->readable(messages); }, allowed, notAsked);
        case DesktopPermission::accessibility:
            return fact(
                queue, [facts] { return facts->accessibilityBus(); }, allowed, notAsked);
        case DesktopPermission::screenRecording:
            return fact(
                queue, [facts] { return facts->x11Session(); }, allowed, notAsked);
        case DesktopPermission::localNetwork:
            return fixed(notNeeded);
        case DesktopPermission::automation:
            return fixed(unknown);
        }
        return fixed(notAsked);
    }

    static rt::Task<PermissionStatus> fixed(PermissionStatus status) { co_return status; }

    std::shared_ptr<DesktopFacts> facts_;
    std::filesystem::path messages_;
    rt::SerialQueue queue_;
};

} // namespace

std::shared_ptr<PermissionProbing> makeLinuxPermissions(std::shared_ptr<DesktopFacts> facts,
                                                        std::filesystem::path messagesDatabase) {
    return std::make_shared<LinuxPermissions>(std::move(facts), std::move(messagesDatabase));
}

} // namespace tandro::platform
