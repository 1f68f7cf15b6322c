#include "platform/report/page_painter.h"

#include "platform/gui/fonts.h"

#include "platform/runtime/os_file.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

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

// Texts are measured on a device of this resolution, so that the fit is the same on the
// screen, the printer and in a PDF.
constexpr int kMeasureDpi = 600;
constexpr double kMeasurePixelsPerMm = kMeasureDpi / 25.4;
constexpr double kShrinkStep = 0.05;
constexpr double kSmallestScale = 0.5;
constexpr double kSmallestPointSize = 4.0;
// Measuring is not exact to the pixel: a text within this many millimetres fits.
constexpr double kFitTolerance = 0.1;
// A text keeps this many millimetres from the left and right edge of its box, so that the
// texts of boxes side by side (the columns of a list) never touch, also when one of them
// fills its box. A narrow box keeps at least half its width for the text.
constexpr double kTextInset = 0.5;

double textInset(const PageElement& element)
{
    return std::min(kTextInset, element.width / 4);
}

const QPaintDevice& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = static_cast<int>(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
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

// Whether the text, drawn with the element's font scaled by `scale`, fits its box.
bool fitsAt(const PageElement& element, const QString& text, double scale)
{
    FontSpec spec = element.font;
    spec.pointSize *= scale;
    const QPaintDevice& device = measuringDevice();
    const QFontMetricsF metrics(fontFor(spec, kMeasurePixelsPerMm, device), &device);
    const double boxWidth = (element.width - 2 * textInset(element)) * kMeasurePixelsPerMm;
    const double room = 1e7;
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, element.wrap ? boxWidth : room, room),
                                               element.wrap ? Qt::TextWordWrap : 0, text);
    const double tolerance = kFitTolerance * kMeasurePixelsPerMm;
    return needed.width() <= boxWidth + tolerance &&
           needed.height() <= element.height * kMeasurePixelsPerMm + tolerance;
}

}  // namespace

TextFit fitText(const PageElement& element, const std::string& text)
{
    if (text.empty())
        return {};
    const QString shown = QString::fromStdString(shownUtf8(element, text));
    const double smallest =
        std::max(kSmallestScale, std::min(1.0, kSmallestPointSize / std::max(element.font.pointSize, 0.1)));
    for (double scale = 1.0; scale >= smallest - 1e-9; scale -= kShrinkStep) {
        if (fitsAt(element, shown, scale))
            return {scale, true};
    }
    return {smallest, false};
}

std::vector<Overflow> findOverflows(const PageSet& pages)
{
    std::vector<Overflow> found;
    for (std::size_t index = 0; index < pages.pages.size(); ++index) {
        for (const PageElement& element : pages.pages[index].elements) {
            if (element.kind != PageElement::Text)
                continue;
            const std::string text = pages.textOf(element, index);
            if (!fitText(element, text).fits)
                found.push_back({index, text, element.width, element.height});
        }
    }
    return found;
}

void paintPage(QPainter& painter, const PageSet& pages, std::size_t index, double pixelsPerMm, QPointF origin)
{
    if (index >= pages.pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Every device gets the page in the units its texts were fitted in, scaled onto the
    // device: the screen at any zoom, the printer and the PDF lay each text out with the
    // widths it was fitted with. Drawn at the screen's own small size, a font's widths are
    // rounded to whole pixels and a fitted text grows out of its box.
    const double scale = pixelsPerMm / kMeasurePixelsPerMm;
    painter.translate(origin);
    painter.scale(scale, scale);
    const double perMm = kMeasurePixelsPerMm;
    auto rect = [perMm](const PageElement& e) {
        return QRectF(e.x * perMm, e.y * perMm, e.width * perMm, e.height * perMm);
    };
    for (const PageElement& element : pages.pages[index].elements) {
        switch (element.kind) {
        case PageElement::Text: {
            const std::string text = pages.textOf(element, index);
            FontSpec font = element.font;
            font.pointSize *= fitText(element, text).scale;
            painter.setFont(fontFor(font, perMm, *painter.device()));
            painter.setPen(Qt::black);
            const double inset = textInset(element) * perMm;
            painter.drawText(rect(element).adjusted(inset, 0, -inset, 0), alignment(element),
                             QString::fromStdString(shownUtf8(element, text)));
            break;
        }
        case PageElement::Line:
        case PageElement::Box: {
            QPen pen(Qt::black);
            // At least half a pixel of the device.
            pen.setWidthF(std::max(element.lineWidth * perMm, 0.5 / scale));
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
