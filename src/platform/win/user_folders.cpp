#include "platform/win/user_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

namespace velm::win {

namespace {

std::filesystem::path systemFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty())
        return std::filesystem::path(folder.toStdString());
    return std::filesystem::path(QDir::homePath().toStdString());
}

}  // namespace

UserFolders& userFolders()
{
    static UserFolders folders;
    return folders;
}

std::filesystem::path applicationDataFolder()
{
    if (!userFolders().applicationData.empty())
        return userFolders().applicationData;
    return systemFolder(QStandardPaths::AppDataLocation);
}

std::filesystem::path documentsFolder()
{
    if (!userFolders().documents.empty())
        return userFolders().documents;
    return systemFolder(QStandardPaths::DocumentsLocation);
}

std::string computerName()
{
    const QByteArray name = QSysInfo::machineHostName().toLatin1();
    return std::string(name.constData(), std::min<qsizetype>(name.size(), 31));
}

}  // namespace velm::win
