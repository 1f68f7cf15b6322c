#pragma once
// The printer set-up dialog "Drucker einrichten", as Windows' print set-up: it chooses the
// printer, the paper size and the orientation of later prints and prints nothing itself. Its
// button is "OK", never "Drucken", and it has no file field: a print into a PDF file already
// chosen is offered as one of its printers (keeping its file), but a file is named only in a
// print dialog. Without a printer on the system its printer list says so, and paper and
// orientation can still be chosen.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace velm::gui {

class PrinterSetupDialog : public QDialog {
public:
    // `printers`: the printers to offer (those of the system unless a test names others).
    PrinterSetupDialog(QPrinter& printer, QWidget* owner, QStringList printers);
    PrinterSetupDialog(QPrinter& printer, QWidget* owner);

    // Takes printer, paper and orientation into the printer and ends the dialog.
    void accept() override;

private:
    void printerChosen();

    QPrinter& printer_;
    QString file_;  // the PDF file the printer prints into; empty when it prints on paper
    QComboBox* name_ = nullptr;
    QLabel* type_ = nullptr;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
};

}  // namespace velm::gui
