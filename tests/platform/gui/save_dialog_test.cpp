// The save dialog with file types, answered from the keyboard as a user answers it: a name
// typed without the chosen type's extension gets it, and a file of the extended name is
// replaced only after the dialog asked.

#include "gui_test_app.h"
#include "question_answerer.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace velm::gui {
namespace {

namespace fs = std::filesystem;

const std::vector<FileFilter> kExportTypes{
    {"PDF", "*.pdf"}, {"HTML", "*.htm *.html"}, {"Word (RTF)", "*.doc"}, {"Alle Dateien", "*.*"}};

class SaveDialog : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Shows the save dialog in `folder_`, types `name` with the type `filter` chosen and
    // presses Enter; a question the dialog asks then runs inside that key press, so a second
    // timer answers it with `replace` and notes it (refused, the user leaves the dialog).
    FileDialogAnswer save(const QString& name, int filter, bool replace = true)
    {
        bool typed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (!dialog || !dialog->isVisible() || typed)
                    continue;
                typed = true;
                dialog->selectNameFilter(dialog->nameFilters().at(filter));
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
                if (!replace && dialog->isVisible())
                    dialog->reject();
            }
        });
        const test::QuestionAnswerer answerer(questions, replace);
        driver.start(20);
        FileDialogRequest request;
        request.caption = "Bericht exportieren";
        request.folder = folder_.path().string();  // a temporary folder's name is ASCII
        request.filters = kExportTypes;
        return saveAsDialog(request);
    }

    static fs::path chosen(const FileDialogAnswer& answer) { return toQt(answer.path).toStdString(); }

    test::TempDir folder_;
    std::vector<QString> questions;
};

TEST_F(SaveDialog, ANameWithoutTheChosenTypesExtensionGetsIt)
{
    struct Case {
        const char* typed;
        int filter;
        const char* saved;
    };
    const Case cases[] = {
        {"export", 0, "export.pdf"},
        {"export", 1, "export.htm"},
        {"export", 2, "export.doc"},
        {"export.pdf", 0, "export.pdf"},
        {"Export.PDF", 0, "Export.PDF"},
        {"export.html", 1, "export.html"},
        // A dot in the name is no extension of the type: the type's is added.
        {"Ergebnisliste 15.05.2027", 0, "Ergebnisliste 15.05.2027.pdf"},
        {"bericht.htm", 0, "bericht.htm.pdf"},
        // A type without an extension of its own leaves the name as typed.
        {"export", 3, "export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const FileDialogAnswer answer = save(QString::fromUtf8(c.typed), c.filter);
        ASSERT_TRUE(answer.accepted);
        EXPECT_EQ(chosen(answer), folder_ / c.saved);
        EXPECT_EQ(answer.filterIndex, c.filter + 1);
    }
    EXPECT_TRUE(questions.empty());
}

// The file that would be written over is the one with the extension: the dialog asks for it,
// and No keeps it.
TEST_F(SaveDialog, AFileOfTheExtendedNameIsReplacedOnlyAfterTheQuestion)
{
    std::ofstream(folder_ / "export.pdf") << "%PDF old";
    const FileDialogAnswer kept = save(QStringLiteral("export"), 0, false);
    EXPECT_FALSE(kept.accepted);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("export.pdf"))) << questions[0].toStdString();

    questions.clear();
    const FileDialogAnswer replaced = save(QStringLiteral("export"), 0, true);
    ASSERT_TRUE(replaced.accepted);
    EXPECT_EQ(chosen(replaced), folder_ / "export.pdf");
    EXPECT_EQ(questions.size(), 1u);
}

}  // namespace
}  // namespace velm::gui
