#pragma once
// The archive dialogs' common form: _ARCHIVE_MASTER, a modal dialog with one data grid and
// a row of buttons, from which the club and judge archives derive; _PARCHIVMASTER, a
// smaller chooser form that nothing opens; and ARCHIVKEYHANDLER, a key function that
// nothing installs.
//
// A button, a grid key (BBROWKEY: Space SUCHE, Enter EDIT, Insert NEU, Delete DEL,
// Escape ABBRUCH, F3 KEYF3) and a double click (CELLDOUBLECLICK) call the dialog's method of
// that name, and nothing when the dialog has none. The grid is read-only: no cell is edited
// in place. The table a subclass attaches belongs to the grid and is closed with it.

#include <QKeyEvent>
#include <memory>
#include <vector>

#include "platform/dbserver/dbserver.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/server_row_source.h"
#include "toolkit/browse_grid.h"

namespace velm::persons {

// The grid and its table, shared by the archive forms.
class ArchiveGrid {
public:
    explicit ArchiveGrid(toolkit::BBROWKEY* grid) : grid_(grid) {}
    ~ArchiveGrid();

    toolkit::BBROWKEY* grid() const { return grid_; }
    // Binds the table (which the grid now owns) with the given columns.
    void attach(std::unique_ptr<dbs::DbServer> table, std::vector<gui::ColumnSpec> columns);
    dbs::DbServer* table() const { return table_.get(); }
    // Reads the table's rows again (after another server changed them) and shows its
    // current record.
    void refresh();
    // Closes the table with the grid (the grid's automatic close).
    void close();

private:
    toolkit::BBROWKEY* grid_;
    std::unique_ptr<dbs::DbServer> table_;
    std::unique_ptr<gui::ServerRowSource> rows_;
    std::vector<gui::ColumnSpec> columns_;
};

class _ARCHIVE_MASTER : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _ARCHIVE_MASTER(QWidget* owner);
    ~_ARCHIVE_MASTER() override;

    static const gui::DialogSpec& form();

    toolkit::BBROWKEY* browser() const { return archive_.grid(); }
    ArchiveGrid& archive() { return archive_; }

protected:
    void dialogClosing() override;

private:
    ArchiveGrid archive_;
};

class _PARCHIVMASTER : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _PARCHIVMASTER(QWidget* owner);
    ~_PARCHIVMASTER() override;

    static const gui::DialogSpec& form();
    toolkit::BBROWKEY* browser() const { return archive_.grid(); }

protected:
    void dialogClosing() override;

private:
    ArchiveGrid archive_;
};

// Calls the window's ARCHIVSUCHE on a blank; ignores every other key. Returns true.
bool ARCHIVKEYHANDLER(gui::MethodTarget& window, const QKeyEvent& key);

// Builds the read-only archive grid in the place of the form's control `name`: its keys
// call the dialog's methods, and a double click on a cell its CELLDOUBLECLICK.
toolkit::BBROWKEY* makeArchiveGrid(gui::ResourceDialog& dialog, std::string_view name);

}  // namespace velm::persons
