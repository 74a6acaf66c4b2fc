#include "platform/print/qt/module/label_files.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <exception>
#include <list>
#include <memory>
#include <optional>

namespace tandro::platform::print_module {

namespace {

/// The file read as a PDF, or none when qpdf cannot read it.
std::shared_ptr<QPDF> readPdf(const std::string& bytes, const char* name) {
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->processMemoryFile(name, bytes.data(), bytes.size());
        // Reading the page tree is where a damaged file shows.
        (void)QPDFPageDocumentHelper(*pdf).getAllPages();
        return pdf;
    } catch (const std::exception&) {
        return nullptr;
    }
}

/// A picture as a one-page PDF of the picture's size at its own resolution (the print fits it to the paper).
std::optional<std::string> pictureAsPdf(const std::string& bytes) {
    const QImage image =
        QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())));
    if (image.isNull())
        return std::nullopt;
    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 300.0;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setResolution(static_cast<int>(dpi + 0.5));
        writer.setPageSize(QPageSize(QSizeF(image.width() * 72.0 / dpi, image.height() * 72.0 / dpi),
                                     QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
    }
    return out.data().toStdString();
}

} // namespace

JoinedLabels joinLabelFiles(const std::vector<std::string>& files) {
    QPDF joined;
    joined.emptyPDF();
    QPDFPageDocumentHelper into(joined);
    // qpdf reads a file in memory where it lies, so a picture's PDF outlives the source read from it.
    std::list<std::string> pictures;
    // The sources stay open until the joined document is written: their pages are copied on writing.
    std::vector<std::shared_ptr<QPDF>> sources;
    int pages = 0;
    for (const auto& file : files) {
        auto pdf = readPdf(file, "label");
        if (!pdf) {
            auto picture = pictureAsPdf(file);
            if (!picture)
                continue;
            pictures.push_back(std::move(*picture));
            pdf = readPdf(pictures.back(), "picture");
            if (!pdf)
                continue;
        }
        for (auto& page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
            try {
                into.addPage(page, false);
                ++pages;
            } catch (const std::exception&) {
                // A page that cannot be copied is left out.
            }
        }
        sources.push_back(std::move(pdf));
    }
    if (pages == 0)
        return {};
    try {
        QPDFWriter writer(joined);
        writer.setOutputMemory();
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return {std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()), pages};
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace tandro::platform::print_module
