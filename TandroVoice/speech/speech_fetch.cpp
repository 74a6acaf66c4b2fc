/*
 * Turns a sentence into audio by running the synthesizer call on the given executor while the
 * caller's coroutine waits for the result.
 */
#include "TandroVoice/speech/speech_fetch.hpp"

namespace tandro::voice {

namespace {

rt::Task<Bytes> synthesize(std::shared_ptr<platform::SpeechSynthesizer> synthesizer, std::string text) {
    co_return synthesizer->synthesize(text);
}

rt::Task<Bytes> fetchOn(std::shared_ptr<platform::SpeechSynthesizer> synthesizer, rt::Executor* queue,
                        std::string text) {
    const auto handle = rt::spawn(*queue, synthesize(std::move(synthesizer), std::move(text)));
    Bytes audio = co_await handle.join();
    co_return audio;
}

} // namespace

SpeechQueue::Fetch synthesizingFetch(std::shared_ptr<platform::SpeechSynthesizer> synthesizer,
                                     rt::Executor& queue) {
    // The lambda is not a coroutine itself: fetchOn takes its arguments by value, so a running
    // fetch doesn't depend on this function object staying alive.
    return [synthesizer = std::move(synthesizer), queue = &queue](std::string text) {
        return fetchOn(synthesizer, queue, std::move(text));
    };
}

} // namespace tandro::voice
