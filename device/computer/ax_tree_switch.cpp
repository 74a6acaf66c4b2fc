#include "device/computer/ax_tree_switch.hpp"

#include "base/async/clock.hpp"
#include "base/log/logger.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_ax.hpp"
#include "platform/accessibility/accessible_desktop.hpp"

#include <cerrno>
#include <csignal>

namespace tandro::device {

namespace {

const log::Logger& handsLog() {
    static const log::Logger logger(KitBrand::current().id, "hands");
    return logger;
}

std::optional<platform::AccessibleSwitch> busSwitch(const std::string& attribute) {
    if (attribute == AXTreeSwitch::manual) {
        return platform::AccessibleSwitch::enabled;
    }
    if (attribute == AXTreeSwitch::enhanced) {
        return platform::AccessibleSwitch::screenReader;
    }
    return std::nullopt;
}

} // namespace

AXTreeSwitch::IO AXTreeSwitch::live(std::shared_ptr<platform::AccessibleDesktop> desktop) {
    IO io;
    io.read = [desktop](std::int32_t, const std::string& attribute) -> std::optional<bool> {
        const auto which = busSwitch(attribute);
        return which ? desktop->switchOn(*which) : std::nullopt;
    };
    io.write = [desktop](std::int32_t, const std::string& attribute, bool on) {
        if (const auto which = busSwitch(attribute)) {
            desktop->setSwitch(*which, on);
        }
    };
    io.alive = [](std::int32_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); };
    return io;
}

const std::vector<std::string>& AXTreeSwitch::chromium() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out = ComputerAX::chromium();
        for (const char* id : {"company.thebrowser.dia", "ai.perplexity.comet", "com.google.Chrome.beta",
                               "com.google.Chrome.dev", "com.google.Chrome.canary", "org.chromium.Chromium",
                               "com.microsoft.edgemac.Beta", "com.microsoft.edgemac.Dev",
                               "com.brave.Browser.beta", "com.brave.Browser.nightly"}) {
            out.emplace_back(id);
        }
        return out;
    }();
    return list;
}

AXTreeSwitch::AXTreeSwitch(IO io)
    : io_(std::move(io)), queue_(std::make_shared<rt::SerialQueue>("hands.treeswitch")) {}

void AXTreeSwitch::enable(std::int32_t pid, const std::optional<std::string>& bundleId) {
    const std::string id = bundleId.value_or("");
    bool chromiumFamily = false;
    for (const auto& entry : chromium()) {
        if (text::equalsCaseInsensitive(id, entry)) {
            chromiumFamily = true;
            break;
        }
    }
    std::vector<std::string> attributes{manual};
    if (chromiumFamily) {
        attributes.emplace_back(enhanced);
    }
    std::lock_guard hold(lock_);
    for (const auto& attribute : attributes) {
        if (auto it = turnedOn_.find(pid); it != turnedOn_.end() && it->second.count(attribute)) {
            continue;
        }
        if (io_.read(pid, attribute) == true) {
            continue;
        }
        io_.write(pid, attribute, true);
        turnedOn_[pid].insert(attribute);
    }
}

void AXTreeSwitch::releaseAll() {
    std::map<std::int32_t, std::set<std::string>> taken;
    {
        std::lock_guard hold(lock_);
        taken.swap(turnedOn_);
    }
    for (const auto& [pid, attributes] : taken) {
        if (!io_.alive(pid)) {
            continue;
        }
        // The set is sorted: the screen-reader switch goes off before the plain one.
        for (const auto& attribute : attributes) {
            io_.write(pid, attribute, false);
        }
    }
    if (!taken.empty()) {
        handsLog().info("accessibility trees switched back off in %ld app(s)",
                        static_cast<long>(taken.size()));
    }
}

void AXTreeSwitch::releaseAllLater() {
    queue_->post([this] { releaseAll(); });
}

void AXTreeSwitch::releaseSoon(double seconds, std::function<bool()> stillNeeded) {
    std::uint64_t request = 0;
    {
        std::lock_guard hold(lock_);
        request = ++generation_;
    }
    const auto when = rt::clock().now() + rt::secs(seconds);
    queue_->at(when, [this, request, stillNeeded = std::move(stillNeeded)] {
        {
            std::lock_guard hold(lock_);
            if (generation_ != request) {
                return;
            }
        }
        if (!stillNeeded()) {
            releaseAll();
        }
    });
}

std::map<std::int32_t, std::set<std::string>> AXTreeSwitch::active() {
    std::lock_guard hold(lock_);
    return turnedOn_;
}

} // namespace tandro::device
