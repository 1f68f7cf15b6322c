/*
 * Registers a recording handler for "file" URLs, so that opening a document ends in a list the
 * test can read and starts no viewer.
 */
#include "platform/win/shell_open.h"

#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <fstream>

namespace velm::win {
namespace {

// Stands in for the desktop's handler of local files.
class FileHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

QGuiApplication& application()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as the
    // application.
    static int argc = 1;
    static char name[] = "test_win";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen when the application is constructed, so this comes first; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

TEST(ShellOpenTest, HandsExistingDocumentsToTheDesktopByAbsoluteUrl)
{
    application();
    FileHandler handler;
    QDesktopServices::setUrlHandler("file", &handler, "open");
    test::TempDir dir;
    const auto document = dir / "Hilfe.pdf";
    std::ofstream(document) << "%PDF-1.4\n";

    EXPECT_TRUE(openDocument(document));
    EXPECT_FALSE(openDocument(dir / "missing.pdf"));
    // Unregistered before the ASSERT below, which may return early while the handler is a local
    // object.
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(handler.opened.front(), QUrl::fromLocalFile(QString::fromStdString(document.string())));
}

}  // namespace
}  // namespace velm::win

#include "shell_open_test.moc"
