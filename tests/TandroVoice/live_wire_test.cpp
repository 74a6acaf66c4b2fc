/*
 * Pins the bytes of the live connection's messages against literals and then reads them back. The
 * first byte is a tag: 0x01 plain audio, 0x02 a picture with a JSON header, 0x03 stamped audio,
 * 0x11 voice audio with a mark. The readers give an empty optional for input they refuse. The last
 * tests cover float and 16-bit samples.
 */
#include "TandroVoice/basics/live_wire.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandro::voice {
namespace {

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Plain audio adds one tag byte, 1 + 3200, and stamped audio a 10-byte header. A drop marker is a
// stamped message without audio that keeps the sequence number and adds its flag to those already
// set.
TEST(LiveWire, BlockSizes) {
    const Bytes pcm(3200, 0x11);
    EXPECT_EQ(LiveWire::audioMessage(pcm).size(), 3201u);
    EXPECT_EQ(LiveWire::audioMessage(pcm)[0], 0x01);
    LiveUplinkFrame frame{7, 7 * 1600, LiveUplinkFrame::playing, pcm, {}};
    EXPECT_EQ(frame.message(true).size(), 3210u);
    EXPECT_EQ(frame.message(false), LiveWire::audioMessage(pcm));
    const Bytes marker = frame.dropMarker().message(true);
    ASSERT_EQ(marker.size(), 10u);
    const auto back = LiveUplinkFrame::parse(marker);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->pcm.empty());
    EXPECT_EQ(back->flags, LiveUplinkFrame::playing | LiveUplinkFrame::dropped);
    EXPECT_EQ(back->seq, 7u);
}

// Numbers are little-endian: 258 is 0x0102, written 02 01 00 00, and 412800 is 0x64C80, written 80
// 4C 06 00. The flags follow at offset 9.
TEST(LiveWire, StampedLayout) {
    LiveUplinkFrame frame{258, 412800, LiveUplinkFrame::speech, bytes({0xAA, 0xBB}), {}};
    const Bytes m = frame.message(true);
    EXPECT_EQ(m, bytes({0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x4C, 0x06, 0x00, 0x02, 0xAA, 0xBB}));
    const auto back = LiveUplinkFrame::parse(m);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, 258u);
    EXPECT_EQ(back->captureSample, 412800u);
    EXPECT_EQ(back->pcm, bytes({0xAA, 0xBB}));
    // The time isn't on the wire, so a parsed frame gets the lowest Instant.
    EXPECT_EQ(back->at, rt::Instant::min());
}

TEST(LiveWire, StampedRejects) {
    EXPECT_FALSE(LiveUplinkFrame::parse(Bytes(9, 0x03)));
    Bytes ten(10, 0);
    // Long enough now, so the tag alone causes the refusal.
    ten[0] = 0x01;
    EXPECT_FALSE(LiveUplinkFrame::parse(ten));
    EXPECT_FALSE(LiveUplinkFrame::parse({}));
}

TEST(LiveWire, FrameHeaderKeys) {
    LiveFrameHeader h{LiveFrameSource::screen,
                      LiveFrameReason::request,
                      1.5,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt};
    EXPECT_EQ(h.json(), R"({"source":"screen","reason":"request","at":1.5})");
    h.w = 640;
    h.h = 480;
    h.app = "Mail";
    h.title = "Inbox";
    const Bytes m = LiveWire::frameMessage(h, bytes({0xFF, 0xD8}));
    const auto back = LiveWire::parseFrame(m);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header, h);
    EXPECT_EQ(back->jpeg, bytes({0xFF, 0xD8}));
}

// Unknown keys are skipped, but an unknown source or reason refuses the whole header. So does an
// optional field of the wrong type, such as a fractional width, though it may be left out.
TEST(LiveWire, FrameHeaderRejects) {
    struct Case {
        const char* json;
        bool reads;
    };
    const Case cases[] = {
        {R"({"source":"camera","reason":"start","at":0})", true},
        {R"({"source":"camera","reason":"start","at":0,"extra":[1]})", true},
        {R"({"source":"window","reason":"start","at":0})", false},
        {R"({"source":"camera","reason":"later","at":0})", false},
        {R"({"source":"camera","reason":"start"})", false},
        {R"({"source":"camera","reason":"start","at":"0"})", false},
        {R"({"source":"camera","reason":"start","at":0,"w":"wide"})", false},
        {R"({"source":"camera","reason":"start","at":0,"w":1.5})", false},
        {R"({"source":"camera","reason":"start","at":0,"app":3})", false},
        {R"([1])", false},
        {R"({)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LiveFrameHeader::parse(c.json).has_value(), c.reads) << c.json;
    }
}

// Pads the JSON with trailing spaces, which JSON allows, to reach the asked length. The length
// must be at least 43, the size of the JSON, or the subtraction wraps, and at most 65535, as the
// two high length bytes stay zero.
Bytes frameWithHeaderLength(std::uint32_t length) {
    std::string json = R"({"source":"camera","reason":"start","at":0})";
    json.append(length - json.size(), ' ');
    Bytes m;
    m.reserve(5 + json.size());
    for (std::uint8_t b : {std::uint8_t{0x02}, static_cast<std::uint8_t>(length & 0xFF),
                           static_cast<std::uint8_t>(length >> 8), std::uint8_t{0}, std::uint8_t{0}}) {
        m.push_back(b);
    }
    for (char c : json) {
        m.push_back(static_cast<std::uint8_t>(c));
    }
    return m;
}

TEST(LiveWire, FrameHeaderLengthLimit) {
    EXPECT_TRUE(LiveWire::parseFrame(frameWithHeaderLength(4096)));
    EXPECT_FALSE(LiveWire::parseFrame(frameWithHeaderLength(4097)));
    // Ends right after the header: an empty picture.
    const auto back = LiveWire::parseFrame(frameWithHeaderLength(60));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->jpeg.empty());
    // One padding space is gone: 60 header bytes are announced and 59 are there.
    Bytes shortOne = frameWithHeaderLength(60);
    shortOne.pop_back();
    EXPECT_FALSE(LiveWire::parseFrame(shortOne));
    EXPECT_FALSE(LiveWire::parseFrame(bytes({0x02, 0, 0, 0})));
}

