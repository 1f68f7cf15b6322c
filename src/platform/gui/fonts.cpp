#include "platform/gui/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

#include "platform/gui/method_target.h"

namespace velm::gui {

namespace {

struct FaceMapping {
    std::string_view windowsFace;
    const char* family;    // preferred stand-in (Liberation faces share the metrics)
    const char* fallback;  // used when the preferred family is not installed
};

// Arial, Times New Roman and Courier New have metric twins in the Liberation set. The
// Windows UI faces (MS Sans Serif, Microsoft Sans Serif, Tahoma, MS Shell Dlg) are close to
// Arial in width, so they use Liberation Sans as well.
constexpr std::array kFaces{
    FaceMapping{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"MS Shell Dlg", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"MS Shell Dlg 2", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"Tahoma", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"Verdana", "DejaVu Sans", "Liberation Sans"},
    FaceMapping{"Arial", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"Helvetica", "Liberation Sans", "DejaVu Sans"},
    FaceMapping{"Times New Roman", "Liberation Serif", "DejaVu Serif"},
    FaceMapping{"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
    FaceMapping{"Courier", "Liberation Mono", "DejaVu Sans Mono"},
};

bool installed(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString mappedFamily(std::string_view windowsFace)
{
    for (const FaceMapping& face : kFaces) {
        if (sameSymbol(face.windowsFace, windowsFace)) {
            const QString preferred = QString::fromLatin1(face.family);
            return installed(preferred) ? preferred : QString::fromLatin1(face.fallback);
        }
    }
    return QString::fromLatin1(windowsFace.data(), static_cast<qsizetype>(windowsFace.size()));
}

QFont makeFont(const FontSpec& spec)
{
    const FontSpec& use = spec.isDefault() ? defaultDialogFont() : spec;
    QFont font(mappedFamily(use.face));
    font.setPointSize(use.points > 0 ? use.points : 8);
    font.setBold(use.bold);
    font.setItalic(use.italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

FontSpec defaultDialogFont()
{
    return kShellDlgFont;
}

}  // namespace velm::gui
