#pragma once
// What the data grid needs of the table it shows: rows in the order of the table's
// current index, the record pointer as the current row, field values by column, a record
// lock around every write, and notices when the pointer or the data change. The data
// servers plug in through an adapter (ServerRowSource).
// Values are Windows-1252 text; rows are counted from 0.

#include "platform/runtime/text_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::gui {

enum class RowNotice {
    Position,     // the record pointer moved (GOTO, SKIP, GOTOP ...)
    RowChanged,   // one row's values changed (the row is given)
    RowsChanged,  // rows were added, removed or reordered: read everything again
};

class RowSourceListener {
public:
    virtual ~RowSourceListener() = default;
    virtual void rowSourceChanged(RowNotice notice, int row) = 0;
    // The source is being destroyed; the listener must forget it.
    virtual void rowSourceGone(class RowSource* source) = 0;
};

class RowSource {
public:
    virtual ~RowSource();

    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;  // -1 when there is no current row
    virtual bool goToRow(int row) = 0;
    virtual std::string fieldValue(int row, std::string_view field) const = 0;
    // The code page the values' table shows its text in (DbServer::textPage()): the grid
    // shows the characters it holds (gui::toQt with the page), which Windows-1252 may lack.
    virtual rt::TextPage textPage() const { return rt::CodePage::Windows1252; }
    // The heading of a field's column: the caption the source describes the field with,
    // else the field's name.
    virtual std::string fieldCaption(std::string_view field) const { return std::string(field); }

    // Writes go through a lock of the row: lockRow may fail (another user holds it), and
    // writeField is only called between a successful lockRow and unlockRow. Its value is read
    // by textPage() (gui::fromQt): a letter of that page Windows-1252 lacks stands in it as the
    // stand-in that writes it.
    [[nodiscard]] virtual bool lockRow(int row) = 0;
    virtual void unlockRow(int row) = 0;
    [[nodiscard]] virtual bool writeField(int row, std::string_view field, std::string_view value) = 0;
    // Why the last writeField refused the typed value (not a number, too long, ...), naming
    // the field; empty when it was not refused for the value.
    virtual std::string refusal() const { return {}; }
    // Why the last lockRow failed, as grids and data forms say it.
    virtual std::string lockRefusal() const;

    void addListener(RowSourceListener* listener);
    void removeListener(RowSourceListener* listener);

protected:
    void notify(RowNotice notice, int row = -1);

private:
    std::vector<RowSourceListener*> listeners_;
};

}  // namespace velm::gui
