/*
 * Checks a server-sent events parser at three levels: splitting one line into field and value,
 * building frames from lines, and cutting raw body chunks into lines. feedLines drives the line
 * parser directly, while readBody drives the chunk reader, which hands frames to a callback and
 * needs finish after the last piece. The random test compares the reader with referenceFrames, a
 * slow model that itself ends in the line parser, so a mistake in that parser has to be caught by
 * the tables of expected frames. UTF-8 validation is swept separately.
 */
#include "api/client/sse_parser.hpp"

#include "base/text/utf8.hpp"

#include "base/text/unicode.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tandro {
namespace {

// An event is returned by the feed of the blank line that closes it. Nothing is added here, so a
// list that lacks its closing empty string loses its last event.
std::vector<SSEFrame> feedLines(const std::vector<std::string>& lines) {
    SSEParser parser;
    std::vector<SSEFrame> frames;
    for (const auto& line : lines) {
        if (auto frame = parser.feed(line)) {
            frames.push_back(*frame);
        }
    }
    return frames;
}

std::vector<SSEFrame> readBody(const std::vector<std::string>& pieces) {
    SSELineReader reader;
    std::vector<SSEFrame> frames;
    auto dispatch = [&](SSEFrame&& frame) { frames.push_back(std::move(frame)); };
    for (const auto& piece : pieces) {
        reader.feed(piece, dispatch);
    }
    // Without this call an event that the body leaves open would be lost, as with "data: tail" and
    // no line feed.
    reader.finish(dispatch);
    return frames;
}

// An id of {} means no id at all, which is not equal to std::string(), an id that is present and
// empty.
SSEFrame frame(std::optional<std::string> id, std::string event, std::string data) {
    return SSEFrame{std::move(id), std::move(event), std::move(data)};
}

TEST(SSEParser, SplitsFieldAndValue) {
    struct Case {
        std::string line, name, value;
    };
    // The first colon splits the line and at most one space after it is dropped, so "data:  x"
    // keeps one space and "a:b:c" gives "a" and "b:c". A line without a colon is all name, and a
    // comment is a line whose name is empty.
    for (const auto& c : std::vector<Case>{{"data:x", "data", "x"},
                                           {"data: x", "data", "x"},
                                           {"data:  x", "data", " x"},
                                           {"data", "data", ""},
                                           {"data:", "data", ""},
                                           {"a:b:c", "a", "b:c"},
                                           {":comment", "", "comment"}}) {
        auto [name, value] = SSEParser::split(c.line);
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(SSEParser, FramesFromLines) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<SSEFrame> frames;
    };
    // The rows fix what absence means. An event without data gives no frame, and its id does not
    // leak into the next one: "id: 7", "", "data: x", "" yields x with no id. A missing event name
    // becomes "message", but a bare "event:" stays empty. Field names are case-sensitive, so
    // "Data: no" is ignored.
    const std::vector<Case> cases = {
        {"two data lines join with a line feed", {"data: a", "data: b", ""}, {frame({}, "message", "a\nb")}},
        {"colon with and without space",
         {"data:x", "", "data: x", ""},
         {frame({}, "message", "x"), frame({}, "message", "x")}},
        {"two spaces keep one", {"data:  x", ""}, {frame({}, "message", " x")}},
        {"bare data word", {"data", ""}, {frame({}, "message", "")}},
        {"event name, then back to message",
         {"event: delta", "data: 1", "", "data: 2", ""},
         {frame({}, "delta", "1"), frame({}, "message", "2")}},
        {"id without data is forgotten", {"id: 7", "", "data: x", ""}, {frame({}, "message", "x")}},
        {"empty id is present", {"id:", "data: x", ""}, {frame(std::string(), "message", "x")}},
        {"empty event is kept", {"event:", "data: x", ""}, {frame({}, "", "x")}},
        {"comments change nothing",
         {": hi", "data: a", ": mid", "data: b", ""},
         {frame({}, "message", "a\nb")}},
        {"retry and unknown fields ignored",
         {"retry: 10", "Data: no", "data: y", ""},
         {frame({}, "message", "y")}},
        {"later id and event win",
         {"id: 1", "id: 2", "event: a", "event: b", "data: z", ""},
         {frame("2", "b", "z")}},
        {"blank lines alone give nothing", {"", "", ""}, {}},
    };
    for (const auto& c : cases) {
        // Whole lists are compared, so a surplus frame fails the row as surely as a missing one.
        EXPECT_EQ(feedLines(c.lines), c.frames) << c.what;
    }
}

TEST(SSEParser, ResetsAfterEveryBlankLine) {
    SSEParser parser;
    parser.feed("id: 1");
    parser.feed("event: x");
    parser.feed("data: d");
    ASSERT_TRUE(parser.feed("").has_value());
    // Anything left in pending would be inherited by the next event, such as id 1 on a frame that
    // never named one.
    EXPECT_EQ(parser.pending, SSEFrame{});
    // A flag of its own is needed because data may be present yet empty: a bare "data" line yields
    // a frame, while blank lines alone do not.
    EXPECT_FALSE(parser.sawData);
}

TEST(SSELineReader, LineEndingsLfCrlfAndLoneCr) {
    const std::vector<SSEFrame> expected = {frame("1", "message", "a"), frame({}, "delta", "b")};
    EXPECT_EQ(readBody({"id: 1\ndata: a\n\nevent: delta\ndata: b\n\n"}), expected);
    EXPECT_EQ(readBody({"id: 1\r\ndata: a\r\n\r\nevent: delta\r\ndata: b\r\n\r\n"}), expected);

    // Carriage returns alone never end a line: the whole body is one line, fed at the end.
    SSELineReader reader;
    std::vector<SSEFrame> frames;
    auto dispatch = [&](SSEFrame&& f) { frames.push_back(std::move(f)); };
    reader.feed("data: a\r\rdata: b\r\r", dispatch);
    EXPECT_TRUE(frames.empty());
    reader.finish(dispatch);
    ASSERT_EQ(frames.size(), 1u);
    // The space after the first colon goes and the rest is value, so the second "data:" is plain
    // text here and all four carriage returns survive.
    EXPECT_EQ(frames[0].data, "a\r\rdata: b\r\r");
}

TEST(SSELineReader, EverySplitPointOfAMultiByteBody) {
    // é (2 bytes), € (3 bytes), 𝄞 (4 bytes), across CRLF and LF lines.
    const std::string body =
        "id: \xC3\xA9\r\nevent: caf\xC3\xA9\ndata: 1\xE2\x82\xAC\r\ndata: \xF0\x9D\x84\x9E!\n\n"
        "data: last \xC3\xA9";
    const std::vector<SSEFrame> expected = {
        frame("\xC3\xA9", "caf\xC3\xA9", "1\xE2\x82\xAC\n\xF0\x9D\x84\x9E!"),
        frame({}, "message", "last \xC3\xA9")};
    // The first cut visits each byte offset, both ends included, so it falls inside each character
    // and between \r and \n. The second cut moves in steps of 7 to keep the number of runs down.
    // Where i equals j the middle piece is empty, which must change nothing.
    for (std::size_t i = 0; i <= body.size(); ++i) {
        for (std::size_t j = i; j <= body.size(); j += 7) {
            EXPECT_EQ(readBody({body.substr(0, i), body.substr(i, j - i), body.substr(j)}), expected)
                << "split at " << i << " and " << j;
        }
    }
    // One byte per chunk is the hardest split: no multi-byte character and no \r\n pair ever
    // arrives whole.
    std::vector<std::string> bytes;
    for (char c : body) {
        bytes.emplace_back(1, c);
    }
    EXPECT_EQ(readBody(bytes), expected);
}

// The byte-order mark below is a separate literal because the compiler would read \xBF followed by
// "da" as one longer hex escape.
TEST(SSELineReader, InvalidUtf8BecomesReplacementAndBomIsKept) {
    // \xFF can't start a character and \xC3 lacks its second byte, since z follows. Each becomes
    // its own U+FFFD, written EF BF BD, and the z is kept.
    auto frames = readBody({"data: a\xFF\xC3z\n\n"});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, "a\xEF\xBF\xBD\xEF\xBF\xBDz");

