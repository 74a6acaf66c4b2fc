#include "platform/host_name/host_name.hpp"
#include "platform/qr/qr_code.hpp"

#include <gtest/gtest.h>

#include <zbar.h>

using namespace tandro::platform;

namespace {

/// What a QR reader finds in the picture.
std::vector<std::string> read(const QrImage& image) {
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // A wider light margin than the code's own, as the card around it gives.
    const int pad = 40;
    const int w = image.width + 2 * pad;
    const int h = image.height + 2 * pad;
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h, 255);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            grey[static_cast<std::size_t>(y + pad) * w + x + pad] =
                image.pixels[static_cast<std::size_t>(y) * image.width + x];
    zbar::Image frame(w, h, "Y800", grey.data(), grey.size());
    scanner.scan(frame);
    std::vector<std::string> found;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        found.push_back(symbol->get_data());
    frame.set_data(nullptr, 0);
    return found;
}

TEST(QrCode, AReaderGetsTheLinkBack) {
    const std::string link = "https://tandro.app/approve/mac/7Xq2-p9Lk_aa?from=desk&n=%C3%A9";
    const auto image = qrCode(link);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, image->height);
    EXPECT_EQ(image->width % 10, 0);
    EXPECT_EQ(read(*image), std::vector<std::string>{link});
    EXPECT_EQ(qrCode(link), image); // the same text, the same picture
}

TEST(QrCode, EachModuleIsScaleByScalePixels) {
    const auto one = qrCode("x", 1);
    const auto ten = qrCode("x", 10);
    ASSERT_TRUE(one && ten);
    EXPECT_EQ(ten->width, one->width * 10);
    EXPECT_EQ(one->pixels[0], 255); // the light margin
    EXPECT_EQ(ten->pgm().rfind(
                  "P5\n" + std::to_string(ten->width) + " " + std::to_string(ten->height) + "\n255\n", 0),
              0u);
    EXPECT_FALSE(qrCode("x", 0));
    EXPECT_FALSE(qrCode(std::string(8000, 'a'))); // more than a QR code holds
}

TEST(HostName, TheSystemGivesThisComputerAName) {
    const auto name = makeLinuxHostName()->computerName();
    ASSERT_TRUE(name); // at worst the kernel's host name
    EXPECT_FALSE(name->empty());
}

} // namespace
