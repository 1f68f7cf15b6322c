#pragma once
// STDDATAWINDOW: the generic table window. An MDI child of the main window that shows any
// one table, either one record at a time as a form generated from the table's fields or
// several records in a grid, with record navigation, insert and delete, printing and
// closing. It carries STANDARDSHELLMENU with its tool bar and keys; exactly one of the two
// view buttons ("Form View", "Browse View") is pressed, the one of the current view.
//
// The window is bound to one data server for its whole life: a table server it opens
// itself over the given file (shared, read-only on request), or a server handed in.

#include "platform/dbserver/dbserver.h"
#include "platform/gui/data_window.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QStackedWidget;

namespace velm::gui {
class DataGrid;
class ServerRowSource;
struct ColumnSpec;
}  // namespace velm::gui

namespace velm::shell {

class VELMSHELLWINDOW;

// What the table windows say when a file cannot be opened, a value is not taken or a print
// fails (Windows-1252).
inline constexpr std::string_view kFileOpenErrorCaption =
    "Fehler beim \xD6"
    "ffnen";
inline constexpr std::string_view kCannotOpenText =
    " kann nicht ge\xF6"
    "ffnet werden.";
inline constexpr std::string_view kNotADbfText =
    " ist keine dBase-Tabelle (DBF) und kann nicht ge\xF6"
    "ffnet werden.";
inline constexpr std::string_view kRecordNotChangedText =
    "Der Datensatz konnte nicht ge\xE4"
    "ndert werden.";
inline constexpr std::string_view kPrintFailedText = "Die Liste konnte nicht gedruckt werden.";

inline constexpr int kFormViewButton = 17708;
inline constexpr int kBrowseViewButton = 17709;

class STDDATAWINDOW : public gui::DataWindow {
    Q_OBJECT
public:
    // `server` null: opens its own table server over `fileName`. Otherwise binds the given
    // server (owned by the caller, which must outlive the window); name and flag unused.
    STDDATAWINDOW(VELMSHELLWINDOW* owner, const std::string& fileName, bool readOnly,
                  dbs::DbServer* server = nullptr);
    ~STDDATAWINDOW() override;

    dbs::DbServer& SERVER() const { return *server_; }
    // False when the table could not be opened; SERVER().STATUS() holds the reason.
    bool isBound() const { return server_->isOpen(); }
    bool isFormView() const;
    gui::DataGrid* grid() const { return grid_; }
    // The form's edit of a field (1-based position), null for none.
    QLineEdit* formEdit(int position) const;
    std::string caption() const { return caption_; }
    // The size that shows every column of the table (and the whole form).
    QSize wantedSize() const;

    void FILECLOSE();
    void FILEPRINT();
    void VIEWFORM();
    void VIEWTABLE();
    void GOTOP();
    void SKIPPREVIOUS();
    void SKIPNEXT();
    void GOBOTTOM();
    void APPEND();
    void DELETE();

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    class FormFollower;
    void buildViews();
    void fillForm();
    void writeFormField(int position);
    // The box kRecordNotChangedText, with the reason below it when there is one.
    void showNotChanged(const std::string& reason);
    void pressViewButton(int pressed, int released);

    VELMSHELLWINDOW* owner_;
    bool readOnly_;
    std::unique_ptr<dbs::DbServer> ownServer_;
    dbs::DbServer* server_;
    std::string caption_;
    std::vector<std::string> fieldNames_;
    std::vector<gui::ColumnSpec> columns_;
    std::unique_ptr<gui::ServerRowSource> rows_;
    std::unique_ptr<FormFollower> follower_;
    QStackedWidget* pages_ = nullptr;
    QWidget* form_ = nullptr;
    gui::DataGrid* grid_ = nullptr;
    std::vector<QLineEdit*> edits_;
};

// DOOPENFILE's table window: creates it over the file, switches it to form view and shows
// it in the main window. A table that cannot be opened is reported and no window stays.
STDDATAWINDOW* openTableWindow(VELMSHELLWINDOW& owner, const std::string& fileName, bool readOnly);

}  // namespace velm::shell
