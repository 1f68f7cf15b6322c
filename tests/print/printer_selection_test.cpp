// Printer choice through the print dialog: what the dialog chose lands in the device, and
// a cancelled dialog leaves it as it was.

#include "print/printer_selection.h"

#include "platform/gui/gui_test_app.h"
#include "platform/gui/standard_dialogs.h"

#include <gtest/gtest.h>
#include <QPrinter>

namespace velm::print {
namespace {

class PrinterSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // A print dialog that chooses printing into a file with a number of copies.
    static gui::StandardDialogHooks chooseFile(QString file, int copies)
    {
        gui::StandardDialogHooks hooks;
        hooks.print = [file, copies](QWidget*, QPrinter& printer) {
            printer.setOutputFileName(file);
            printer.setCopyCount(copies);
            return true;
        };
        return hooks;
    }
};

TEST_F(PrinterSelectionTest, ConfirmedDialogGivesPrinterAndCopies)
{
    // The test machine has no printer: the dialog chooses a file as the printer.
    gui::ScopedStandardDialogHooks hooks(chooseFile("/tmp/velm-none.pdf", 3));
    WWPRINTINGDEVICE device("Alt,Treiber,LPT1:");
    EXPECT_EQ(device.Device(), "Alt");
    EXPECT_EQ(device.Driver(), "Treiber");
    EXPECT_EQ(device.Port(), "LPT1:");
    ASSERT_TRUE(device.SETUP());
    EXPECT_EQ(device.Copies(), 3);
    EXPECT_EQ(device.GetDevMode().outputFileName(), QStringLiteral("/tmp/velm-none.pdf"));
}

TEST_F(PrinterSelectionTest, CancelledDialogLeavesTheDeviceAsItWas)
{
    gui::StandardDialogHooks cancelling = chooseFile("/tmp/velm-none.pdf", 5);
    cancelling.print = [inner = cancelling.print](QWidget* owner, QPrinter& printer) {
        inner(owner, printer);
        return false;
    };
    gui::ScopedStandardDialogHooks hooks(cancelling);
    WWPRINTINGDEVICE device("Alt,Treiber,LPT1:");
    EXPECT_FALSE(device.SETUP());
    EXPECT_EQ(device.Device(), "Alt");
    EXPECT_EQ(device.Copies(), 1);
    EXPECT_TRUE(device.GetDevMode().outputFileName().isEmpty());

    TXPRINTER printer;
    EXPECT_FALSE(printer.CALLPRINTER());
    EXPECT_EQ(printer.NCOPIES, 0);
}

TEST_F(PrinterSelectionTest, PrinterDescriptionOffersTheWholeRange)
{
    gui::StandardDialogHooks hooks = chooseFile("/tmp/velm-none.pdf", 2);
    hooks.print = [inner = hooks.print](QWidget* owner, QPrinter& printer) {
        EXPECT_EQ(printer.fromPage(), 1);
        EXPECT_EQ(printer.toPage(), 9999);
        return inner(owner, printer);
    };
    gui::ScopedStandardDialogHooks scoped(hooks);
    TXPRINTER printer;
    ASSERT_TRUE(printer.CALLPRINTER());
    EXPECT_EQ(printer.NVONSEITE, 1);
    EXPECT_EQ(printer.NBISSEITE, 9999);
    EXPECT_EQ(printer.NCOPIES, 2);
    EXPECT_EQ(printer.HDC, 0);
}

}  // namespace
}  // namespace velm::print
