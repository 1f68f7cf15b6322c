// Qt's print dialog printing into a PDF file, answered as a user answers it: a file name
// typed without ".pdf" gets it, a file of the extended name is replaced only after the
// dialog asked, and a file in a folder that does not exist is refused naming the folder.

#include "gui_test_app.h"
#include "question_answerer.h"
#include "platform/gui/message_box.h"
#include "platform/gui/standard_dialogs.h"
#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <string>

namespace velm::gui {
namespace {

namespace fs = std::filesystem;

class PrintFile : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Shows the print dialog with a PDF file chosen, types `name` (in `folder_` unless it is
    // absolute) into its file field and presses Enter; a question then is answered with
    // `replace` and noted (refused, the user leaves the dialog). The file the printer then
    // prints into, empty when the dialog was left.
    std::string print(const QString& name, bool replace = true, bool asTyped = false)
    {
        bool typed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QPrintDialog*>(widget);
                if (!dialog || !dialog->isVisible() || typed)
                    continue;
                typed = true;
                auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_NE(field, nullptr);
                ASSERT_TRUE(field->isEnabled());
                field->setFocus();
                field->setText(QDir::isAbsolutePath(name) || asTyped ? name : folder() + u'/' + name);
                QTest::keyClick(field, Qt::Key_Return);
                if (!replace && dialog->isVisible())
                    dialog->reject();
            }
        });
        const test::QuestionAnswerer answerer(questions, replace);
        driver.start(20);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder() + QStringLiteral("/vorher.pdf"));
        if (!printDialog(nullptr, printer))
            return {};
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
        return printer.outputFileName().toStdString();
    }

    QString folder() const { return QString::fromStdString(folder_.path().string()); }
    std::string inFolder(const char* name) const { return (folder_ / name).string(); }

    test::TempDir folder_;
    std::vector<QString> questions;
};

TEST_F(PrintFile, ANameWithoutPdfGetsIt)
{
    struct Case {
        const char* typed;
        const char* printed;
    };
    const Case cases[] = {
        {"gedruckt", "gedruckt.pdf"},
        {"Liste.pdf", "Liste.pdf"},
        {"Liste.PDF", "Liste.PDF"},
        // A dot in the name is no ".pdf": it is added.
        {"Ergebnisliste 15.05.2027", "Ergebnisliste 15.05.2027.pdf"},
        {"bericht.txt", "bericht.txt.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(print(QString::fromUtf8(c.typed)), inFolder(c.printed));
    }
    EXPECT_TRUE(questions.empty());
}

// The file printed over is the one with ".pdf": the dialog asks for it, and No keeps it.
TEST_F(PrintFile, AFileOfTheExtendedNameIsReplacedOnlyAfterTheQuestion)
{
    std::ofstream(folder_ / "gedruckt.pdf") << "%PDF old";
    EXPECT_EQ(print(QStringLiteral("gedruckt"), false), "");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("gedruckt.pdf"))) << questions[0].toStdString();
    std::ifstream kept(folder_ / "gedruckt.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "%PDF old");

    questions.clear();
    EXPECT_EQ(print(QStringLiteral("gedruckt"), true), inFolder("gedruckt.pdf"));
    EXPECT_EQ(questions.size(), 1u);
}

// A file in a folder that does not exist (typed with or without ".pdf") is refused by a box
// that names the folder and the way on, not as a write-protected file; the dialog stays, with
// the name, and no folder is made.
TEST_F(PrintFile, AFileInAFolderThatDoesNotExistIsRefusedNamingTheFolder)
{
    std::vector<std::string> boxes;
    ScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        boxes.push_back(request.shownText());
        return MsgAnswer::Ok;
    });
    for (const char* typed : {"fehlt/Liste", "fehlt/Liste.pdf"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        questions.clear();
        EXPECT_EQ(print(QString::fromUtf8(typed), false), "");
        EXPECT_TRUE(questions.empty()) << questions.front().toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Den Ordner \"" + inFolder("fehlt") +
                                "\" gibt es nicht, darum kann keine Datei in ihn gedruckt werden.\nGeben Sie "
                                "einen vorhandenen Ordner an (\"...\" neben dem Namen w\u00E4hlt einen aus), "
                                "oder legen Sie den Ordner zuerst an.");
        EXPECT_FALSE(fs::exists(folder_ / "fehlt"));
    }
}

// A relative name is printed into the home folder, as Qt's printer takes it: the folder is looked
// for there, and Qt's own check and its question look at that same file, not at one in the
// working folder (where the folder may be missing, or a file of the name stand).
TEST_F(PrintFile, ARelativeNameIsCheckedWhereItIsPrinted)
{
    const test::ScopedEnvironment home("HOME", folder_.path().string());
    test::TempDir working;
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(working.path().string()));
    fs::create_directories(folder_ / "Listen");
    EXPECT_EQ(print(QStringLiteral("Listen/Ergebnis"), false, true), inFolder("Listen/Ergebnis.pdf"));
    EXPECT_TRUE(questions.empty()) << questions.front().toStdString();

    // A file of the name in the working folder is no file printed over; one in the home folder is.
    std::ofstream(working.path() / "Liste.pdf") << "%PDF other";
    std::ofstream(folder_ / "Liste.pdf") << "%PDF old";
    questions.clear();
    EXPECT_EQ(print(QStringLiteral("Liste.pdf"), false, true), "");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QString::fromStdString(inFolder("Liste.pdf")))) << questions[0].toStdString();
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace velm::gui
