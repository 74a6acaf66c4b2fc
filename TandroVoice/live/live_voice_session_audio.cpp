// The session's side of the audio: the microphone path, the assistant's voice with its marks, the fade-in,
// the dip for the person's voice and the stop when the server cuts the assistant off.

#include "TandroVoice/basics/live_log.hpp"
#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/sleep.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tandro::voice {

namespace {
constexpr float mutedSpeechRMS = 0.04f;
constexpr rt::Duration mutedSpeechEvery = std::chrono::seconds(2);
constexpr float quietFar = 0.002f;

// Parts of a millisecond are cut off, and a `to` earlier than `from` gives 0 rather than a
// negative time.
std::int64_t wholeMsSince(rt::Instant from, rt::Instant to) {
    return std::max<std::int64_t>(0,
                                  std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}
} // namespace

// Keeps the order of the messages and leaves out those that do not parse, so the result can be
// shorter than the input.
std::vector<LiveUplinkFrame> LiveVoiceSession::dropMarkers(const std::vector<Bytes>& messages) {
    std::vector<LiveUplinkFrame> out;
    for (const auto& message : messages) {
        if (auto frame = LiveUplinkFrame::parse(message)) {
            out.push_back(frame->dropMarker());
        }
    }
    return out;
}

// The mute return comes late on purpose of order: the mic check, speech detection, levels, echo
// and turn metrics still see muted blocks, while the uplink, the guard and the dip do not. A block
// that arrives when the session has ended or is paused touches nothing.
void LiveVoiceSession::mic(const LiveMicBlock& block) {
    if (ended || paused) {
        return;
    }
    // Happens once, on the first block that gets past the check above, so an open preroll keeps
    // running until this session's own microphone delivers.
    if (!ownMicStarted) {
        ownMicStarted = true;
        if (preroll_ && preroll_->isOpen()) {
            preroll_->stepAside(LivePreroll::Handover::overlap);
        }
    }
    // Keeps the block that completes the check from also being reported as a recovery further
    // down.
    bool verdictNow = false;
    if (auto verdict = micCheck.push(block.rms)) {
        verdictNow = true;
        micChecks.push_back(*verdict);
        if (const auto* heard = std::get_if<MicCheck::Heard>(&*verdict)) {
            liveLog().notice("live mic: first 3 s, loudest block %.3f", static_cast<double>(heard->peak));
        } else {
            liveLog().error("live mic: the first 3 s were digital silence; %{public}s can't hear the mic",
                            KitBrand::current().name);
            awaitingSound = true;
        }
        if (onMicVerdict) {
            onMicVerdict(*verdict);
        }
    }
    // Any level above zero ends the wait, and clearing the flag makes the recovery fire once per
    // silent verdict.
    if (!verdictNow && awaitingSound && block.rms > 0) {
        awaitingSound = false;
        liveNote("live mic: sound is arriving now");
        if (onMicRecovered) {
            onMicRecovered();
        }
    }
    if (muted_ && block.rms > mutedSpeechRMS) {
        const auto now = rt::clock().now();
        // The comparison is strict: loud blocks at 0, 1, 2 and 2.1 s call back at 0 and 2.1 s.
        if (!lastMutedSpeech || now - *lastMutedSpeech > mutedSpeechEvery) {
            lastMutedSpeech = now;
            if (onMutedSpeech) {
                onMutedSpeech();
            }
        }
    }
    const bool playing = queue.pendingAudio() >= 1;
    // Read before the push, which may change it; the barge-in test below needs both values to see
    // speech begin.
    const bool wasSpeaking = vad.speaking;
    const bool speech = vad.push(block.rms, block.farRMS, block.at);
    // A block counts as speech for the levels only when nothing is playing and the far side is
    // nearly silent, so the gain is not set from the assistant's own echo.
    levels.push(block.rms, speech && !playing && block.farRMS < quietFar, vad.noise);
    // Zero is a multiple of ten too, so the update also runs while the list is empty.
    if (levels.speech.size() % 10 == 0) {
        gain.update(levels);
    }
    if (playing) {
        judgeEcho(block.rms, block.farMean);
        // Here the detector's own start of speech dates the barge-in, not this later block. It is
        // used only with voice processing on and the echo judged good; on the guarded path the
        // guard's opening reports it instead.
        if (audio_->voiceProcessing() && echo.verdict == LiveEchoMonitor::Verdict::good && vad.speaking &&
            !wasSpeaking && vad.speechStartedAt) {
            turnMetrics.bargeOnset(*vad.speechStartedAt, currentTurn);
        }
    }
    if (auto r = turnMetrics.tick(block.at, vad.speaking, playing)) {
        report(std::move(*r));
    }
    if (muted_) {
        uplink.skip(1);
        micLevel = 0;
        return;
    }
    std::uint8_t flags = 0;
    if (playing) {
        flags |= LiveUplinkFrame::playing;
    }
    if (speech) {
        flags |= LiveUplinkFrame::speech;
    }
    // Stamped before the guard can hold it, so a delayed block keeps its own flags and time. The
    // gain touches only the samples sent; the checks use the raw level.
    LiveUplinkFrame frame = uplink.stamp(gain.apply(block.pcm), flags, block.at);
    // Only the first block sent on from here fills this in: a trigger at 2.000 s and a block at
    // 2.150 s give 150 ms.
    if (micHot && !micHot->micHotMs) {
        micHot->hotAt = block.at;
        const double ms = rt::toSecs(block.at - micHot->triggerAt) * 1000.0;
        micHot->micHotMs = (std::isnan(ms) || ms < 0) ? 0.0 : ms;
    }
    // Averages the old meter with the new level times eight, capped at 1: from 0, an RMS of 0.05
    // gives 0.2.
    const float meter = 0.5f * micLevel + 0.5f * std::min(8.0f * block.rms, 1.0f);
    bool loud = speech;
    if (fullDuplex() || (!playing && !micGuard.guarding)) {
        // The guard can still be holding blocks when full duplex begins. They go out as drop
        // markers ahead of the current frame, which keeps the uplink in order.
        if (micGuard.guarding) {
            const auto held = micGuard.standDown();
            uplink.enqueue(dropMarkers(held));
        }
        uplink.enqueue({std::move(frame)});
        micLevel = meter;
    } else {
        const bool wasGuarding = micGuard.guarding;
        const bool vp = audio_->voiceProcessing();
        auto step = micGuard.push(frame.message(true), block.rms, block.farRMS, playing, vp, block.at);
        // From here the guard's judgement replaces the detector's, and it is what drives the dip
        // below.
        loud = step.loud;
        if (micGuard.guarding) {
            guardPeak = std::max(guardPeak, block.rms);
        }
        if (step.opened) {
            if (playing) {
                turnMetrics.bargeOnset(block.at, currentTurn);
            }
            liveLog().notice(
                "live mic: %{public}s is talking over %{public}s (mic %.3f, needed %.3f, echo ×%.2f)",
                KitBrand::current().Owner(), KitBrand::current().name, static_cast<double>(block.rms),
                static_cast<double>(micGuard.threshold()), static_cast<double>(micGuard.coupling));
        }
        if (wasGuarding && !micGuard.guarding) {
            liveLog().info("live mic: guard over, %ld blocks of %{public}s's own voice held back (loudest "
                           "mic %.3f, echo ×%.2f)",
                           micGuard.held, KitBrand::current().name, static_cast<double>(guardPeak),
                           static_cast<double>(micGuard.coupling));
            guardPeak = 0;
        }
        // Markers for the lost blocks are queued before the blocks this step releases; the guard
        // keeps serialized messages, so those are parsed back into frames first.
        uplink.enqueue(dropMarkers(step.lost));
        std::vector<LiveUplinkFrame> sendNow;
        for (const auto& message : step.send) {
            if (auto parsed = LiveUplinkFrame::parse(message)) {
                sendNow.push_back(std::move(*parsed));
            }
        }
        uplink.enqueue(std::move(sendNow));
        // While the guard holds and nobody talks over, the meter stays at zero instead of moving
        // with the echo.
        micLevel = (!micGuard.guarding || micGuard.talkingOver) ? meter : 0.0f;
    }
    flushUplink();
    if (audio_->voiceProcessing()) {
        duckStep(loud, playing, block.at);
    }
}

// Every measured figure goes to the speech detector, but the verdict is acted on only when it
// changes, so a steady one sends no repeats.
void LiveVoiceSession::judgeEcho(float mic, float far) {
    const auto before = echo.verdict;
    echo.push(mic, far);
    if (echo.erleDb) {
        vad.setResidual(*echo.erleDb);
    }
    if (echo.verdict != before) {
        echoVerdictChanged();
    }
}

void LiveVoiceSession::echoVerdictChanged() {
    std::string erle = "?";
    if (echo.erleDb) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f dB", static_cast<double>(*echo.erleDb));
        erle = buffer;
    }
    if (echo.verdict == LiveEchoMonitor::Verdict::good) {
        liveNote("[live] echo cancellation measured good (" + erle + "): full duplex, no mic guard");
    } else if (echo.verdict == LiveEchoMonitor::Verdict::leaking) {
        liveError("[live] echo leaking through the canceller (" + erle + "): the mic guard takes over");
    }
    // Remembered for the current route even when the line is down; only the device message needs
    // the line.
    if (options().foundation.echoMemory) {
        options().foundation.echoMemory->remember(echo.verdict, options().foundation.route,
                                                  rt::clock().wall());
    }
    if (lineUp) {
        send(LiveClientMessage::Device{options().foundation.route, aecWord(), std::nullopt});
    }
    sendSessionMetrics(true);
}

