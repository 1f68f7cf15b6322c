// VelmHelpPictures FOLDER: draws the windows the handbook shows into PNG files in FOLDER at
// build time, from the real windows on a fresh data folder. It runs on Qt's offscreen
// platform with one screen of 1280 x 1024 pixels, so that every build draws the same.

#include "platform/gui/application.h"
#include "window_pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kScreen =
    R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,)"
    R"( "logicalBaseDpi": 96, "dpr": 1}]})";
constexpr const char* kStampName = "bilder.stamp";

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: VelmHelpPictures FOLDER\n");
        return 2;
    }
    QTemporaryFile screen;
    if (!screen.open() || screen.write(kScreen) < 0 || !screen.flush()) {
        std::fprintf(stderr, "VelmHelpPictures: the screen description cannot be written\n");
        return 1;
    }
    // The platform switch goes in front of the program's own arguments, which Qt would
    // otherwise read as its options.
    std::string platform = "offscreen:configfile=" + screen.fileName().toStdString();
    std::vector<char*> qtArguments{argv[0], const_cast<char*>("-platform"), platform.data()};
    int qtArgc = static_cast<int>(qtArguments.size());
    velm::gui::Application application(qtArgc, qtArguments.data());

    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "VelmHelpPictures: the folder %s cannot be made\n", argv[1]);
        return 1;
    }
    const QString failure = velm::helpdocs::writeWindowPictures(folder.toStdString());
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "VelmHelpPictures: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    QFile stamp(QDir(folder).filePath(QString::fromLatin1(kStampName)));
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "VelmHelpPictures: %s cannot be written\n", kStampName);
        return 1;
    }
    return 0;
}
