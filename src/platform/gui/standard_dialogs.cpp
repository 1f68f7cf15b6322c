#include "platform/gui/standard_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>

#include "platform/gui/application.h"
#include "platform/gui/drop_down_keys.h"
#include "platform/gui/message_box.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/printer_setup_dialog.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"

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

// Asks, in the words of Qt's file dialog, whether the file may be replaced.
bool replaceConfirmed(QWidget* dialog, const QFileInfo& file)
{
    return QMessageBox::warning(dialog, dialog->windowTitle(),
                                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Whether the program's text (Windows-1252, "\\" a folder separator) names exactly this
// path: otherwise every caller would read or write another file than the one chosen.
bool programTextNames(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const std::string text = fromQt(native);
    return !path.contains(u'\\') && toQt(text) == native &&
           rt::toNativePath(text) == std::filesystem::path(path.toStdString());
}

// The file and folder dialog of the program.
// - The name in its name field is taken whole. Qt reads double quotes there as a list of
//   names ("a" "b"), so that a name that holds quotes (Fr "1" & (x).zip) would choose
//   another file, the part between the quotes; and it greys its "Open" button for such a
//   name, which the dialog keeps usable while the name, taken whole, names what it opens.
// - Saving, it gives a typed name the chosen type's extension when the name does not end in
//   one of that type's extensions ("export" with "PDF (*.pdf)" becomes "export.pdf"), and
//   asks before replacing a file of that name, as it asks for a name typed whole.
// - A path the program's text cannot carry (a backslash, or a character outside
//   Windows-1252) is refused with a message, and the dialog stays open.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* owner, const std::string& caption, const std::string& folder,
               std::vector<FileFilter> filters = {})
        : QFileDialog(owner ? owner : Application::keyboardWindow(), toQt(caption), toQt(folder)),
          filters_(std::move(filters))
    {}

    // The file or folder chosen.
    QString chosenFile() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        // The dialog's widgets exist once it shows. Qt enables and greys its accept button
        // as the name or the selection change; a grey one is made usable again for a name
        // taken whole.
        if (!acceptButton_) {
            if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                acceptButton_ = box->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            if (acceptButton_)
                acceptButton_->installEventFilter(this);
            // Typing keeps a grey button grey without a change Qt would tell: the name is
            // looked at after Qt has looked at it.
            if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                connect(nameField, &QLineEdit::textChanged, this, [this] { keepAcceptUsable(); });
        }
        keepAcceptUsable();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == acceptButton_ && event->type() == QEvent::EnabledChange)
            keepAcceptUsable();
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override
    {
        chosen_.clear();
        auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameField ? nameField->text() : QString();
        const bool whole = typed.contains(u'"');
        const QStringList selected = selectedFiles();
        if (!whole && selected.size() != 1) {
            QFileDialog::accept();
            return;
        }
        const QString named = whole ? typedPath(typed) : selected.front();
        if (fileMode() != Directory && QFileInfo(named).isDir()) {
            if (!whole) {
                QFileDialog::accept();  // opens the folder
                return;
            }
            setDirectory(named);
            nameField->clear();
            return;
        }
        const QString file = acceptMode() == AcceptSave ? withChosenExtension(named) : named;
        const QFileInfo info(file);
        if (whole && (fileMode() == ExistingFile || fileMode() == Directory) &&
            !(fileMode() == Directory ? info.isDir() : info.exists())) {
            QMessageBox::warning(this, windowTitle(),
                                 fileMode() == Directory
                                     ? QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct "
                                                       "directory name was given.")
                                           .arg(file)
                                     : QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name "
                                                       "was given.")
                                           .arg(file));
            return;
        }
        if (!programTextNames(file)) {
            refuseName(file);
            return;
        }
        if (!whole && file == named) {
            QFileDialog::accept();
            return;
        }
        if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite) &&
            !replaceConfirmed(this, info))
            return;
        chosen_ = file;
        QDialog::accept();
    }

private:
    // A name with quotes that, taken whole, names what the dialog opens (any name, saving).
    bool typedWholeNamesTarget() const
    {
        const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameField ? nameField->text() : QString();
        if (!typed.contains(u'"'))
            return false;
        const QFileInfo named(typedPath(typed));
        return fileMode() == AnyFile || (fileMode() == Directory ? named.isDir() : named.exists());
    }

    void keepAcceptUsable()
    {
        if (acceptButton_ && !acceptButton_->isEnabled() && typedWholeNamesTarget())
            acceptButton_->setEnabled(true);
    }

    // The typed name as one path: relative to the folder shown, "~" the home folder.
    QString typedPath(QString name) const
    {
        if (name == QStringLiteral("~") || name.startsWith(QStringLiteral("~/")))
            name = QDir::homePath() + name.mid(1);
        return QDir::cleanPath(directory().absoluteFilePath(name));
    }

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

    void refuseName(const QString& path)
    {
        const bool english = Application::currentLanguage() == Language::English;
        const QString text =
            english ? QStringLiteral("This name cannot be used:\n") + path +
                          QStringLiteral("\nIt holds a character the program cannot use in file names (a backslash "
                                         "or a character outside the Windows character set).")
                    : QStringLiteral("Dieser Name kann nicht verwendet werden:\n") + path +
                          QStringLiteral("\nEr enth\u00E4lt ein Zeichen, das das Programm in Dateinamen nicht "
                                         "verwenden kann (einen umgekehrten Schr\u00E4gstrich oder ein Zeichen "
                                         "au\u00DFerhalb des Windows-Zeichensatzes).");
        showMessageBox({this, fromQt(windowTitle()), fromQt(text), MsgIcon::Warning, MsgButtons::Ok, 1});
    }

    std::vector<FileFilter> filters_;
    QString chosen_;
    QPointer<QPushButton> acceptButton_;
};