// Called for each unmuted block, but volume, server, metrics and callback hear only of a change of
// state. `duckedAt` is wall time, matching the subtraction in stopForClear(), while the metrics
// take the block's time.
void LiveVoiceSession::duckStep(bool speech, bool playing, rt::Instant at) {
    const bool before = duck.ducked;
    duck.step(speech, playing, 100.0);
    if (duck.ducked == before) {
        return;
    }
    setVolume();
    send(LiveClientMessage::Duck{duck.ducked});
    if (duck.ducked) {
        duckedAt = rt::clock().wall();
        turnMetrics.ducked(at);
    } else {
        duckedAt.reset();
        if (auto r = turnMetrics.duckLifted(at)) {
            report(std::move(*r));
        }
    }
    if (onDip) {
        onDip(duck.ducked);
    }
}

// Liveness is noted before parsing, so even an unreadable message or one after the end counts as a
// sign of life.
void LiveVoiceSession::voice(const Bytes& data) {
    liveness.heard(rt::clock().now());
    auto parsed = LiveWire::parseVoice(data);
    if (!parsed || ended) {
        return;
    }
    if (endOfTurnAt) {
        const auto from = *endOfTurnAt;
        endOfTurnAt.reset();
        liveNote("[live] first audio " + std::to_string(wholeMsSince(from, rt::clock().now())) +
                 " ms after the end of the turn reached this device");
    }
    const std::int64_t id = queue.audio(parsed->mark);
    // Must come before play(), which is handed the samples by move.
    unplayed.emplace_back(id, parsed->pcm);
    audio_->play(std::move(parsed->pcm), id);
}

