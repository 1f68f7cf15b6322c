/*
 * Picks the source of the icon from the file's own name: the shell library leads to the table of
 * known indexes, an .ico suffix to the images in the file itself. The side length is set once in
 * GETFILEHICON and passed down, so drawing and scaling both work towards it.
 */
#include "platform/win/file_icon.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace velm::win {

namespace {

// One icon known by its index: the theme is asked for themeName first, and draw paints the
// substitute.
struct ShellIcon {
    int index;
    const char* themeName;
    void (*draw)(QPainter&);  // on a 16 x 16 grid
};

void drawFind(QPainter& p)
{
    p.setPen(QPen(QColor(0x20, 0x28, 0x30), 1.6));
    p.setBrush(QColor(0xd8, 0xe8, 0xf8));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void drawFont(QPainter& p)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x2a, 0x6f, 0xc8));
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
}

constexpr ShellIcon kShellIcons[] = {
    {22, "edit-find", &drawFind},
    {67, "preferences-desktop-font", &drawFont},
};

QPixmap shellIcon(int index, int side)
{
    for (const ShellIcon& icon : kShellIcons) {
        // An index that is not in the table runs through the loop and ends in a null pixmap.
        if (icon.index != index)
            continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon.themeName));
        if (!themed.isNull())
            return themed.pixmap(side, side);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The draw functions use 16 x 16 coordinates; a side of 32 scales them by 2, pen widths
        // included.
        p.scale(side / 16.0, side / 16.0);
        icon.draw(p);
        return pixmap;
    }
    return {};
}

QPixmap iconFileImage(const QString& path, int index, int side)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return {};
    // Index 0 needs no jump, as the reader starts at the first image. After a failed jump, setting
    // the file name again makes the reader start over.
    if (index > 0 && !reader.jumpToImage(index)) {
        reader.setFileName(path);  // no image of that index: the file's first
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // The aspect ratio is ignored so that the result is exactly side x side, even for an image
    // that is not square.
    return QPixmap::fromImage(
        image.size() == QSize(side, side)
            ? image
            : image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QPixmap GETFILEHICON(std::string_view fileName, int index, bool small)
{
    const int side = small ? 16 : 32;
    const QString name = QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
    // The file's own name, after the last folder separator of either kind.
    const QString baseName = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // Only the name is compared, without regard to case, so any folder may precede it and the
    // library itself is never opened.
    if (baseName.compare(QStringLiteral("Shell32.dll"), Qt::CaseInsensitive) == 0)
        return shellIcon(index, side);
    if (QFileInfo(baseName).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0)
        return iconFileImage(name, index, side);
    return {};
}

}  // namespace velm::win
