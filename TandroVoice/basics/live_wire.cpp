/*
 * Builds and reads the binary messages of the live line and converts audio between floats and
 * 16-bit samples. A message starts with a tag byte; the builders append fields in a fixed order
 * and the parsers check the tag and sizes before touching the rest, returning none when something
 * does not fit. Picture headers travel as JSON inside the binary message. Builders and parsers
 * share the byte offsets, so a layout change has to be made on both sides.
 */
#include "TandroVoice/basics/live_wire.hpp"

#include "base/json/writer.hpp"
#include "base/text/utf8.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tandro::voice {
namespace {

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Does no bounds check; the caller must make sure that `at + 3` lies inside `in`. The bytes are
// widened before shifting so that the top one cannot run into the sign bit of an int.
std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

template <class E, std::size_t N>
std::optional<E> fromRaw(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view text) {
    for (const auto& [value, raw] : table) {
        if (raw == text) {
            return value;
        }
    }
    return std::nullopt;
}

constexpr std::array<std::pair<LiveFrameSource, std::string_view>, 2> sources{
    {{LiveFrameSource::camera, "camera"}, {LiveFrameSource::screen, "screen"}}};
constexpr std::array<std::pair<LiveFrameReason, std::string_view>, 3> reasons{
    {{LiveFrameReason::change, "change"},
     {LiveFrameReason::request, "request"},
     {LiveFrameReason::start, "start"}}};

// Takes whole numbers that fit a signed 64-bit value. The parser holds 640.0 as a double, so it
// gives none even though its value is whole.
std::optional<std::int64_t> integer(const boost::json::value& v) {
    if (v.is_int64()) {
        return v.get_int64();
    }
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(v.get_uint64());
    }
    return std::nullopt;
}

} // namespace

std::string_view rawValue(LiveFrameSource source) {
    return source == LiveFrameSource::camera ? "camera" : "screen";
}

std::string_view rawValue(LiveFrameReason reason) {
    for (const auto& [value, raw] : reasons) {
        if (value == reason) {
            return raw;
        }
    }
    return "change";
}

std::string LiveFrameHeader::json() const {
    json::Writer w;
    w.beginObject();
    w.key("source");
    w.string(rawValue(source));
    w.key("reason");
    w.string(rawValue(reason));
    w.key("at");
    w.number(at);
    // The local writer hides the member of the same name, hence `this->`.
    if (this->w) {
        w.key("w");
        w.integer(*this->w);
    }
    if (h) {
        w.key("h");
        w.integer(*h);
    }
    if (app) {
        w.key("app");
        w.string(*app);
    }
    if (title) {
        w.key("title");
        w.string(*title);
    }
    w.endObject();
    return w.take();
}

// Source, reason and `at` are required and must have the right type; a source or reason outside
// the tables refuses the whole header. Keys it does not know are ignored.
std::optional<LiveFrameHeader> LiveFrameHeader::parse(std::string_view text) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(text, ec);
    if (ec || !v.is_object()) {
        return std::nullopt;
    }
    const auto& o = v.get_object();
    LiveFrameHeader header;
    const auto* source = o.if_contains("source");
    const auto* reason = o.if_contains("reason");
    const auto* at = o.if_contains("at");
    if (!source || !source->is_string() || !reason || !reason->is_string() || !at || !at->is_number()) {
        return std::nullopt;
    }
    const auto s = fromRaw(sources, std::string_view(source->get_string()));
    const auto r = fromRaw(reasons, std::string_view(reason->get_string()));
    if (!s || !r) {
        return std::nullopt;
    }
    header.source = *s;
    header.reason = *r;
    header.at = at->to_number<double>();
    // The pairs hold pointers into `header`, so a match is stored straight in its field. A missing
    // key and an explicit null both leave the field empty, while a wrong type fails the parse.
    for (auto [key, field] : {std::pair{"w", &header.w}, std::pair{"h", &header.h}}) {
        if (const auto* x = o.if_contains(key); x && !x->is_null()) {
            const auto n = integer(*x);
            if (!n) {
                return std::nullopt;
            }
            *field = *n;
        }
    }
    for (auto [key, field] : {std::pair{"app", &header.app}, std::pair{"title", &header.title}}) {
        if (const auto* x = o.if_contains(key); x && !x->is_null()) {
            if (!x->is_string()) {
                return std::nullopt;
            }
            *field = std::string(x->get_string());
        }
    }
    return header;
}

