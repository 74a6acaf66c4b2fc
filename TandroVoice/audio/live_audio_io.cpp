/*
 * Drives an audio backend that can start in three ways: primed beforehand, built with voice
 * processing, or built without it. Callers change flags under mutex_ and leave the engine work to
 * the control queue, so getters answer from stored values without waiting for the device. Captured
 * audio goes from the backend through the tap to the mic handler; played audio is announced to the
 * tap and then scheduled on the backend. A generation number ties each chunk to the moment it was
 * sent: stop() and flush() raise it, and older chunks and their reports then lapse.
 */
#include "TandroVoice/audio/live_audio_io.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "core/exception_bridge.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>

namespace tandro::voice {
namespace {

constexpr std::uint32_t tapFrames = 1024;

std::int64_t msSince(rt::Instant start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(rt::clock().now() - start).count();
}

// Engine calls that may fail go through here; the callers catch what comes out as std::exception
// and choose a fallback.
template <class Body> void bridged(Body&& body) {
    ExceptionBridge::catching(std::forward<Body>(body));
}

} // namespace

LiveAudioIO::LiveAudioIO(std::shared_ptr<LiveAudioControl> control,
                         std::shared_ptr<platform::AudioBackend> backend)
    : control_(std::move(control)), backend_(std::move(backend)) {}

// The backend is shared and may outlive this object, so the change handler is taken off again, but
// only if observe() put one there.
LiveAudioIO::~LiveAudioIO() {
    bool observing;
    {
        std::lock_guard lock(mutex_);
        observing = observing_;
    }
    if (observing) {
        backend_->setConfigurationChangeHandler(nullptr);
    }
}

LiveAudioPort::MicHandler LiveAudioIO::onMic() const {
    std::lock_guard lock(mutex_);
    return micHandler_;
}

void LiveAudioIO::setOnMic(MicHandler handler) {
    {
        std::lock_guard lock(mutex_);
        // Kept as well as handed to the tap, because build() resets the tap and stop() clears its
        // sink; build() puts this copy back.
        micHandler_ = handler;
    }
    tap_->setSink(std::move(handler));
}

LiveAudioPort::PlayedHandler LiveAudioIO::onPlayed() const {
    std::lock_guard lock(mutex_);
    return playedHandler_;
}

void LiveAudioIO::setOnPlayed(PlayedHandler handler) {
    std::lock_guard lock(mutex_);
    playedHandler_ = std::move(handler);
}

LiveAudioPort::ConfigurationHandler LiveAudioIO::onConfigurationChange() const {
    std::lock_guard lock(mutex_);
    return configHandler_;
}

void LiveAudioIO::setOnConfigurationChange(ConfigurationHandler handler) {
    std::lock_guard lock(mutex_);
    configHandler_ = std::move(handler);
}

float LiveAudioIO::volume() const {
    std::lock_guard lock(mutex_);
    return volumeValue_;
}

// Out-of-range values are clamped, so 1.4 is stored as 1.0. The tap gets the new gain at once, the
// backend when its turn on the queue comes.
void LiveAudioIO::setVolume(float volume) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    {
        std::lock_guard lock(mutex_);
        volumeValue_ = v;
    }
    tap_->setGain(v);
    // Captures the backend rather than `this`, so the job needs nothing from an object that may be
    // gone by then.
    control_->async("volume", [backend = backend_, v] { backend->setPlayerVolume(v); });
}

float LiveAudioIO::outputLevel() const {
    return tap_->outputLevel();
}

bool LiveAudioIO::voiceProcessing() const {
    std::lock_guard lock(mutex_);
    return vpOn_;
}

std::optional<double> LiveAudioIO::inputRate() const {
    std::lock_guard lock(mutex_);
    return micRate_;
}

std::optional<bool> LiveAudioIO::agc() const {
    std::lock_guard lock(mutex_);
    return agcOn_;
}

bool LiveAudioIO::primed() const {
    std::lock_guard lock(mutex_);
    return isPrimed_;
}

bool LiveAudioIO::running() const {
    std::lock_guard lock(mutex_);
    return isRunning_;
}

