#include "api/client/sse_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandro {
namespace {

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
    reader.finish(dispatch);
    return frames;
}

SSEFrame frame(std::optional<std::string> id, std::string event, std::string data) {
    return SSEFrame{std::move(id), std::move(event), std::move(data)};
}

TEST(SSEParser, SplitsFieldAndValue) {
    struct Case {
        std::string line, name, value;
    };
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
        EXPECT_EQ(feedLines(c.lines), c.frames) << c.what;
    }
}

TEST(SSEParser, ResetsAfterEveryBlankLine) {
    SSEParser parser;
    parser.feed("id: 1");
    parser.feed("event: x");
    parser.feed("data: d");
    ASSERT_TRUE(parser.feed("").has_value());
    EXPECT_EQ(parser.pending, SSEFrame{});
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
    for (std::size_t i = 0; i <= body.size(); ++i) {
        for (std::size_t j = i; j <= body.size(); j += 7) {
            EXPECT_EQ(readBody({body.substr(0, i), body.substr(i, j - i), body.substr(j)}), expected)
                << "split at " << i << " and " << j;
        }
    }
    std::vector<std::string> bytes;
    for (char c : body) {
        bytes.emplace_back(1, c);
    }
    EXPECT_EQ(readBody(bytes), expected);
}

TEST(SSELineReader, InvalidUtf8BecomesReplacementAndBomIsKept) {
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

} // namespace
} // namespace tandro
