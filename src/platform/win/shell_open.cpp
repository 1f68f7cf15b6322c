/*
 * Hands a file that exists to the desktop through Qt; whatever stops it before that gives false.
 */
#include "platform/win/shell_open.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>
#include <system_error>

namespace velm::win {

bool openDocument(const std::filesystem::path& document)
{
    std::error_code ec;
    if (!std::filesystem::exists(document, ec) || QGuiApplication::instance() == nullptr)
        return false;
    // A local-file URL needs the full path, so a relative one is resolved against the current
    // directory.
    const auto absolute = std::filesystem::absolute(document, ec);
    if (ec)
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(absolute.string())));
}

}  // namespace velm::win
