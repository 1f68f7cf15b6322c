// VelmHelpDocs INPUT.md OUTPUT.pdf [PICTURES]: renders one help document at build time, with
// the pictures it names taken from the folder PICTURES. It runs on Qt's offscreen platform, so
// a build machine needs no display.

#include "markdown_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: VelmHelpDocs INPUT.md OUTPUT.pdf [PICTURES]\n");
        return 2;
    }
    // The platform switch goes in front of the program's own arguments, which Qt would
    // otherwise read as its options.
    std::vector<char*> qtArguments{argv[0], const_cast<char*>("-platform"), const_cast<char*>("offscreen")};
    int qtArgc = static_cast<int>(qtArguments.size());
    QGuiApplication application(qtArgc, qtArguments.data());

    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString pictures = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    QFile source(input);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "VelmHelpDocs: %s cannot be read\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());
    if (!QDir().mkpath(QFileInfo(output).absolutePath())) {
        std::fprintf(stderr, "VelmHelpDocs: the folder of %s cannot be made\n", argv[2]);
        return 1;
    }
    // Written beside the target and renamed, so that a failed run leaves no half document.
    const QString partial = output + QStringLiteral(".part");
    const velm::helpdocs::RenderResult result = velm::helpdocs::renderMarkdownToPdf(markdown, partial, pictures);
    if (!result.ok) {
        QFile::remove(partial);
        std::fprintf(stderr, "VelmHelpDocs: %s\n", result.error.toLocal8Bit().constData());
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        QFile::remove(partial);
        std::fprintf(stderr, "VelmHelpDocs: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
