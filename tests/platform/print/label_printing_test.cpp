/*
 * Tests joining PDFs and pictures into one PDF, and printing the result as a single CUPS job. The
 * joining tests call joinLabels directly and read its output back through pageSizes. The printing
 * tests run the real Linux LabelPrinting inside a World, with callbacks in place of the panel and
 * of CUPS that record what each was given.
 */
#include "base/async/test_world.hpp"
#include "platform/print/qt/label_joiner.hpp"
#include "platform/print/qt/linux_label_printing.hpp"
#include "tests/platform/print/pdf_pages.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::platform;
using tandro::platform::test::pageSizes;

namespace {

// QGuiApplication keeps references to argc and argv for its whole life, so both are static. It is
// made on first use, since a process may have only one, and is never deleted.
QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "tests_platform_print";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(TANDRO_SOURCE_DIR) / "tests" / "platform" / "print" / "fixtures" /
                         name,
                     std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LabelJoining : ::testing::Test {
    void SetUp() override { application(); }
};

TEST_F(LabelJoining, APdfsPagesComeFirstThenAPictureAsOnePageOfItsSize) {
    const auto joined = joinLabels({fixture("two_pages.pdf"), fixture("label.png")});
    // Two PDF pages and one picture. A point is 1/72 inch, so 120 x 72 / 96 = 90 and 180 x 72 / 96
    // = 135.
    EXPECT_EQ(joined.pages, 3);
    // The picture: 120 x 180 pixels at 96 dpi, what QtGui takes for a picture that names no resolution.
    EXPECT_EQ(pageSizes(joined.pdf), (std::vector<std::pair<int, int>>{{288, 432}, {200, 300}, {90, 135}}));
}

TEST_F(LabelJoining, WhatNeitherReadsAsAPdfNorAsAPictureIsSkipped) {
    const auto joined = joinLabels(
        {fixture("damaged.pdf"), fixture("notes.txt"), fixture("label.png"), "", fixture("two_pages.pdf")});
    // The three unreadable inputs add no page, not even a blank one: 1 + 2 = 3, in the order of
    // the inputs.
    EXPECT_EQ(joined.pages, 3);
    EXPECT_EQ(pageSizes(joined.pdf), (std::vector<std::pair<int, int>>{{90, 135}, {288, 432}, {200, 300}}));
    const auto none = joinLabels({fixture("damaged.pdf"), fixture("notes.txt")});
    EXPECT_EQ(none.pages, 0);
    EXPECT_TRUE(none.pdf.empty());
    EXPECT_EQ(joinLabels({}).pages, 0);
}

struct DesktopPrinting : LabelJoining {
    rt::test::World world;
    struct Asked {
        std::string name;
        int pages;
    };
    // The callbacks in printing reach asked, choice and sent through this, so these are declared
    // before it and outlive it.
    std::vector<Asked> asked;
    std::optional<PrintChoice> choice = PrintChoice{"Office", 2};
    struct Sent {
        std::string printer, title;
        CupsCalls::Options options;
        std::vector<std::pair<int, int>> pages;
    };
    std::vector<Sent> sent;

    std::shared_ptr<LabelPrinting> printing = makeLinuxLabelPrinting(
        [this](std::string name, int pages) { return answer(this, std::move(name), pages); },
        CupsCalls{[this](const std::string& printer, const std::string& file, const std::string& title,
                         const CupsCalls::Options& options) {
            // The file is read during the call, so nothing here needs it to exist afterwards.
            std::ifstream in(file, std::ios::binary);
            sent.push_back(
                {printer, title, options, pageSizes(std::string(std::istreambuf_iterator<char>(in), {}))});
            return 7;
        }});

    // A static coroutine with parameters, because its frame keeps copies of them; a capturing
    // lambda coroutine would need the lambda itself to outlive each suspension.
    static rt::Task<std::optional<PrintChoice>> answer(DesktopPrinting* self, std::string name, int pages) {
        self->asked.push_back({std::move(name), pages});
        co_return self->choice;
    }
};

TEST_F(DesktopPrinting, TheChosenPrinterGetsOneFittedJobOfEveryPageWithItsCopies) {
    world.run(printing->print({fixture("two_pages.pdf"), fixture("label.png")}, "Shipping label"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "Shipping label");
    EXPECT_EQ(asked[0].pages, 3);
    // Two copies are still one job: the count travels in the copies option.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].printer, "Office");
    EXPECT_EQ(sent[0].title, "Shipping label");
    EXPECT_EQ(sent[0].options, (CupsCalls::Options{{"copies", "2"}, {"fit-to-page", "true"}}));
    EXPECT_EQ(sent[0].pages.size(), 3u);
    EXPECT_EQ(sent[0].pages.front(), (std::pair<int, int>{288, 432}));
}

TEST_F(DesktopPrinting, ACancelledPanelPrintsNothing) {
    choice = std::nullopt;
    world.run(printing->print({fixture("two_pages.pdf")}, "Shipping label"));
    // The panel was shown once, so it is the missing choice that stops the job.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DesktopPrinting, NothingReadableShowsNoPanel) {
    world.run(printing->print({fixture("damaged.pdf"), fixture("notes.txt")}, "Shipping label"));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(sent.empty());
}

} // namespace
