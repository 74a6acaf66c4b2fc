// The live line's binary messages: the service's voice messages (read for every binary message the line
// brings), pictures and stamped microphone audio. The first byte picks the reader; whatever it accepts
// writes back to the same message, or (pictures, whose header is JSON) to one that reads the same again.
#include "TandroVoice/basics/live_wire.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;
using namespace tandro::voice;

TANDRO_FUZZ_TARGET(live_wire) {
    fuzz::Input in(input);
    const auto which = in.take<std::uint8_t>();
    const std::string_view rest = in.rest();
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(rest.data()),
                                                rest.size());
    switch (which % 3) {
    case 0:
        if (const auto voice = LiveWire::parseVoice(message)) {
            fuzz::require(LiveWire::voiceMessage(voice->mark, voice->pcm) ==
                              Bytes(message.begin(), message.end()),
                          "a voice message writes back to itself");
        }
        break;
    case 1:
        if (const auto frame = LiveWire::parseFrame(message)) {
            const Bytes again = LiveWire::frameMessage(frame->header, frame->jpeg);
            const std::uint32_t length = again[1] | again[2] << 8 | again[3] << 16 | again[4] << 24;
            if (length <= LiveWire::frameHeaderMaxBytes) {
                fuzz::require(LiveWire::parseFrame(again) == frame, "a picture message reads the same again");
            }
        }
        break;
    default:
        if (const auto frame = LiveUplinkFrame::parse(message)) {
            fuzz::require(frame->message(true) == Bytes(message.begin(), message.end()),
                          "a stamped audio message writes back to itself");
            fuzz::require(LiveUplinkFrame::parse(frame->dropMarker().message(true))->pcm.empty(),
                          "a drop marker carries no audio");
        }
        break;
    }
    // The sample conversions take any bytes.
    const std::vector<float> samples = LiveWire::floats(message);
    fuzz::require(LiveWire::pcm16(samples).size() == message.size() / 2 * 2, "two bytes a sample");
}