// Qt's print dialog. Printing into a PDF file, it gives a name that does not end in ".pdf"
// that extension ("gedruckt" becomes "gedruckt.pdf"), as the save dialogs give a typed name
// the chosen type's, and asks before replacing a file of that name. A file in a folder that
// does not exist is refused naming the folder and what to do.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter& printer, QWidget* owner)
        : QPrintDialog(&printer, owner ? owner : Application::keyboardWindow())
    {
        // Qt checks the file before the dialog accepts, and calls a file in a folder that does
        // not exist write-protected: the folder is looked at first, then Qt's check runs. Qt's
        // printer takes a relative name in the home folder, while its check looks in the
        // working folder: the field gets the name the printer takes before anything looks at it.
        auto* buttons = findChild<QDialogButtonBox*>();
        if (buttons && QObject::disconnect(buttons, SIGNAL(accepted()), this, SLOT(_q_checkFields())))
            connect(buttons, &QDialogButtonBox::accepted, this, [this] {
                nameFileInHomeFolder();
                if (fileFolderExists())
                    QMetaObject::invokeMethod(this, "_q_checkFields");
            });
    }

    // Qt has checked the name as typed (not a folder, writable, replacing it asked for);
    // the dialog takes the name from its file field when it hands the choice to the printer.
    void accept() override
    {
        // The file field of Qt's dialog is enabled while "print to a PDF file" is chosen.
        auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!field || !field->isEnabled()) {
            QPrintDialog::accept();
            return;
        }
        if (!fileFolderExists())
            return;
        const bool extended = !field->text().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
        const QString file = extended ? field->text() + QStringLiteral(".pdf") : field->text();
        const QFileInfo info = fileInfo(file);
        if (extended) {
            if (info.isDir()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    QPrintDialog::tr("%1 is a directory.\nPlease choose a different file name.").arg(file));
                return;
            }
            if (info.exists() && !replaceConfirmed(this, info))
                return;
            field->setText(file);
        }
        QPrintDialog::accept();
    }

private:
    // A relative name is taken in the home folder, as the dialog takes it.
    static QFileInfo fileInfo(const QString& file)
    {
        return QFileInfo(QDir::isRelativePath(file) ? QDir::homePath() + u'/' + file : file);
    }

    // A relative file name as the printer takes it: in the home folder.
    void nameFileInHomeFolder()
    {
        auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (field && field->isEnabled() && !field->text().isEmpty() && QDir::isRelativePath(field->text()))
            field->setText(fileInfo(field->text()).filePath());
    }

    // Whether the folder of the file printed into exists (true when printing on a printer);
    // when it does not, the folder is named with the way on, and the dialog keeps the name.
    bool fileFolderExists()
    {
        auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!field || !field->isEnabled())
            return true;
        const QFileInfo info = fileInfo(field->text());
        if (info.absoluteDir().exists())
            return true;
        refuseMissingFolder(QDir::toNativeSeparators(info.absolutePath()));
        field->setFocus();
        return false;
    }

    void refuseMissingFolder(const QString& folder)
    {
        const bool english = Application::currentLanguage() == Language::English;
        const QString text =
            english ? QStringLiteral("The folder \"%1\" does not exist, so no file can be printed into it.\n"
                                     "Give a folder that exists (\"...\" beside the name chooses one), or create "
                                     "the folder first.")
                          .arg(folder)
                    : QStringLiteral("Den Ordner \"%1\" gibt es nicht, darum kann keine Datei in ihn gedruckt "
                                     "werden.\nGeben Sie einen vorhandenen Ordner an (\"...\" neben dem Namen "
                                     "w\u00E4hlt einen aus), oder legen Sie den Ordner zuerst an.")
                          .arg(folder);
        showMessageBox({this, fromQt(windowTitle()), fromQt(text), MsgIcon::Warning, MsgButtons::Ok, 1});
    }
};

bool runPrintDialog(QWidget* owner, QPrinter& printer)
{
    PrintDialog dialog(printer, owner);
    keepMnemonicsUnique(&dialog);
    useWindowsDropDownKeysIn(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

FileDialogAnswer runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    FileDialog dialog(request.owner, request.caption, request.folder, request.filters);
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
    keepMnemonicsUnique(&dialog);
    useWindowsDropDownKeysIn(&dialog);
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
    FileDialog dialog(request.owner, request.caption, request.folder);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    keepMnemonicsUnique(&dialog);
    useWindowsDropDownKeysIn(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return fromQt(QDir::toNativeSeparators(dialog.chosenFile()));
}

bool printerSetupDialog(QWidget* owner, QPrinter& printer)
{
    if (hooks().printerSetup)
        return hooks().printerSetup(owner, printer);
    PrinterSetupDialog dialog(printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool printDialog(QWidget* owner, QPrinter& printer)
{
    if (hooks().print)
        return hooks().print(owner, printer);
    return runPrintDialog(owner, printer);
}

StandardDialogHooks setStandardDialogHooks(StandardDialogHooks next)
{
    StandardDialogHooks previous = std::move(hooks());
    hooks() = std::move(next);
    return previous;
}

}  // namespace velm::gui
