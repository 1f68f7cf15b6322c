#pragma once
// The standard dialogs the program uses: open (with the "read-only" choice), save as,
// folder choice, printer set-up and print. Each goes through a replaceable hook, like the
// message boxes, so that tests can answer them. Paths are Windows-1252 program text.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace velm::gui {

struct FileFilter {
    std::string description;  // "XML-Dateien"
    std::string pattern;      // "*.xml"
};

// A dialog without an owner belongs to the window that has the keyboard
// (Application::keyboardWindow), and gives the keyboard back to it as it closes.
struct FileDialogRequest {
    QWidget* owner = nullptr;
    std::string caption;
    std::string folder;    // start folder
    std::string fileName;  // proposed file name
    std::vector<FileFilter> filters;
    bool offerReadOnly = false;  // open: show the "read-only" check box
    // save as: the dialog asks before an existing file is chosen; off where the caller
    // asks its own question, so that the user is asked once
    bool confirmOverwrite = true;
};

struct FileDialogAnswer {
    bool accepted = false;
    std::string path;
    bool readOnly = false;
    int filterIndex = 0;  // 1-based index of the chosen filter, 0 when none
};

struct FolderDialogRequest {
    QWidget* owner = nullptr;
    std::string caption;
    std::string folder;
};

struct StandardDialogHooks {
    std::function<FileDialogAnswer(const FileDialogRequest&)> open;
    std::function<FileDialogAnswer(const FileDialogRequest&)> saveAs;
    std::function<std::string(const FolderDialogRequest&)> folder;  // empty: cancelled
    std::function<bool(QWidget* owner, QPrinter& printer)> printerSetup;
    std::function<bool(QWidget* owner, QPrinter& printer)> print;  // false: cancelled
};

FileDialogAnswer openFileDialog(const FileDialogRequest& request);
FileDialogAnswer saveAsDialog(const FileDialogRequest& request);
std::string folderDialog(const FolderDialogRequest& request);
// The printer set-up "Drucker einrichten": printer, paper and orientation of later prints
// (it prints nothing); false when cancelled.
bool printerSetupDialog(QWidget* owner, QPrinter& printer);
// The print dialog before a print: printer, pages and copies; false when cancelled.
bool printDialog(QWidget* owner, QPrinter& printer);

// Replaces the hooks (members left empty use the real dialogs); returns the previous set.
StandardDialogHooks setStandardDialogHooks(StandardDialogHooks hooks);

class ScopedStandardDialogHooks {
public:
    explicit ScopedStandardDialogHooks(StandardDialogHooks hooks)
        : previous_(setStandardDialogHooks(std::move(hooks)))
    {}
    ~ScopedStandardDialogHooks() { setStandardDialogHooks(std::move(previous_)); }
    ScopedStandardDialogHooks(const ScopedStandardDialogHooks&) = delete;
    ScopedStandardDialogHooks& operator=(const ScopedStandardDialogHooks&) = delete;

private:
    StandardDialogHooks previous_;
};

}  // namespace velm::gui
