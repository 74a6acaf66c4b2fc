/*
 * Checks how a note with attachments is turned into something that can be passed on. The first
 * half feeds hand-built rows and attachments to the static functions of NoteCapture, which filter,
 * group, describe and label them. File sizes come in through a callback there, so readiness can be
 * tested without real files. The second half covers CaptureImage: plan decides from type,
 * dimensions and byte count, and prepare carries a decision out through a fake codec that records
 * what it was asked to encode.
 */
#include "device/bridges/capture_image.hpp"
#include "device/bridges/note_capture.hpp"

#include "platform/image/fake_image_codec.hpp"
#include "tests/device/messages/messages_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tandro::device {
namespace {

using platform::FakeImageCodec;

// The path is built before the name is moved into transferName; the other order would read a
// moved-from string. Without a mime type, the code under test has just the file name to judge by.
MessageAttachment file(std::string name, std::optional<std::string> mime = std::nullopt) {
    MessageAttachment a;
    a.path = "/home/ada/Library/Messages/Attachments/" + name;
    a.transferName = std::move(name);
    a.mimeType = std::move(mime);
    return a;
}

// Seconds become whole milliseconds, so 2.5 would be stored as 2500 ms and anything finer is cut
// off.
MessageRow row(std::int64_t id, double seconds, bool attachments) {
    MessageRow r;
    r.rowID = id;
    r.date = WallTime(std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000)));
    r.hasAttachments = attachments;
    return r;
}

// Reduces grouped rows to their ids, keeping group and row order, so that an expectation can be
// written as {{1, 2}, {3}}.
std::vector<std::vector<std::int64_t>> ids(const std::vector<std::vector<MessageRow>>& groups) {
    std::vector<std::vector<std::int64_t>> out;
    for (const auto& g : groups) {
        out.emplace_back();
        for (const auto& r : g)
            out.back().push_back(r.rowID);
    }
    return out;
}

// Each of the first four attachments has exactly one reason to be dropped: hidden, a sticker, a
// plugin payload by its file extension, or no path. A rule that stopped working would therefore
// let one extra item through and fail the comparison.
TEST(NoteCapture, WhatMayBePassedOn) {
    auto hidden = file("a.jpg");
    hidden.hidden = true;
    auto sticker = file("b.png");
    sticker.isSticker = true;
    auto payload = file("c.pluginPayloadAttachment");
    auto pathless = file("d.jpg");
    pathless.path.reset();
    const auto kept = file("e.jpg");
    EXPECT_EQ(NoteCapture::sendable({hidden, sticker, payload, pathless, kept}),
              std::vector<MessageAttachment>{kept});
}

TEST(NoteCapture, ReadyOnceTheFileIsWhole) {
    // Reports 500 bytes for whatever path it is asked about, half of the 1000 set below.
    const NoteCapture::FileSize halfway = [](const std::string&) { return std::optional<std::int64_t>(500); };
    auto a = file("a.jpg");
    a.totalBytes = 1000;
    // State 5 is enough by itself: the attachment counts as ready although the size callback still
    // reports 500 of 1000 bytes.
    a.transferState = 5;
    EXPECT_TRUE(NoteCapture::isReady(a, halfway)) << "transfer finished";
    a.transferState = 3;
    EXPECT_FALSE(NoteCapture::isReady(a, halfway));
    // With no expected total there is nothing to compare the size with, so neither 5000 bytes nor
    // 0 bytes on disk makes an unfinished transfer ready.
    a.totalBytes = 0;
    EXPECT_FALSE(
        NoteCapture::isReady(a, [](const std::string&) { return std::optional<std::int64_t>(5000); }));
    EXPECT_FALSE(NoteCapture::isReady(a, [](const std::string&) { return std::optional<std::int64_t>(0); }));
    test::TempFolder folder;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. That is why the next line can already see all 5 bytes.
    std::ofstream(folder.path / "f") << "12345";
    EXPECT_EQ(NoteCapture::fileSize((folder.path / "f").string()), 5);
    EXPECT_EQ(NoteCapture::fileSize(folder.path.string()), std::nullopt) << "a folder";
    EXPECT_EQ(NoteCapture::fileSize("~/f"), std::nullopt) << "no tilde expansion";
}

