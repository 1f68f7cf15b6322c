#include "platform/report/page_painter.h"

#include "platform/gui/fonts.h"
#include "platform/gui/text.h"

#include "platform/runtime/os_file.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace velm::report {

namespace {

QFont fontFor(const FontSpec& spec, double pixelsPerMm, const QPaintDevice& device)
{
    QFont font(gui::mappedFamily(spec.family));
    // Points on paper: spec.pointSize / 72 inch = spec.pointSize * 25.4 / 72 mm, drawn on a
    // device that turns points into pixels by its own logical resolution.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 96;
    font.setPointSizeF(spec.pointSize * pixelsPerMm * 25.4 / dpi);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// A picture file read through the run time's file gateway; a null image when unreadable.
QImage loadPicture(const std::string& nativePath)
{
    auto file = rt::OsFile::open(nativePath, rt::OpenMode::ReadOnly);
    if (!file)
        return {};
    auto size = file->size();
    if (!size || *size > 32u * 1024 * 1024)
        return {};
    QByteArray bytes(static_cast<qsizetype>(*size), '\0');
    if (!file->readExact(0, bytes.data(), static_cast<std::size_t>(bytes.size())))
        return {};
    return QImage::fromData(bytes);
}

int alignment(const PageElement& element)
{
    int flags = element.wrap ? Qt::TextWordWrap | Qt::AlignTop : Qt::AlignVCenter;
    switch (element.align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    }
    return flags;
}

}  // namespace

void paintPage(QPainter& painter, const PageSet& pages, std::size_t index, double pixelsPerMm, QPointF origin)
{
    if (index >= pages.pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    auto rect = [&](const PageElement& e) {
        return QRectF(origin.x() + e.x * pixelsPerMm, origin.y() + e.y * pixelsPerMm, e.width * pixelsPerMm,
                      e.height * pixelsPerMm);
    };
    for (const PageElement& element : pages.pages[index].elements) {
        switch (element.kind) {
        case PageElement::Text: {
            painter.setFont(fontFor(element.font, pixelsPerMm, *painter.device()));
            painter.setPen(Qt::black);
            painter.drawText(rect(element), alignment(element), gui::toQt(pages.textOf(element, index)));
            break;
        }
        case PageElement::Line:
        case PageElement::Box: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(element.lineWidth * pixelsPerMm, 0.5));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            QRectF r = rect(element);
            if (element.kind == PageElement::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            break;
        }
        case PageElement::Image: {
            QImage image = loadPicture(element.text);
            if (!image.isNull())
                painter.drawImage(rect(element), image);
            break;
        }
        }
    }
    painter.restore();
}

}  // namespace velm::report
