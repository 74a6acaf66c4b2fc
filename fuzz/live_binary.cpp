// Binary messages of the live line: the service's voice with its mark, and the picture and stamped-audio
// layouts the client reads back. What a reader accepts, the matching writer writes back byte for byte (or,
// for a picture, so that it reads the same again).
#include "TandroVoice/basics/live_wire.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;
using namespace tandro::voice;

TANDRO_FUZZ_TARGET(live_binary) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    if (const auto voice = LiveWire::parseVoice(bytes)) {
        const Bytes again = LiveWire::voiceMessage(voice->mark, voice->pcm);
        fuzz::require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
                      "a voice message writes back as it came");
    }
    if (const auto frame = LiveWire::parseFrame(bytes)) {
        const auto again = LiveWire::parseFrame(LiveWire::frameMessage(frame->header, frame->jpeg));
        fuzz::require(again == frame, "a picture reads the same after writing");
    }
    if (const auto stamped = LiveUplinkFrame::parse(bytes)) {
        const Bytes again = stamped->message(true);
        fuzz::require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
                      "stamped audio writes back as it came");
    }
}