TEST(NoteCapture, GroupsOfOneNote) {
    using G = std::vector<std::vector<std::int64_t>>;
    // Rows 5 s apart stay separate when neither has an attachment. In the next two cases one of
    // the pair has one, and it does not matter whether it comes first or second.
    EXPECT_EQ(ids(NoteCapture::groups({row(1, 0, false), row(2, 5, false)}, 20)), (G{{1}, {2}}));
    EXPECT_EQ(ids(NoteCapture::groups({row(1, 0, true), row(2, 5, false)}, 20)), (G{{1, 2}}));
    EXPECT_EQ(ids(NoteCapture::groups({row(1, 0, false), row(2, 5, true)}, 20)), (G{{1, 2}}));
    // A gap of 21 s is over the window of 20 s, so even an attachment does not join the rows.
    EXPECT_EQ(ids(NoteCapture::groups({row(1, 0, true), row(2, 21, false)}, 20)), (G{{1}, {2}}));
    // The second row is 5 s older than the first, a gap of -5 s. It still counts as inside the
    // window, and the rows keep the order they were given in.
    EXPECT_EQ(ids(NoteCapture::groups({row(1, 10, true), row(2, 5, true)}, 20)), (G{{1, 2}}))
        << "negative gap";
    std::vector<MessageRow> photos;
    // The rows are one second apart and span 10 s in total, so the 20 s window cannot be what
    // splits them. The split into 10 and 1 comes from a cap on the group size.
    for (int i = 0; i < 11; ++i)
        photos.push_back(row(i, i, true));
    const auto grouped = NoteCapture::groups(photos, 20);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].size(), 10u);
}

TEST(NoteCapture, TheTextOfANote) {
    // Texts are trimmed and blank ones dropped, so no separators are left behind for them. The
    // last argument is the number of attachments that could not be passed on.
    EXPECT_EQ(NoteCapture::text({" Milk ", "", " \n"}, {}, 0), "Note to self: Milk");
    EXPECT_EQ(NoteCapture::text({"  "}, {}, 0), "Note to self (an attachment)");
    // The .png name decides here, although the mime type says JPEG; the same mime type with a .jpg
    // name gives "photo".
    EXPECT_EQ(NoteCapture::text({}, {file("x.png", "image/jpeg")}, 0), "Note to self (screenshot)");
    EXPECT_EQ(NoteCapture::text({}, {file("x.jpg", "image/jpeg")}, 0), "Note to self (photo)");
    // The second file has no mime type and is counted as an image by its name. One PDF among the
    // images, as in the next case, changes the wording to "attachments".
    EXPECT_EQ(NoteCapture::text({}, {file("x.jpg", "image/jpeg"), file("y.png")}, 0),
              "Note to self (2 images)");
    EXPECT_EQ(NoteCapture::text({}, {file("a.png"), file("b.png"), file("c.pdf")}, 0),
              "Note to self (3 attachments)");
    // The line about failed attachments is added after a line break and follows the count: "1
    // attachment" here, "2 attachments" below.
    EXPECT_EQ(
        NoteCapture::text({}, {file("Receipt.pdf")}, 1),
        "Note to self (file: Receipt.pdf)\n[1 attachment on this note couldn't be passed on from the Mac.]");
    EXPECT_EQ(NoteCapture::text({"x"}, {}, 2),
              "Note to self: x\n[2 attachments on this note couldn't be passed on from the Mac.]");
}

