#include "platform/gui/standard_dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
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

// The extensions of a filter's patterns ("*.htm *.html" -> htm, html); none for "*.*".
QStringList extensionsOf(const FileFilter& filter)
{
    QStringList extensions;
    for (const QString& pattern : toQt(filter.pattern).split(u' ', Qt::SkipEmptyParts)) {
        const QString extension = pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
        if (!extension.isEmpty() && !extension.contains(u'*') && !extension.contains(u'?'))
            extensions << extension;
    }
    return extensions;
}

// The file dialog of the program. Saving, it gives a typed name the chosen type's
// extension when the name does not end in one of that type's extensions ("export" with
// "PDF (*.pdf)" becomes "export.pdf"), and asks before replacing a file of that name, as
// it asks for a name typed whole.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(const FileDialogRequest& request)
        : QFileDialog(request.owner, toQt(request.caption), toQt(request.folder)), filters_(request.filters)
    {}

    // The file chosen, its extension added.
    QString chosenFile() const { return extended_.isEmpty() ? selectedFiles().value(0) : extended_; }

    void accept() override
    {
        extended_.clear();
        const QStringList files = selectedFiles();
        if (acceptMode() != AcceptSave || files.size() != 1) {
            QFileDialog::accept();
            return;
        }
        const QString typed = files.front();
        const QString file = withChosenExtension(typed);
        const QFileInfo info(file);
        if (file == typed || info.isDir()) {
            QFileDialog::accept();
            return;
        }
        if (info.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        extended_ = file;
        QDialog::accept();
    }

private:
    QString withChosenExtension(const QString& file) const
    {
        const QFileInfo info(file);
        const auto chosen = nameFilters().indexOf(selectedNameFilter());
        if (info.isDir() || info.fileName().isEmpty() || chosen < 0 ||
            static_cast<std::size_t>(chosen) >= filters_.size())
            return file;
        const QStringList extensions = extensionsOf(filters_[static_cast<std::size_t>(chosen)]);
        for (const QString& extension : extensions)
            if (info.fileName().endsWith(u'.' + extension, Qt::CaseInsensitive))
                return file;
        return extensions.isEmpty() ? file : file + u'.' + extensions.front();
    }

    std::vector<FileFilter> filters_;
    QString extended_;
};

FileDialogAnswer runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    FileDialog dialog(request);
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
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = fromQt(QDir::toNativeSeparators(dialog.chosenFile()));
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