// Sets the engine up without starting it, and runs on the control queue. The format is read only
// after voice processing has been switched, so the stored rate is that of the chosen mode.
void LiveAudioIO::build(bool voiceProcessing) {
    if (backend_->running()) {
        backend_->stop();
    }
    if (backend_->voiceProcessing() != voiceProcessing) {
        backend_->setVoiceProcessing(voiceProcessing);
    }
    // The backend is asked again rather than taken at its word: if true was requested but it still
    // reports false, vpOn_ becomes false and agcOn_ none.
    const bool on = voiceProcessing && backend_->voiceProcessing();
    const std::optional<bool> agc = on ? backend_->gainControl() : std::nullopt;
    const double rate = backend_->inputFormat().rate;
    MicHandler handler;
    {
        std::lock_guard lock(mutex_);
        vpOn_ = on;
        agcOn_ = agc;
        // A rate of 0 means no usable input format and is stored as none.
        micRate_ = rate > 0 ? std::optional<double>(rate) : std::nullopt;
        handler = micHandler_;
    }
    // The old capture handler comes off before the tap is reset, so it does not feed the tap while
    // its state is being cleared. The new one shares ownership of the tap and does not refer to
    // `this`.
    backend_->setCaptureHandler(nullptr);
    tap_->reset();
    tap_->setSink(std::move(handler));
    backend_->setCaptureHandler(
        [tap = tap_](const platform::AudioBuffer& buffer, rt::Instant at) { tap->process(buffer, at); },
        tapFrames);
}

// Installs the change handler once for the object's life; the flag is set under the lock, so two
// callers at once cannot both install it. The handler holds a weak pointer, since a strong one
// would keep this object alive through its own backend.
void LiveAudioIO::observe() {
    {
        std::lock_guard lock(mutex_);
        if (observing_) {
            return;
        }
        observing_ = true;
    }
    std::weak_ptr<LiveAudioIO> weak = weak_from_this();
    backend_->setConfigurationChangeHandler([weak] {
        if (auto self = weak.lock()) {
            self->configurationChanged();
        }
    });
}

// Marks the audio as stopped and leaves a restart to the owner. Because the flag is read and
// cleared together, a second change before the next start is not reported again. The handler runs
// outside the lock, so it may call back into this object.
void LiveAudioIO::configurationChanged() {
    ConfigurationHandler handler;
    bool was;
    {
        std::lock_guard lock(mutex_);
        was = isRunning_;
        isRunning_ = false;
        handler = configHandler_;
    }
    if (was && handler) {
        handler();
    }
}

bool LiveAudioIO::beforeStart() {
    if (running()) {
        return false;
    }
    observe();
    return true;
}