    // A byte-order mark stays part of the first line, so that line's field name is not "data".
    EXPECT_TRUE(readBody({"\xEF\xBB\xBF"
                          "data: x\n\n"})
                    .empty());
}

TEST(SSELineReader, BodyEndingWithoutBlankLineStillYields) {
    EXPECT_EQ(readBody({"data: tail"}), std::vector<SSEFrame>{frame({}, "message", "tail")});
    EXPECT_EQ(readBody({"data: tail\n"}), std::vector<SSEFrame>{frame({}, "message", "tail")});
    // A carriage return at the very end stays in the line.
    EXPECT_EQ(readBody({"data: tail\r"}), std::vector<SSEFrame>{frame({}, "message", "tail\r")});
}

TEST(Utf8, LongAsciiRunsAroundOtherBytesAtEveryOffset) {
    // Forty letters leave room for long plain runs before and after the inserted bytes, so a check
    // that skips ASCII in blocks meets them at varying positions within a block.
    const std::string ascii(40, 'a');
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        auto with = [&](std::string_view bytes) {
            return text::isWellFormedUtf8(ascii.substr(0, at) + std::string(bytes) + ascii.substr(at));
        };
        EXPECT_TRUE(with("\xC3\xA9\xF0\x9D\x84\x9E")) << at;
        EXPECT_FALSE(with("\xFF")) << at;
        EXPECT_FALSE(with("\xC3")) << at;
        EXPECT_FALSE(with("\xED\xA0\x80")) << at; // a surrogate
        // Here nothing follows the bytes, so a three-byte character is cut off by the end of the
        // text instead of by a letter.
        EXPECT_FALSE(text::isWellFormedUtf8(ascii.substr(0, at) + "\xE2\x82")) << at;
    }
}

