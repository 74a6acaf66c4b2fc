/*
 * Stands in for the server, the microphone and the speaker around a live voice client and records
 * what the client sends, plays and dispatches. The deps give out a new fake socket for each
 * successful connect and one shared fake audio device, and both keep the callbacks they are
 * handed. The helpers open, text, drop and mic call those callbacks and then run the virtual clock
 * until idle, so their effects can be checked right after. A connect must have happened before the
 * socket helpers are used, and the fixture must outlive the client, because the deps point back to
 * it.
 */
#pragma once

#include "TandroApp/voice/live_voice_client.hpp"
#include "TandroApp/voice/live_voice_device.hpp"
#include "base/async/sleep.hpp"
#include "platform/audio/file_audio_backend.hpp"
#include "platform/audio/voice_processor.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The in-memory socket and audio device of the live voice tests, and a live voice client wired to them on
// the feature fixture's virtual clock.
namespace tandro::voice_test {

using namespace feature_test;

// Both sends only append and close only counts. Closing does not fire events.closed; a test does
// that itself through drop().
struct FakeSocket final : VoiceSocket {
    VoiceSocketEvents events;
    // What queued() reports. Sending does not change it, so a test sets it to imitate a backlog.
    std::int64_t queuedBytes = 0;
    std::vector<std::string> texts;
    std::vector<Bytes> binaries;
    int closes = 0;

    std::int64_t queued() const override { return queuedBytes; }
    void send(std::string text) override { texts.push_back(std::move(text)); }
    void send(Bytes data) override { binaries.push_back(std::move(data)); }
    void close() override { ++closes; }
};

struct FakeAudio final : LiveVoiceAudio {
    LiveVoiceDeps::OnFrame onFrame;
    LiveVoiceDeps::OnMarks onMarks;
    LiveVoiceDeps::OnStopped onStopped;
    bool muted = false;
    std::vector<Bytes> played;
    std::vector<std::string> marks;
    int cuts = 0;
    int stops = 0;
    std::vector<double> drains;
    /// How long a drain takes (virtual time); at most its limit.
    double drainTakes = 0;

    void setMuted(bool on) override { muted = on; }
    void play(Bytes data) override { played.push_back(std::move(data)); }
    void mark(std::string name) override { marks.push_back(std::move(name)); }
    void cut() override { ++cuts; }
    // Not a coroutine itself, so the limit is recorded at the call, even before the task is
    // awaited. The wait is the smaller of the two times: with drainTakes at 0.5, drain(2) takes
    // 0.5 seconds; with drainTakes at 5, it takes 2.
    rt::Task<void> drain(double seconds) override {
        drains.push_back(seconds);
        return wait(std::min(seconds, drainTakes));
    }
    void stop() override { ++stops; }
    static rt::Task<void> wait(double seconds) {
        // The result is dropped because the drain is over either way.
        const bool slept = co_await rt::sleepFor(rt::secs(seconds));
        (void)slept;
    }
};

/// Voice processing that leaves the samples alone, so the tests can follow them.
class PassThrough final : public platform::VoiceProcessor {
public:
    void analyzeRender(std::span<const float>) override {}
    void processCapture(std::span<float>) override {}
    void setDelayMs(int) override {}
    bool gainControl() const override { return true; }
};

/// The file device with voice processing that changes nothing.
inline std::shared_ptr<platform::FileAudioBackend> fileBackend() {
    platform::FileAudioOptions o;
    o.makeProcessor = [] { return std::make_unique<PassThrough>(); };
    return std::make_shared<platform::FileAudioBackend>(o);
}

/// A microphone permission with a fixed answer; asking gives it (refused when none).
struct FixedPermission final : MicPermission {
    // Empty stands for a question not yet asked. Tests may change it while a model holds the
    // permission.
    std::optional<bool> answer;
    explicit FixedPermission(std::optional<bool> a) : answer(a) {}
    std::optional<bool> allowed() const override { return answer; }
    // The answer is not stored: with none set, this gives false and allowed() still reports none.
    rt::Task<bool> request() override { co_return answer.value_or(false); }
};

inline VoiceCheckResult plainCheck() {
    return VoiceCheckResult::On{VoiceCheck{}};
}

// The settings audioFails, noSocket and checkAnswer are read when the client makes the call, so
// they can change during a session. tickEvery is copied when deps() runs and must be set before
// that.
struct ClientFixture : FeatureFixture {
    std::vector<VoiceEvent> events;
    // Earlier sockets are kept after a reconnect, so a test can still see what was sent on each.
    std::vector<std::shared_ptr<FakeSocket>> sockets;
    std::vector<std::optional<std::string>> connected;
    std::shared_ptr<FakeAudio> audio = std::make_shared<FakeAudio>();
    std::optional<LiveVoiceAudioError> audioFails;
    bool noSocket = false;
    VoiceCheckResult checkAnswer = VoiceCheckResult::Unknown{};
    int checks = 0;
    int closedCalls = 0;
    std::optional<double> tickEvery = 1;
    std::shared_ptr<LiveVoiceClient> live;

