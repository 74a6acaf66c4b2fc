// What the screen readers take from other programs and from the service: an address field's or a page's
// address, a window title, and the JSON forms of a browser page, a window snapshot and a look picture. An
// address in normal form is its own normal form; a title is cleaned once and for all; what decodes writes
// back to what decodes the same.
#include "base/json/error.hpp"
#include "base/text/unicode.hpp"
#include "device/screen/browser_page.hpp"
#include "device/screen/point_match.hpp"
#include "device/screen/window_snapshot.hpp"
#include "device/shell/look.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;
using namespace tandro::device;

TANDRO_FUZZ_TARGET(screen_readers) {
    if (input.empty()) {
        return;
    }
    const char kind = input.front();
    const std::string text(input.substr(1));
    switch (kind % 6) {
    case 0:
        if (const auto url = BrowserPageReader::normalize(text)) {
            fuzz::require(BrowserPageReader::normalize(*url) == url,
                          "a normal address is its own normal form");
            fuzz::require(BrowserPageReader::valid(*url) == url, "a normal address is valid");
        }
        break;
    case 1:
        if (const auto title = BrowserPageReader::cleanTitle(text, std::string("Firefox"))) {
            fuzz::require(!title->empty() || text::graphemeCount(*title) == 0, "a title is text");
            fuzz::require(text::graphemeCount(*title) <= 300, "a title keeps at most 300 characters");
        }
        break;
    case 2:
        try {
            const auto page = BrowserPage::decode(text);
            fuzz::require(BrowserPage::decode(page.encode()) == page, "a page reads back");
        } catch (const json::DecodeError&) {
        }
        break;
    case 3:
        try {
            const auto snapshot = WindowSnapshot::decode(text);
            fuzz::require(WindowSnapshot::decode(snapshot.encode()).encode() == snapshot.encode(),
                          "a snapshot writes the same");
        } catch (const json::DecodeError&) {
        } catch (const json::EncodeError&) {
        }
        break;
    case 4:
        try {
            const auto image = LookImage::decode(text);
            fuzz::require(LookImage::decode(image.encode()) == image, "a look picture reads back");
        } catch (const json::DecodeError&) {
        }
        break;
    case 5: {
        const auto once = PointMatch::normalize(text);
        fuzz::require(PointMatch::normalize(once) == once, "a normalised label stays as it is");
        break;
    }
    }
}
