// The printer set-up "Drucker einrichten": a dialog that says what it does (its title, "OK",
// no "Drucken" and no file to type), keeps a chosen PDF file among its printers, and takes
// paper and orientation; "Abbrechen" changes nothing.

#include "gui_test_app.h"
#include "platform/gui/printer_setup_dialog.h"
#include "platform/gui/standard_dialogs.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace velm::gui {
namespace {

// Shows the real set-up for `printer`, hands the open dialog to `answer`, and returns
// whether it was confirmed.
bool setUp(QPrinter& printer, const std::function<void(QDialog&)>& answer)
{
    QTimer driver;
    bool answered = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        answer(*dialog);
    });
    driver.start(10);
    return printerSetupDialog(nullptr, printer);
}

std::vector<QString> buttonTexts(const QDialog& dialog)
{
    std::vector<QString> texts;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (!qobject_cast<const QRadioButton*>(button))
            texts.push_back(button->text());
    return texts;
}

TEST(PrinterSetup, SaysWhatItDoesAndTakesPaperAndOrientation)
{
    test::guiApplication();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/Liste.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const bool confirmed = setUp(printer, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucker einrichten"));
        EXPECT_EQ(buttonTexts(dialog), (std::vector<QString>{QStringLiteral("&OK"), QStringLiteral("&Abbrechen")}));
        EXPECT_TRUE(dialog.findChildren<QLineEdit*>().isEmpty()) << "no file name is typed here";
        auto* name = dialog.findChild<QComboBox*>(QStringLiteral("printerName"));
        ASSERT_NE(name, nullptr);
        // The file chosen in a print dialog is one of its printers, chosen.
        EXPECT_EQ(name->currentText(), QStringLiteral("PDF-Datei /tmp/Liste.pdf"));
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperSize"));
        ASSERT_NE(paper, nullptr);
        EXPECT_EQ(paper->currentData().toInt(), static_cast<int>(QPageSize::A4));
        paper->setCurrentIndex(paper->findData(static_cast<int>(QPageSize::A5)));
        for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
            if (option->text() == QStringLiteral("&Querformat"))
                option->setChecked(true);
        dialog.accept();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("/tmp/Liste.pdf"));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // "Abbrechen" leaves the printer as it was.
    EXPECT_FALSE(setUp(printer, [](QDialog& dialog) {
        for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
            if (option->text() == QStringLiteral("&Hochformat"))
                option->setChecked(true);
        dialog.reject();
    }));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

// The printers it offers are the system's (here those a test names); without any the list
// says so and cannot be opened.
TEST(PrinterSetup, OffersThePrintersOrSaysThereIsNone)
{
    test::guiApplication();
    QPrinter printer;
    {
        PrinterSetupDialog dialog(printer, nullptr, {QStringLiteral("Buero"), QStringLiteral("Halle")});
        auto* name = dialog.findChild<QComboBox*>(QStringLiteral("printerName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->count(), 2);
        EXPECT_TRUE(name->isEnabled());
        EXPECT_EQ(name->itemText(1), QStringLiteral("Halle"));
    }
    PrinterSetupDialog dialog(printer, nullptr, {});
    auto* name = dialog.findChild<QComboBox*>(QStringLiteral("printerName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->currentText(), QStringLiteral("(kein Drucker eingerichtet)"));
    EXPECT_FALSE(name->isEnabled());
}

}  // namespace
}  // namespace velm::gui