    LiveVoiceDeps deps() {
        LiveVoiceDeps d;
        d.connect = [this](std::optional<std::string> id,
                           VoiceSocketEvents e) -> std::shared_ptr<VoiceSocket> {
            // Recorded before the noSocket test, so failed attempts are listed as well.
            connected.push_back(id);
            if (noSocket)
                return nullptr;
            auto socket = std::make_shared<FakeSocket>();
            socket->events = std::move(e);
            sockets.push_back(socket);
            return socket;
        };
        d.startAudio = [this](LiveVoiceDeps::OnFrame f, LiveVoiceDeps::OnMarks m,
                              LiveVoiceDeps::OnStopped s) -> std::shared_ptr<LiveVoiceAudio> {
            // Throws before the callbacks are stored, so a failed start leaves the fake audio as
            // it was.
            if (audioFails)
                throw LiveVoiceAudioFailure(*audioFails);
            audio->onFrame = std::move(f);
            audio->onMarks = std::move(m);
            audio->onStopped = std::move(s);
            // The same object is given out at each start: the callbacks are those of the latest
            // start, while the played data, marks and counts add up.
            return audio;
        };
        d.check = [this] { return answer(this); };
        d.dispatch = [this](const VoiceEvent& e) { events.push_back(e); };
        d.onClosed = [this] { ++closedCalls; };
        d.tickEvery = tickEvery;
        return d;
    }
    // Takes the fixture as an argument, so the coroutine does not rely on the captures of the
    // lambda that calls it.
    static rt::Task<VoiceCheckResult> answer(ClientFixture* self) {
        ++self->checks;
        co_return self->checkAnswer;
    }

    // Returns once the client has nothing left to do, so a socket made by the connect can be used
    // straight away.
    void start(std::optional<std::string> id = std::nullopt) {
        live = std::make_shared<LiveVoiceClient>(deps());
        live->start(std::move(id));
        world.runUntilIdle();
    }
    // The newest socket. With none connected, as under noSocket, there is no element to refer to.
    FakeSocket& socket() { return *sockets.back(); }
    void open() {
        socket().events.open();
        world.runUntilIdle();
    }
    void text(const std::string& t) {
        socket().events.text(t);
        world.runUntilIdle();
    }
    // The id is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    void ready(const std::string& conversation = "c1") {
        open();
        text(R"({"type":"ready","conversationId":")" + conversation + R"("})");
    }
    void drop(std::optional<VoiceRefusal> refusal = std::nullopt) {
        socket().events.closed(refusal);
        world.runUntilIdle();
    }
    // Needs audio that has started, since onFrame is set by startAudio.
    void mic(std::size_t bytes = 3200) {
        audio->onFrame(Bytes(bytes, 1));
        world.runUntilIdle();
    }
    // Lists the codes of the ended events in order. End frames from the server are not counted.
    std::vector<VoiceEndCode> endings() const {
        std::vector<VoiceEndCode> out;
        for (const VoiceEvent& e : events)
            if (e.is<VoiceEvent::ended>())
                out.push_back(e.as<VoiceEvent::ended>().code);
        return out;
    }
    std::size_t count(auto pred) const { return std::count_if(events.begin(), events.end(), pred); }
};

} // namespace tandro::voice_test