TEST(NoteCapture, HintsAndFields) {
    EXPECT_EQ(NoteCapture::shotHint(file("s.png"), 1600, 1200), "screenshot");
    // For a JPEG the dimensions matter: 1600 by 1200 is called a photo, while 1000 by 1000 gets no
    // hint. A PNG of the same 1600 by 1200 is a screenshot.
    EXPECT_EQ(NoteCapture::shotHint(file("p.jpg"), 1600, 1200), "photo");
    EXPECT_EQ(NoteCapture::shotHint(file("p.jpg"), 1000, 1000), std::nullopt);
    // The extension is matched whatever its case, and unknown dimensions do not rule a HEIC file
    // out as a photo.
    EXPECT_EQ(NoteCapture::shotHint(file("p.HEIC"), std::nullopt, std::nullopt), "photo");
    EXPECT_EQ(NoteCapture::shotHint(file("doc.pdf"), 1600, 1200), std::nullopt);

    // The time ends in 123,999 microseconds. The expected takenAt ends in 123, so the value is cut
    // to milliseconds, not rounded up to 124.
    const WallTime sent(std::chrono::microseconds(1'700'000'000'123'999));
    // 409,600 bytes is the largest thumbnail that is kept. With one byte more, further down, the
    // field is left out and the other fields are still produced.
    const std::vector<std::uint8_t> thumb(409'600, 1);
    auto fields =
        NoteCapture::shotFields("screenshot", "ab12", "  Total 12.00 \n", sent, std::nullopt, thumb);
    EXPECT_EQ(fields.at("takenAt"), "1700000000123");
    EXPECT_EQ(fields.at("shot"), "screenshot");
    EXPECT_EQ(fields.at("shotText"), "Total 12.00");
    EXPECT_EQ(fields.at("dhash"), "ab12");
    EXPECT_EQ(fields.count("shotThumb"), 1u);
    fields = NoteCapture::shotFields("screenshot", std::nullopt, std::nullopt, sent, std::nullopt,
                                     std::vector<std::uint8_t>(409'601, 1));
    EXPECT_EQ(fields.count("shotThumb"), 0u);
    // A sensitive label suppresses everything taken from the picture: hash, text and thumbnail are
    // all passed in, yet just the time, the kind and the label come out. The whole map is compared
    // so that an extra field would fail the test.
    fields = NoteCapture::shotFields("photo", "ab", "text", sent, "nudity", thumb);
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"takenAt", "1700000000123"}, {"shot", "photo"}, {"sensitive", "nudity"}}));
}

TEST(CaptureImage, PlanPassesWebPicturesThatFit) {
    using P = CaptureImage::Plan;
    EXPECT_EQ(CaptureImage::plan("public.png", 1800, 1200, 3'000'000), P{P::AsIs{}});
    // The long side of 2400 is brought down to 2000.
    EXPECT_EQ(CaptureImage::plan("public.png", 2400, 1600, 3'000'000), P{P::Jpeg{2000}});
    // HEIC is converted even at 100 bytes, and at its own long side of 800, so small pictures are
    // not enlarged.
    EXPECT_EQ(CaptureImage::plan("public.heic", 800, 600, 100), P{P::Jpeg{800}});
    // The dimensions would fit, but 4,500,001 bytes is too large. The picture is therefore encoded
    // again at its own 1500.
    EXPECT_EQ(CaptureImage::plan("org.webmproject.webp", 1500, 1000, 4'500'001), P{P::Jpeg{1500}});
    // With no type and no dimensions the target is still 1, so the encoder is not asked for a size
    // of zero.
    EXPECT_EQ(CaptureImage::plan(std::nullopt, 0, 0, 0), P{P::Jpeg{1}});
}

struct CaptureLadder : ::testing::Test {
    test::TempFolder folder;
    FakeImageCodec codec;
    // Writes to the same "source" file each time, so a second call in one test replaces the first
    // picture.
    std::filesystem::path picture(int w, int h, const std::string& mime) {
        const auto bytes = FakeImageCodec::picture(w, h, mime);
        const auto path = folder.path / "source";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::vector<FakeImageCodec::Asked> asked() { return codec.asked(); }
};

TEST_F(CaptureLadder, EachStepOnlyWhenTheOneBeforeIsTooLarge) {
    using A = FakeImageCodec::Asked;
    // An empty result means that no copy was made and the original can be used as it is.
    EXPECT_EQ(CaptureImage::prepare(codec, picture(1500, 1000, "image/webp"), "w.webp", folder.path),
              std::nullopt)
        << "a fitting WebP passes unchanged";
    // Makes every encoded JPEG 6,000,000 bytes whatever the size and quality, so no step can
    // succeed early and the whole ladder is walked.
    codec.jpegBytes = [](int, double) { return 6'000'000; };
    const auto copy =
        CaptureImage::prepare(codec, picture(4000, 3000, "image/heic"), "IMG_1.HEIC", folder.path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filename(), "IMG_1.jpg");
    // First the quality drops at the same size, then the size goes down too. The list holds four
    // entries, so the WebP picture above caused no encoding at all.
    EXPECT_EQ(asked(), (std::vector<A>{{2000, 0.85}, {2000, 0.7}, {1500, 0.7}, {1000, 0.6}}));
    EXPECT_EQ(std::filesystem::file_size(*copy), 6'000'000u) << "the last step whatever its size";
}

TEST_F(CaptureLadder, SmallPicturesTakeTheFirstStepWhateverItsSize) {
    codec.jpegBytes = [](int, double) { return 6'000'000; };
    ASSERT_TRUE(CaptureImage::prepare(codec, picture(900, 600, "image/heic"), "", folder.path));
    // With a long side of 900 there is one attempt, and its 6,000,000 bytes are accepted. The
    // empty source name makes the copy "Image.jpg".
    EXPECT_EQ(codec.asked().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "Image.jpg"));
}

TEST_F(CaptureLadder, AFailedStepMakesNoCopy) {
    // The "gone" folder was not created, so the encoded copy has nowhere to go. The result is the
    // same empty value as for a picture that needs no copy, so the return value alone does not
    // tell the two apart.
    EXPECT_EQ(CaptureImage::prepare(codec, picture(900, 600, "image/heic"), "x", folder.path / "gone"),
              std::nullopt)
        << "the folder cannot be written";
    const auto bytes = std::string("nothing");
    std::ofstream(folder.path / "junk") << bytes;
    EXPECT_EQ(CaptureImage::prepare(codec, folder.path / "junk", "junk", folder.path), std::nullopt);
}

} // namespace
} // namespace tandro::device
