/*
 * Parses the PDF in memory with qpdf and gives the media box size of each page, in page order.
 */
#include "tests/platform/print/pdf_pages.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace tandro::platform::test {

std::vector<std::pair<int, int>> pageSizes(const std::string& pdf) {
    QPDF read;
    read.processMemoryFile("joined", pdf.data(), pdf.size());
    std::vector<std::pair<int, int>> out;
    for (auto& page : QPDFPageDocumentHelper(read).getAllPages()) {
        const auto box = page.getMediaBox().getArrayAsRectangle();
        // Adding 0.5 before the cast rounds to the nearest point: 134.9 gives 135, not 134.
        out.emplace_back(static_cast<int>(box.urx - box.llx + 0.5),
                         static_cast<int>(box.ury - box.lly + 0.5));
    }
    return out;
}

} // namespace tandro::platform::test
