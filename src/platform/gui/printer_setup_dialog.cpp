/*
 * Builds the dialog from a QPrinter's present settings and writes the choices back when it is
 * accepted. Each entry of the printer list carries its kind in its item data: a real printer has
 * its name there, while the PDF file and the entry for no printer have nothing, and both
 * printerChosen() and accept() decide by that. The paper list depends on the current printer, so
 * the constructor settles the printer first, has printerChosen() fill the papers and only then
 * selects the paper in use. Later changes of the printer refill the list the same way.
 */
#include "platform/gui/printer_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/drop_down_keys.h"
#include "platform/gui/mnemonics.h"

namespace velm::gui {

namespace {

// The paper offered where no printer names its own: for a PDF file and without a printer.
QList<QPageSize> standardSizes()
{
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::A3),
            QPageSize(QPageSize::B5), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

QLabel* fieldLabel(const QString& caption, QWidget* field, QWidget* parent)
{
    // The buddy is what makes the marked letter lead to the field; markedCaptions() also passes
    // over a label without one, so its letter would not be kept unique.
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    return label;
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* owner)
    : PrinterSetupDialog(printer, owner, QPrinterInfo::availablePrinterNames())
{}

// The dialog keeps a reference to the printer, which therefore has to outlive it.
PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* owner, QStringList printers)
    : QDialog(owner), printer_(printer)
{
    setWindowTitle(QStringLiteral("Drucker einrichten"));
    // PDF output without a file name leaves file_ empty and gets no PDF entry.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        file_ = printer.outputFileName();

    auto* printerGroup = new QGroupBox(QStringLiteral("Drucker"), this);
    name_ = new QComboBox(printerGroup);
    name_->setObjectName(QStringLiteral("printerName"));
    useWindowsDropDownKeys(name_);
    type_ = new QLabel(printerGroup);
    type_->setObjectName(QStringLiteral("printerType"));
    auto* printerGrid = new QGridLayout(printerGroup);
    printerGrid->addWidget(fieldLabel(QStringLiteral("&Name:"), name_, printerGroup), 0, 0);
    printerGrid->addWidget(name_, 0, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("Typ:"), printerGroup), 1, 0);
    printerGrid->addWidget(type_, 1, 1);
    printerGrid->setColumnStretch(1, 1);
    // A print into a PDF file chosen in a print dialog stays choosable, with its file.
    if (!file_.isEmpty())
        name_->addItem(QStringLiteral("PDF-Datei ") + QDir::toNativeSeparators(file_));
    for (const QString& name : printers)
        name_->addItem(name, name);
    // Reached with neither a PDF file nor a printer. The entry has no item data, so
    // printerChosen() offers the standard sizes for it.
    if (name_->count() == 0) {
        name_->addItem(QStringLiteral("(kein Drucker eingerichtet)"));
        name_->setEnabled(false);
    }
    // The PDF entry was added first, hence index 0. A printer name not in the list gives way to
    // the default printer, and that to the first entry: with "A" and "B" listed, "C" set and "B"
    // the default, the first search gives -1 and the second 1.
    int chosen = file_.isEmpty() ? name_->findData(printer.printerName()) : 0;
    if (chosen < 0)
        chosen = std::max(0, name_->findData(QPrinterInfo::defaultPrinterName()));
    name_->setCurrentIndex(chosen);

    auto* paperGroup = new QGroupBox(QStringLiteral("Papier"), this);
    paper_ = new QComboBox(paperGroup);
    paper_->setObjectName(QStringLiteral("paperSize"));
    useWindowsDropDownKeys(paper_);
    auto* paperRow = new QHBoxLayout(paperGroup);
    paperRow->addWidget(fieldLabel(QStringLiteral("&Gr\u00F6\u00DFe:"), paper_, paperGroup));
    paperRow->addWidget(paper_, 1);

    auto* orientationGroup = new QGroupBox(QStringLiteral("Ausrichtung"), this);
    // Both buttons share one parent, which makes them exclude each other, so accept() needs to ask
    // only one of them.
    portrait_ = new QRadioButton(QStringLiteral("&Hochformat"), orientationGroup);
    landscape_ = new QRadioButton(QStringLiteral("&Querformat"), orientationGroup);
    auto* orientationColumn = new QVBoxLayout(orientationGroup);
    orientationColumn->addWidget(portrait_);
    orientationColumn->addWidget(landscape_);
    const bool wide = printer.pageLayout().orientation() == QPageLayout::Landscape;
    (wide ? landscape_ : portrait_)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    // QDialog::accept is virtual, so the OK button runs the override below and the settings are
    // written before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperGroup, 1);
    lower->addWidget(orientationGroup);
    auto* column = new QVBoxLayout(this);
    column->addWidget(printerGroup);
    column->addLayout(lower);
    column->addWidget(buttons);

    // Must run before the search for the printer's paper, as the list is still empty here. A paper
    // not found leaves the choice made by printerChosen().
    printerChosen();
    const int paper = paper_->findData(static_cast<int>(printer.pageLayout().pageSize().id()));
    if (paper >= 0)
        paper_->setCurrentIndex(paper);
    // Connected only now because filling the printer list already changes its index, and
    // printerChosen() would then use paper_ while it is still null.
    connect(name_, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
    // Comes last, since the keeper watches just the controls that exist when it is created.
    keepMnemonicsUnique(this);
}

void PrinterSetupDialog::printerChosen()
{
    const QVariant printer = name_->currentData();
    QList<QPageSize> sizes;
    if (printer.isValid()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer.toString());
        type_->setText(info.makeAndModel());
        sizes = info.supportedPageSizes();
    } else {
        type_->setText(file_.isEmpty() ? QString() : QStringLiteral("PDF-Datei"));
    }
    // Also catches a printer that reports no sizes, so the paper list never ends up empty.
    if (sizes.isEmpty())
        sizes = standardSizes();
    // The paper chosen stays chosen where the new printer has it.
    const QVariant before = paper_->currentData();
    paper_->clear();
    for (const QPageSize& size : sizes)
        paper_->addItem(size.name(), static_cast<int>(size.id()));
    // On the first call the list was empty and there is no earlier paper. Otherwise, with A3
    // chosen before and a new list of A5, A4 and Letter, the search gives -1 and A4 at index 1 is
    // taken; a list without A4 falls back to index 0.
    const int again = before.isValid() ? paper_->findData(before) : -1;
    const int a4 = paper_->findData(static_cast<int>(QPageSize::A4));
    paper_->setCurrentIndex(again >= 0 ? again : std::max(0, a4));
}

void PrinterSetupDialog::accept()
{
    // A printer chosen prints on paper from now on; the PDF entry (or no printer at all)
    // keeps the output as it was.
    if (const QVariant printer = name_->currentData(); name_->isEnabled() && printer.isValid()) {
        // PDF output with a file name counts as a print into a file, here and in
        // chosenOutputFile(), so both settings are reset along with the new name.
        printer_.setOutputFileName(QString());
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(printer.toString());
    }
    if (const QVariant paper = paper_->currentData(); paper.isValid())
        printer_.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(paper.toInt())));
    // Paper and orientation are set after the printer, so they apply to the one just chosen.
    printer_.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

}  // namespace velm::gui
