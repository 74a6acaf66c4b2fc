/*
 * Plays the assistant's speech and supplies microphone blocks for a voice session, on top of a
 * LiveAudioIO. make connects the sound backend, checks the microphone permission, wires the
 * callbacks and starts the audio. Each piece of sound gets a rising number, and a mark falls due
 * once the pieces queued before it have been played. Played reports and configuration changes are
 * posted to the main queue, while microphone blocks go straight to onFrame.
 */
#include "TandroApp/voice/live_voice_device.hpp"

#include "TandroVoice/audio/live_audio_control.hpp"
#include "TandroVoice/audio/live_audio_io.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/sleep.hpp"
#include "core/kit_brand.hpp"
#include "platform/audio/audio_backend.hpp"

namespace tandro {

namespace {

constexpr double pollSeconds = 0.05;
// Seconds the sound device's connect is waited for (the sound server's own limit is shorter).
constexpr double connectSeconds = 6.0;

} // namespace

SystemMicPermission::SystemMicPermission(std::function<bool()> hasMicrophone)
    : hasMicrophone_(std::move(hasMicrophone)) {}

std::optional<bool> SystemMicPermission::allowed() const {
    // A missing function gives false and not an empty answer, which make turns into blocked.
    return hasMicrophone_ && hasMicrophone_();
}

rt::Task<bool> SystemMicPermission::request() {
    co_return hasMicrophone_&& hasMicrophone_();
}

std::vector<std::string> MarkQueue::due() {
    std::vector<std::string> names;
    auto first = marks.begin();
    // Marks are stored in the order they were queued, so the search ends at the first one not yet
    // due. With played at 3 and marks after 2, 3 and 5, the first two are returned and the third
    // stays.
    while (first != marks.end() && first->after <= played) {
        names.push_back(first->name);
        ++first;
    }
    marks.erase(marks.begin(), first);
    return names;
}

LiveVoiceDevice::LiveVoiceDevice(std::shared_ptr<voice::LiveAudioControl> control,
                                 std::shared_ptr<voice::LiveAudioIO> io, LiveVoiceDeps::OnMarks onMarks,
                                 LiveVoiceDeps::OnStopped onStopped)
    : control_(std::move(control)), io_(std::move(io)), onMarks_(std::move(onMarks)),
      onStopped_(std::move(onStopped)) {}

LiveVoiceDevice::~LiveVoiceDevice() = default;

std::shared_ptr<LiveVoiceDevice> LiveVoiceDevice::make(LiveVoiceDeps::OnFrame onFrame,
                                                       LiveVoiceDeps::OnMarks onMarks,
                                                       LiveVoiceDeps::OnStopped onStopped, Options options) {
    auto control = std::make_shared<voice::LiveAudioControl>(KitBrand::current().id + ".audio-control",
                                                             voice::LiveAudioControl::watchdogSeconds);
    std::shared_ptr<platform::AudioBackend> backend;
    if (options.backend) {
        // The sound server's connect blocks: it runs on the control queue, waited for with a limit.
        auto made = control->sync("connect", connectSeconds,
                                  [make = options.backend]() -> std::shared_ptr<platform::AudioBackend> {
                                      // Caught inside the job because it runs on the control
                                      // queue. A null result ends in the same failed error as a
                                      // timeout.
                                      try {
                                          return make();
                                      } catch (const std::exception&) {
                                          return nullptr;
                                      }
                                  });
        if (made.done)
            backend = std::move(*made.done);
    }
    // Tested before the permission, so a missing backend reports failed even when the microphone
    // is not allowed either.
    if (!backend)
        throw LiveVoiceAudioFailure(LiveVoiceAudioError::failed);
    auto io = std::make_shared<voice::LiveAudioIO>(control, backend);
    auto device = std::make_shared<LiveVoiceDevice>(control, io, std::move(onMarks), std::move(onStopped));

    const auto permission = options.permission ? options.permission : std::make_shared<SystemMicPermission>();
    // An empty answer is let through; an explicit false is what blocks.
    if (permission->allowed() == false)
        throw LiveVoiceAudioFailure(LiveVoiceAudioError::blocked);

    // Captures the muted state and not the device, which owns io and would be kept alive by a
    // strong pointer back. The lock is let go before onFrame runs, so setMuted does not wait for
    // it.
    io->setOnMic([muted = device->muted_, onFrame = std::move(onFrame)](const voice::LiveMicBlock& block) {
        bool silent = false;
        {
            std::lock_guard lock(muted->lock);
            silent = muted->value;
        }
        if (silent)
            onFrame(Bytes(block.pcm.size(), 0));
        else
            onFrame(block.pcm);
    });
    const std::weak_ptr<LiveVoiceDevice> weak = device;
    io->setOnPlayed([weak](std::int64_t id) {
        rt::mainQueue().post([weak, id] {
            if (auto self = weak.lock())
                self->played(id);
        });
    });
    io->setOnConfigurationChange([weak] {
        rt::mainQueue().post([weak] {
            if (auto self = weak.lock())
                self->restart();
        });
    });
    try {
        // Started after the callbacks are set, so the first blocks and reports have somewhere to
        // go.
        io->start();
    } catch (const std::exception&) {
        io->stop();
        throw LiveVoiceAudioFailure(LiveVoiceAudioError::failed);
    }
    return device;
}

void LiveVoiceDevice::setMuted(bool on) {
    std::lock_guard lock(muted_->lock);
    muted_->value = on;
}

void LiveVoiceDevice::play(Bytes data) {
    if (stopped_)
        return;
    ++marks_.queued;
    io_->play(std::move(data), marks_.queued);
}

void LiveVoiceDevice::mark(std::string name) {
    marks_.marks.push_back({std::move(name), marks_.queued});
    // The mark may be due already: with queued and played both at 4, it is stored after 4 and
    // reported from within this call.
    report();
}

void LiveVoiceDevice::cut() {
    marks_.marks.clear();
    // The dropped pieces count as played, so drain does not wait for them and a mark added next is
    // due at once. The cleared marks are not reported.
    marks_.played = marks_.queued;
    io_->flush();
}

rt::Task<void> LiveVoiceDevice::drain(double seconds) {
    return drainTask(shared_from_this(), seconds);
}

// Holds the device through its waits and polls the counters, which played moves on between sleeps.
// A stop or the deadline also ends the wait.
rt::Task<void> LiveVoiceDevice::drainTask(std::shared_ptr<LiveVoiceDevice> self, double seconds) {
    const WallTime deadline = rt::clock().wall() + rt::secs(seconds);
    while ((self->marks_.played < self->marks_.queued || !self->marks_.marks.empty()) &&
           rt::clock().wall() < deadline && !self->stopped_) {
        const bool slept = co_await rt::sleepFor(rt::secs(pollSeconds));
        if (!slept)
            co_return; // cancelled: stop waiting
    }
}

void LiveVoiceDevice::stop() {
    if (stopped_)
        return;
    stopped_ = true;
    // Jobs already posted to the main queue still run after this, which is why played and restart
    // test stopped_.
    io_->setOnMic(nullptr);
    io_->setOnPlayed(nullptr);
    io_->setOnConfigurationChange(nullptr);
    io_->stop();
    // The engine stops on its control queue and only while the audio object lives; the device may be let go
    // at once, so the queue keeps it until then and hands it back to the main queue to be released there.
    auto hold = std::make_shared<std::shared_ptr<voice::LiveAudioIO>>(io_);
    // Copies of the closure share one pointer through hold, and the move empties it, so destroying
    // the closure on the control queue does not release the audio object there.
    control_->async("release", [hold] { rt::mainQueue().post([io = std::move(*hold)] {}); });
}

void LiveVoiceDevice::played(std::int64_t id) {
    if (stopped_)
        return;
    // A late report may carry a smaller number than cut has set: with played at 7, a report for 5
    // leaves it at 7.
    marks_.played = std::max(marks_.played, id);
    report();
}

void LiveVoiceDevice::report() {
    std::vector<std::string> names = marks_.due();
    if (!names.empty() && onMarks_)
        onMarks_(std::move(names));
}

void LiveVoiceDevice::restart() {
    if (stopped_)
        return;
    marks_.marks.clear();
    marks_.played = marks_.queued;
    // One successful restart is allowed per device. A second change, or a start that throws, is
    // reported as failed, and the session then ends.
    if (!restarted_) {
        try {
            io_->start();
            restarted_ = true;
            return;
        } catch (const std::exception&) {
        }
    }
    if (onStopped_)
        onStopped_(LiveVoiceAudioError::failed);
}

} // namespace tandro