// The rules spelled out the slow way: cut at line feeds, drop one carriage return before each, repair the
// UTF-8 of each line, and hand the lines one by one to the line parser.
std::vector<SSEFrame> referenceFrames(const std::string& body) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\n\nb" this yields "a" and "", then leaves start at the b for the step after the loop.
    for (std::size_t at; (at = body.find('\n', start)) != std::string::npos; start = at + 1) {
        std::string line = body.substr(start, at - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // The rest has no line feed, so a carriage return at its end is kept, unlike in the loop
    // above.
    if (start < body.size()) {
        lines.push_back(body.substr(start));
    }
    // This blank line plays the part of finish. If the last event was already closed it does no
    // harm, because a blank line with no data before it gives no frame.
    lines.emplace_back();
    for (auto& line : lines) {
        // The trip through UTF-16 puts replacement characters where the bytes are malformed and
        // leaves good text as it was.
        line = text::toUtf8(text::toUtf16(line));
    }
    return feedLines(lines);
}

TEST(SSELineReader, AnySplitOfARandomBodyGivesTheFramesOfOneChunk) {
    // Bodies built from the pieces that matter to the rules, among them line ends of both kinds, lone
    // carriage returns, multi-byte characters and bytes that are not UTF-8 at all.
    const std::vector<std::string> tokens = {
        "data", "data:",    "data: ", "id:",      "id: ",     "event:",       "event: ",
        ":",    " ",        "x",      "yz",       "delta",    "\n",           "\n",
        "\r\n", "\r",       "\n\n",   "\r\n\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
        "\xFF", "\xE2\x82", "Data:",  "retry: 5"};
    // The fixed seed repeats the same bodies on each run with one standard library. The
    // distributions may differ between libraries, so a failure prints its input instead of relying
    // on the seed.
    std::mt19937 random(20261219);
    for (int round = 0; round < 400; ++round) {
        std::string body;
        // This counts tokens, not bytes, and 0 gives the empty body.
        const auto length = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < length; ++i) {
            body += tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(random)];
        }
        const std::vector<SSEFrame> whole = readBody({body});
        ASSERT_EQ(whole, referenceFrames(body)) << testing::PrintToString(body);
        for (int split = 0; split < 8; ++split) {
            std::vector<std::string> pieces;
            // A size of 0 adds an empty piece without moving on, which tests empty chunks. A size
            // past the end is cut short by substr, and the loop then stops.
            for (std::size_t at = 0; at < body.size();) {
                auto size = std::uniform_int_distribution<std::size_t>(0, 12)(random);
                pieces.push_back(body.substr(at, size));
                at += size;
            }
            // Frames copied rather than taken, so that the reader's reused buffers are exercised too.
            SSELineReader reader;
            std::vector<SSEFrame> frames;
            auto dispatch = [&](SSEFrame&& f) { frames.push_back(f); };
            for (const auto& piece : pieces) {
                reader.feed(piece, dispatch);
            }
            reader.finish(dispatch);
            ASSERT_EQ(frames, whole) << testing::PrintToString(pieces);
        }
    }
}

} // namespace
} // namespace tandro