// JSON can't hold infinity, so {} stands in for the header. The message keeps its layout, but the
// reader refuses it for its missing keys.
TEST(LiveWire, UnencodableHeaderIsSentAsEmptyObject) {
    LiveFrameHeader h;
    h.at = std::numeric_limits<double>::infinity();
    const Bytes m = LiveWire::frameMessage(h, {});
    EXPECT_EQ(m, bytes({0x02, 0x02, 0, 0, 0, '{', '}'}));
    EXPECT_FALSE(LiveWire::parseFrame(m));
}

// The length byte counts the mark's bytes, not characters, so "é" needs 2. The audio is whatever
// follows.
TEST(LiveWire, VoiceMessages) {
    struct Case {
        Bytes message;
        std::optional<LiveWire::Voice> voice;
    };
    const Case cases[] = {
        {bytes({0x11, 0x00}), LiveWire::Voice{"", {}}},
        {bytes({0x11}), std::nullopt},
        {bytes({0x11, 0x05, 1, 2, 3, 4}), std::nullopt},
        {bytes({0x11, 0x02, 'a', 'b', 0x10, 0x20, 0x30}), LiveWire::Voice{"ab", bytes({0x10, 0x20, 0x30})}},
        {bytes({0x11, 0x01, 0xFF}), std::nullopt}, // not UTF-8
        {bytes({0x11, 0x02, 0xC3, 0xA9}), LiveWire::Voice{"é", {}}},
        {bytes({0x11, 0x01, 0xC3}), std::nullopt}, // a cut sequence
        {bytes({0x12, 0x00}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LiveWire::parseVoice(c.message), c.voice);
    }
    EXPECT_EQ(LiveWire::voiceMessage("m1", bytes({9})), bytes({0x11, 0x02, 'm', '1', 9}));
}

// A one-byte length caps the mark at 255, so the first message is 1 + 1 + 255 bytes.
TEST(LiveWire, LongMarksAreCutAtACharacterBoundary) {
    const std::string ascii(300, 'x');
    const Bytes m = LiveWire::voiceMessage(ascii, {});
    EXPECT_EQ(m[1], 255);
    EXPECT_EQ(m.size(), 257u);
    // 254 ASCII bytes and then "é" (two bytes) would cut "é" in two at 255: the cut falls before it, so our
    // own reader still takes the message.
    const std::string mixed = std::string(254, 'x') + "é" + "tail";
    const Bytes cut = LiveWire::voiceMessage(mixed, bytes({1, 2}));
    EXPECT_EQ(cut[1], 254);
    const auto back = LiveWire::parseVoice(cut);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mark, std::string(254, 'x'));
    EXPECT_EQ(back->pcm, bytes({1, 2}));
}

// Samples are scaled by 32767 and rounded before they are held to the 16-bit range. So -1.0 gives
// -32767 and -2.0 gives -32768, while 0.5 gives 16383.5, rounded to 16384. NaN comes out as the
// top value.
TEST(LiveWire, Pcm16FromFloats) {
    struct Case {
        float sample;
        Bytes pcm;
    };
    const Case cases[] = {
        {1.0f, bytes({0xFF, 0x7F})},  {-1.0f, bytes({0x01, 0x80})}, {2.0f, bytes({0xFF, 0x7F})},
        {-2.0f, bytes({0x00, 0x80})}, {0.5f, bytes({0x00, 0x40})},  {std::nanf(""), bytes({0xFF, 0x7F})},
        {0.0f, bytes({0x00, 0x00})},
    };
    for (const auto& c : cases) {
        const float s[] = {c.sample};
        EXPECT_EQ(LiveWire::pcm16(s), c.pcm) << c.sample;
    }
    EXPECT_TRUE(LiveWire::pcm16({}).empty());
}

// The way back divides by 32768, so 1.0 returns as 32767 / 32768 and doesn't survive the round
// trip exactly. An odd last byte is ignored.
TEST(LiveWire, FloatsFromPcm16) {
    EXPECT_EQ(LiveWire::floats(bytes({0x00, 0x80, 0x7F})), std::vector<float>{-1.0f});
    EXPECT_TRUE(LiveWire::floats(bytes({0x01})).empty());
    EXPECT_EQ(LiveWire::floats(bytes({0xFF, 0x7F})), std::vector<float>{0.999969482421875f});
    const float one[] = {1.0f};
    EXPECT_EQ(LiveWire::floats(LiveWire::pcm16(one)), std::vector<float>{0.999969482421875f});
}

// The mean square is (9 + 16) / 2 = 12.5. Empty input gives 0 instead of dividing by zero.
TEST(LiveWire, Rms) {
    EXPECT_EQ(LiveWire::rms({}), 0.0f);
    const float s[] = {3, 4};
    EXPECT_FLOAT_EQ(LiveWire::rms(s), std::sqrt(12.5f));
}

} // namespace
} // namespace tandro::voice
