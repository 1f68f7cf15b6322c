/*
 * Turns a laid-out page set into the bytes of one export format and puts them into the target
 * file. writeExport picks the builder by format and touches the file only once the whole document
 * stands in memory; the PDF is drawn page by page through paintPage, while HTML and RTF come as
 * ready strings.
 */
#include "platform/report/report_export.h"

#include "platform/gui/text.h"
#include "platform/report/page_painter.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/file_system.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velm::report {

std::optional<ExportFormat> exportFormatFor(std::string_view formatDllName)
{
    struct Library {
        std::string_view name;
        ExportFormat format;
    };
    static constexpr Library kLibraries[] = {
        {"crxf_pdf.dll", ExportFormat::Pdf},
        {"u2fhtml.dll", ExportFormat::Html},
        {"u2fwordw.dll", ExportFormat::Rtf},
        {"u2frtf.dll", ExportFormat::Rtf},
    };
    for (const Library& library : kLibraries)
        if (rt::equalsNoCaseAscii(library.name, formatDllName))
            return library.format;
    return std::nullopt;
}

rt::Result<std::string> pdfDocument(const PageSet& pages, std::string_view title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before `bytes` is copied, so nothing can still be
        // writing into the buffer by then.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(gui::toQt(title));
        writer.setCreator(QStringLiteral("Velm"));
        QPageSize size(QSizeF(pages.setup.width, pages.setup.height), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
        // Zero margins, because the layout has already counted the page margins into every
        // element's position.
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait,  // the size is already turned
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return rt::fail(rt::ErrorKind::IO, "die PDF-Datei kann nicht angelegt werden");
        // Turns millimetres into pixels: 300 / 25.4 is about 11.81, so a page 210 mm wide is about
        // 2480 pixels.
        const double pixelsPerMm = kPdfResolution / 25.4;
        for (std::size_t index = 0; index < pages.pages.size(); ++index) {
            // The painter starts on a first page of its own; calling newPage for index 0 too would
            // put a blank page in front.
            if (index > 0)
                writer.newPage();
            paintPage(painter, pages, index, pixelsPerMm);
        }
        painter.end();
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

rt::Status writeExport(const PageSet& pages, ExportFormat format, const std::filesystem::path& target,
                       std::string_view title)
{
    std::string content;
    switch (format) {
    case ExportFormat::Pdf: {
        auto pdf = pdfDocument(pages, title);
        // A failed PDF returns before replaceFile is called, so an existing target keeps its
        // content.
        if (!pdf)
            return pdf.failure();
        content = std::move(*pdf);
        break;
    }
    case ExportFormat::Html: content = htmlDocument(pages, title); break;
    case ExportFormat::Rtf: content = rtfDocument(pages); break;
    }
    return rt::replaceFile(target, content);
}

}  // namespace velm::report