// The stamped layout is tag at 0, `seq` at 1, `captureSample` at 5, flags at 9 and audio from 10,
// which is where `parse` reads them. The plain form carries the audio alone, without position or
// flags.
Bytes LiveUplinkFrame::message(bool stamped) const {
    if (!stamped) {
        return LiveWire::audioMessage(pcm);
    }
    Bytes out;
    out.reserve(pcm.size() + 10);
    out.push_back(LiveWire::tagStampedAudio);
    putU32(out, seq);
    putU32(out, captureSample);
    out.push_back(flags);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// Keeps the sequence number and capture position, so the gap still has its place in the stream.
// Other flags survive too: playing and speech (3) become 11.
LiveUplinkFrame LiveUplinkFrame::dropMarker() const {
    LiveUplinkFrame marker = *this;
    marker.flags |= dropped;
    marker.pcm.clear();
    return marker;
}

std::optional<LiveUplinkFrame> LiveUplinkFrame::parse(std::span<const std::uint8_t> m) {
    // Exactly 10 bytes is valid and yields empty audio, which is the size of a stamped drop
    // marker.
    if (m.size() < 10 || m[0] != LiveWire::tagStampedAudio) {
        return std::nullopt;
    }
    LiveUplinkFrame frame;
    frame.seq = getU32(m, 1);
    frame.captureSample = getU32(m, 5);
    frame.flags = m[9];
    frame.pcm.assign(m.begin() + 10, m.end());
    frame.at = rt::Instant::min();
    return frame;
}

namespace LiveWire {

Bytes audioMessage(std::span<const std::uint8_t> pcm) {
    Bytes out;
    out.reserve(pcm.size() + 1);
    out.push_back(tagAudio);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

Bytes frameMessage(const LiveFrameHeader& header, std::span<const std::uint8_t> jpeg) {
    std::string text;
    try {
        text = header.json();
    } catch (const std::exception&) {
        // A header that cannot be encoded still lets the picture go out, but `parseFrame` gives
        // none for such a message because the required keys are absent.
        text = "{}";
    }
    Bytes out;
    out.reserve(text.size() + 5 + jpeg.size());
    out.push_back(tagFrame);
    // The length counts header bytes, so a reader can find where the picture begins: after a
    // 60-byte header it starts at offset 65.
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return out;
}

std::optional<Frame> parseFrame(std::span<const std::uint8_t> m) {
    if (m.size() < 5 || m[0] != tagFrame) {
        return std::nullopt;
    }
    const std::uint32_t length = getU32(m, 1);
    // The length comes from the message itself, so it is held against the limit and the bytes
    // present before the header is viewed.
    if (length > frameHeaderMaxBytes || m.size() < 5 + static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    auto header =
        LiveFrameHeader::parse(std::string_view(reinterpret_cast<const char*>(m.data() + 5), length));
    if (!header) {
        return std::nullopt;
    }
    return Frame{std::move(*header), Bytes(m.begin() + 5 + length, m.end())};
}

Bytes voiceMessage(std::string_view mark, std::span<const std::uint8_t> pcm) {
    // A mark cut inside a character would make the whole message unreadable on our own side, so the cut
    // falls back to the last character boundary.
    std::size_t length = std::min(mark.size(), markMaxBytes);
    if (length < mark.size()) {
        // `mark[length]` is the first byte left out; if it is a continuation byte, the cut is
        // inside a character. For a long mark of two-byte characters, byte 255 is the second half
        // of one, so 254 bytes are kept.
        while (length > 0 && (static_cast<std::uint8_t>(mark[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    Bytes out;
    out.reserve(2 + length + pcm.size());
    out.push_back(tagVoice);
    // Fits one byte because the length was capped at 255 above.
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), mark.begin(), mark.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

std::optional<Voice> parseVoice(std::span<const std::uint8_t> m) {
    if (m.size() < 2 || m[0] != tagVoice) {
        return std::nullopt;
    }
    const std::size_t length = m[1];
    if (m.size() < 2 + length) {
        return std::nullopt;
    }
    const auto mark = m.subspan(2, length);
    // An ill-formed mark rejects the message with its audio; an empty mark is accepted.
    if (!text::isWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(mark.data()), mark.size()))) {
        return std::nullopt;
    }
    return Voice{std::string(mark.begin(), mark.end()), Bytes(m.begin() + 2 + length, m.end())};
}

Bytes pcm16(std::span<const float> samples) {
    Bytes out(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = std::round(samples[i] * 32767.0f);
        std::int16_t s;
        // Written as a negation so that NaN, which fails the comparison, also lands here instead
        // of reaching the integer cast. Clamping must come before the cast, since converting an
        // out-of-range float is undefined.
        if (!(v < 32767.0f)) {
            s = 32767;
        } else {
            s = static_cast<std::int16_t>(std::max(v, -32768.0f));
        }
        const auto u = static_cast<std::uint16_t>(s);
        out[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    return out;
}

// Divides by 32768 where `pcm16` multiplies by 32767, so -32768 maps to exactly -1.0 and a
// full-scale 1.0 comes back as about 0.99997.
std::vector<float> floats(std::span<const std::uint8_t> pcm) {
    std::vector<float> out(pcm.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[2 * i]) |
                                                 static_cast<std::uint16_t>(pcm[2 * i + 1]) << 8);
        out[i] = static_cast<float>(s) * (1.0f / 32768.0f);
    }
    return out;
}

float rms(std::span<const float> samples) {
    // Without this an empty span would divide zero by zero and yield NaN.
    if (samples.empty()) {
        return 0;
    }
    float sum = 0;
    for (float x : samples) {
        sum += x * x;
    }
    return std::sqrt(sum / static_cast<float>(samples.size()));
}

} // namespace LiveWire
} // namespace tandro::voice