// Turns an exception into a value, so that it can travel from the queue to the waiting caller,
// where afterStart() throws it again.
LiveAudioIO::StartResult LiveAudioIO::startJob() {
    try {
        startOnQueue();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// Tells three endings apart: no value means the deadline passed, a null pointer means started, and
// any other pointer is the failure. A start taking 5 s against the 4 s deadline throws here at 4
// s, and the stop job queued now undoes it once it finishes.
void LiveAudioIO::afterStart(const LiveAudioControl::Outcome<StartResult>& outcome) {
    if (outcome.timedOut()) {
        // The queue is serial: a start that completes late is undone right behind it.
        std::weak_ptr<LiveAudioIO> weak = weak_from_this();
        control_->async("stop after a late start", [weak] {
            if (auto self = weak.lock()) {
                self->stopOnQueue();
            }
        });
        throw LiveAudioControlError("start");
    }
    if (*outcome.done) {
        std::rethrow_exception(*outcome.done);
    }
    liveLog().notice("[live] audio started, echo cancellation %{public}s",
                     voiceProcessing()
                         ? std::string("on")
                         : "OFF (the mic is muted while " + KitBrand::current().name + " speaks)");
}

void LiveAudioIO::start() {
    if (!beforeStart()) {
        return;
    }
    // The job holds a strong reference, because after a timeout it may still be running when the
    // caller has let go of the object.
    auto self = shared_from_this();
    afterStart(control_->sync("start", startTimeout, [self] { return self->startJob(); }));
}

// Takes the pointer by value so that the coroutine itself owns the object while suspended.
rt::Task<void> LiveAudioIO::begin(std::shared_ptr<LiveAudioIO> self) {
    if (!self->beforeStart()) {
        co_return;
    }
    // Named first, as in awaitJob: GCC 12 destroys temporaries of a co_await expression twice, and one of
    // them holds `self`.
    auto wait = LiveAudioControl::awaitJob(self->control_.get(), "start", startTimeout,
                                           [self] { return self->startJob(); });
    auto outcome = co_await std::move(wait);
    self->afterStart(outcome);
}

// Tries the primed engine, then a build with voice processing, then one without. A failure of the
// last build is not caught here and reaches the caller through startJob(). isRunning_ becomes true
// only after the player has started, since play jobs are dropped while it is false.
void LiveAudioIO::startOnQueue() {
    bool primedPath;
    float volume;
    {
        std::lock_guard lock(mutex_);
        if (isRunning_) {
            return;
        }
        // Priming is good for one start: the flag is taken and cleared under the same lock, so a
        // primed engine that fails is not tried as primed again.
        primedPath = isPrimed_;
        isPrimed_ = false;
        volume = volumeValue_;
    }
    const rt::Instant start = rt::clock().now();
    if (primedPath) {
        try {
            bridged([&] {
                backend_->start();
                backend_->startPlayer();
            });
            backend_->setPlayerVolume(volume);
            {
                std::lock_guard lock(mutex_);
                isRunning_ = true;
            }
            liveNote("[live] primed audio started in " + std::to_string(msSince(start)) + " ms");
            return;
        } catch (const std::exception& e) {
            liveError("[live] the primed engine didn't start; building it again:", e);
            // Stopped before falling through, so the full build below begins from a halted engine.
            backend_->stop();
        }
    }
    try {
        bridged([&] {
            build(true);
            backend_->prepare();
            backend_->start();
        });
    } catch (const std::exception& e) {
        liveError("[live] engine with voice processing failed, trying without it:", e);
        // The failed engine is stopped and reset first, so the attempt without voice processing
        // does not inherit its state.
        backend_->stop();
        backend_->reset();
        try {
            bridged([&] { backend_->setVoiceProcessing(false); });
        } catch (const std::exception&) {
            // Switching it off is best effort; the build below asks again.
        }
        bridged([&] {
            build(false);
            backend_->prepare();
            backend_->start();
        });
    }
    {
        std::lock_guard lock(mutex_);
        // Read again because building takes time and setVolume() may have stored a new value
        // meanwhile.
        volume = volumeValue_;
    }
    backend_->setPlayerVolume(volume);
    try {
        bridged([&] { backend_->startPlayer(); });
    } catch (const std::exception&) {
        // Without a player the start has failed as a whole, so the engine already running is taken
        // down before the error goes on; otherwise capture would continue with isRunning_ false.
        stopOnQueue();
        throw;
    }
    {
        std::lock_guard lock(mutex_);
        isRunning_ = true;
    }
    liveNote("[live] audio built and started in " + std::to_string(msSince(start)) + " ms");
}

// Takes effect for the caller at once: the flag drops, the generation rises and the tap falls
// silent before the slower engine stop is queued. The stored mic handler stays, so a later start
// delivers blocks again.
void LiveAudioIO::stop() {
    bool was;
    {
        std::lock_guard lock(mutex_);
        was = isRunning_;
        isRunning_ = false;
        ++generation_;
    }
    tap_->setSink(nullptr);
    tap_->silence();
    if (was) {
        std::weak_ptr<LiveAudioIO> weak = weak_from_this();
        control_->async("stop", [weak] {
            if (auto self = weak.lock()) {
                self->stopOnQueue();
            }
        });
    }
}

// Takes down a primed engine as well as a running one, and also cleans up after a failed or late
// start. Voice processing is switched off only once the engine has stopped.
void LiveAudioIO::stopOnQueue() {
    {
        std::lock_guard lock(mutex_);
        isRunning_ = false;
        isPrimed_ = false;
    }
    backend_->stopPlayer();
    backend_->stop();
    backend_->setCaptureHandler(nullptr);
    if (backend_->voiceProcessing()) {
        try {
            bridged([&] { backend_->setVoiceProcessing(false); });
        } catch (const std::exception&) {
            // Best effort, as on the way in.
        }
    }
    tap_->reset();
}

// Does the slow part of a start ahead of time: it builds and prepares the engine but does not
// start it. If that fails, isPrimed_ stays false and the next start builds from scratch.
void LiveAudioIO::prime() {
    std::weak_ptr<LiveAudioIO> weak = weak_from_this();
    control_->async("prime", [weak] {
        auto self = weak.lock();
        if (!self || self->running() || self->primed()) {
            return;
        }
        try {
            bridged([&] { self->build(true); });
        } catch (const std::exception& e) {
            liveError("[live] priming the audio failed (it starts the slow way):", e);
            return;
        }
        self->backend_->prepare();
        {
            std::lock_guard lock(self->mutex_);
            self->isPrimed_ = true;
        }
        liveNote(std::string("[live] audio primed (voice processing ") +
                 (self->voiceProcessing() ? "on" : "off") + ")");
    });
}

void LiveAudioIO::unprime() {
    std::weak_ptr<LiveAudioIO> weak = weak_from_this();
    control_->async("unprime", [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        {
            std::lock_guard lock(self->mutex_);
            // Checked and cleared under one lock. Audio that a start has meanwhile taken over is
            // running and is left alone.
            if (!self->isPrimed_ || self->isRunning_) {
                return;
            }
            self->isPrimed_ = false;
        }
        self->backend_->setCaptureHandler(nullptr);
        if (self->backend_->voiceProcessing()) {
            try {
                bridged([&] { self->backend_->setVoiceProcessing(false); });
            } catch (const std::exception&) {
                // Best effort.
            }
        }
        self->backend_->reset();
    });
}

// Decodes on the caller's thread and keeps the played handler of this moment, so replacing it
// later does not affect chunks already sent.
void LiveAudioIO::play(Bytes pcm, std::int64_t id) {
    std::vector<float> samples = LiveWire::floats(pcm);
    PlayedHandler handler = onPlayed();
    if (samples.empty()) {
        // Nothing to hear: counts as played, so marks waiting on it are not held.
        if (handler) {
            handler(id);
        }
        return;
    }
    tap_->queued(samples, playRate);
    std::int64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    std::weak_ptr<LiveAudioIO> weak = weak_from_this();
    control_->async("play", [weak, samples = std::move(samples), id, handler, generation]() mutable {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        {
            std::lock_guard lock(self->mutex_);
            // A chunk sent in generation 3 is dropped here if a flush has since made it 4. One
            // that arrives while the audio is stopped is dropped too, and neither is reported.
            if (self->generation_ != generation || !self->isRunning_) {
                return;
            }
        }
        try {
            bridged([&] {
                self->backend_->schedule(std::move(samples), [weak, generation, handler, id] {
                    auto io = weak.lock();
                    if (!io || !handler) {
                        return;
                    }
                    {
                        std::lock_guard lock(io->mutex_);
                        // Checked again when the chunk ends, because a flush may come after
                        // scheduling. The lock is released before the handler runs, so the handler
                        // may call play() or flush().
                        if (io->generation_ != generation) {
                            return;
                        }
                    }
                    handler(id);
                });
            });
        } catch (const std::exception& e) {
            liveError("[live] couldn't queue " + KitBrand::current().name + "'s voice:", e);
            // A chunk that could not be scheduled counts as played, so whoever waits for its id is
            // not left waiting.
            if (handler) {
                handler(id);
            }
            return;
        }
        // Scheduling does not rely on the player already running; a halted player is started here
        // so the chunk is heard.
        if (self->running() && !self->backend_->playerPlaying()) {
            try {
                bridged([&] { self->backend_->startPlayer(); });
            } catch (const std::exception& e) {
                liveError("[live] player didn't start:", e);
            }
        }
    });
}

// The generation rises before the job is queued, so chunks still waiting ahead of it are skipped
// and late reports are dropped.
void LiveAudioIO::flush() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    tap_->silence();
    std::weak_ptr<LiveAudioIO> weak = weak_from_this();
    control_->async("flush", [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->backend_->stopPlayer();
        // Stopping the player is how scheduled sound is discarded; it is started again at once so
        // the next chunk can play.
        if (self->running() && !self->backend_->playerPlaying()) {
            try {
                bridged([&] { self->backend_->startPlayer(); });
            } catch (const std::exception& e) {
                liveError("[live] player didn't start:", e);
            }
        }
    });
}

} // namespace tandro::voice
