#include "platform/gui/standard_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gui/application.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/text.h"

namespace velm::gui {

namespace {

StandardDialogHooks& hooks()
{
    static StandardDialogHooks current;
    return current;
}

QStringList nameFilters(const std::vector<FileFilter>& filters)
{
    QStringList list;
    for (const FileFilter& filter : filters)
        list << toQt(filter.description) + QStringLiteral(" (") + toQt(filter.pattern) + u')';
    return list;
}

FileDialogAnswer runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(request.owner, toQt(request.caption), toQt(request.folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = nameFilters(request.filters);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.fileName.empty())
        dialog.selectFile(toQt(request.fileName));
    QCheckBox* readOnly = nullptr;
    if (request.offerReadOnly) {
        readOnly = new QCheckBox(Application::currentLanguage() == Language::English
                                     ? QStringLiteral("Open as read-only")
                                     : QStringLiteral("Schreibgeschützt öffnen"),
                                 &dialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    makeMnemonicsUnique(&dialog);
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = fromQt(QDir::toNativeSeparators(dialog.selectedFiles().front()));
    answer.readOnly = readOnly && readOnly->isChecked();
    answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}

}  // namespace

FileDialogAnswer openFileDialog(const FileDialogRequest& request)
{
    if (hooks().open)
        return hooks().open(request);
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

FileDialogAnswer saveAsDialog(const FileDialogRequest& request)
{
    if (hooks().saveAs)
        return hooks().saveAs(request);
    return runFileDialog(request, QFileDialog::AcceptSave);
}

std::string folderDialog(const FolderDialogRequest& request)
{
    if (hooks().folder)
        return hooks().folder(request);
    const QString folder =
        QFileDialog::getExistingDirectory(request.owner, toQt(request.caption), toQt(request.folder),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    return fromQt(QDir::toNativeSeparators(folder));
}

bool printerSetupDialog(QWidget* owner, QPrinter& printer)
{
    if (hooks().printerSetup)
        return hooks().printerSetup(owner, printer);
    QPrintDialog dialog(&printer, owner);
    makeMnemonicsUnique(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool printDialog(QWidget* owner, QPrinter& printer)
{
    if (hooks().print)
        return hooks().print(owner, printer);
    QPrintDialog dialog(&printer, owner);
    makeMnemonicsUnique(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

StandardDialogHooks setStandardDialogHooks(StandardDialogHooks next)
{
    StandardDialogHooks previous = std::move(hooks());
    hooks() = std::move(next);
    return previous;
}

}  // namespace velm::gui
