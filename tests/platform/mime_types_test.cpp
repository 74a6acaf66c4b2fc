/*
 * Checks the lookup from file extension to MIME type, first against a small globs2 table written
 * for the test, so weights and odd patterns are under its control, then against the table
 * installed on the machine.
 */
#include "platform/mime/mime_types.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace tandro::platform;

namespace {

TEST(MimeTypes, ExtensionsByGlobWithTheHighestWeight) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("mime-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto globs = dir / "globs2";
    // The unnamed stream is closed at the end of this statement, so the whole table is on disk
    // before the first lookup.
    std::ofstream(globs) << "# comment\n"
                            "50:application/pdf:*.pdf\n"
                            "50:text/x-csrc:*.c\n"
                            "60:text/x-csrc2:*.C:cs\n"
                            "40:image/x-low:*.png\n"
                            "50:image/png:*.png\n"
                            "50:application/x-core:core\n"
                            "50:text/x-any:*.[ch]\n";
    const std::vector<std::filesystem::path> files{globs};
    EXPECT_EQ(mimeTypeForExtension("pdf", files), "application/pdf");
    EXPECT_EQ(mimeTypeForExtension("PDF", files), "application/pdf");
    // Two lines claim *.png: weight 50 beats 40, although the lighter one comes first.
    EXPECT_EQ(mimeTypeForExtension("png", files), "image/png");
    // The pattern "core" is a whole file name with no "*.", so it gives no extension.
    EXPECT_EQ(mimeTypeForExtension("core", files), std::nullopt);
    EXPECT_EQ(mimeTypeForExtension("", files), std::nullopt);
    EXPECT_EQ(mimeTypeForExtension("unknownext", files), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(MimeTypes, TheSystemTableKnowsCommonTypes) {
    if (!std::filesystem::exists("/usr/share/mime/globs2"))
        GTEST_SKIP() << "shared-mime-info is not installed";
    EXPECT_EQ(mimeTypeForExtension("pdf"), "application/pdf");
    EXPECT_EQ(mimeTypeForExtension("png"), "image/png");
    EXPECT_EQ(mimeTypeForExtension("qqqzz"), std::nullopt);
}

} // namespace