void LiveVoiceSession::played(std::int64_t id) {
    // Finishing one id also settles the earlier ones: with 5, 6, 7 and 8 waiting, id 7 leaves only
    // 8.
    std::erase_if(unplayed, [id](const auto& entry) { return entry.first <= id; });
    const auto at = audio_->audioNow();
    for (const auto& mark : queue.played(id)) {
        send(LiveClientMessage::Played{mark});
        if (auto r = turnMetrics.played(mark, at)) {
            report(std::move(*r));
        }
    }
}

// Marks the queue already counts as reached are acknowledged at once, without an entry in the turn
// metrics.
void LiveVoiceSession::markFromServer(const std::string& mark) {
    for (const auto& reached : queue.marker(mark)) {
        send(LiveClientMessage::Played{reached});
    }
}

// The order matters: the audio time is read before the flush, and the dip's start and state are
// read before they are reset. A dip at 10.000 s and a stop at 10.350 s are logged as 350 ms late.
void LiveVoiceSession::stopForClear() {
    const auto at = audio_->audioNow();
    if (auto r = turnMetrics.stopped(at)) {
        report(std::move(*r));
    }
    micGuard.confirmed();
    clearPlayback();
    audio_->flush();
    if (duckedAt) {
        const auto late = std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(rt::clock().wall() - *duckedAt).count());
        liveNote("[live] barge-in: dipped, then stopped " + std::to_string(late) + " ms late");
    } else {
        liveNote("[live] barge-in: stopped");
    }
    const bool wasDucked = duck.ducked;
    duckedAt.reset();
    duck.reset();
    setVolume();
    if (wasDucked && onDip) {
        onDip(false);
    }
}

// Ten steps of 0.07 add at most 0.7 over about 200 ms, so a ramp starting at 0.3 ends at full. The
// weak pointer is locked only after each wait, so the loop never keeps a session alive while it
// sleeps.
rt::Task<void> LiveVoiceSession::rampLoop(std::weak_ptr<LiveVoiceSession> weak) {
    for (int step = 0; step < 10; ++step) {
        const bool slept = co_await rt::sleepFor(std::chrono::milliseconds(20));
        (void)slept; // a failed wait still counts as waited
        if (rt::cancelled()) {
            co_return;
        }
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        self->ramp = std::min(self->ramp + 0.07f, 1.0f);
        self->setVolume();
    }
}

} // namespace tandro::voice
