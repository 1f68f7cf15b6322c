#pragma once
// The result list: rows of values in a list control in report view, one column per value.
// A click on a column header sorts by that column (the first click shows the largest
// values first, the next the smallest first, and so on; values compare by their own type,
// so 9 comes before 10); a double click or Enter takes the selected row and Esc leaves.
// - ARRAYBROWSER builds the dialog (or fills a given list control) from rows, column
//   definitions and optional icons;
// - LVDIALOGWINDOW is the resizable modal dialog around the list; after it has ended the
//   caller reads its result (1 a row was taken, 2 Esc), RECNO and ITEMNO;
// - CUSTOMLISTVIEW is the list control with full-row selection and movable columns;
// - ARRAYMENUE is the context menu with its one item "&ExportDBF".

#include <QPointer>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/data_server.h"
#include "platform/gui/hyper_label.h"
#include "platform/gui/menu.h"
#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

using ListRow = std::vector<dbs::FieldValue>;

struct ListColumn {
    std::string caption;
    int width = 15;  // characters of the list's font
};

// Gives the image index of a row (row number from 1).
using IconRule = std::function<int(const ListRow& row, int rowNumber)>;

// The list style bits that hold the sort direction.
inline constexpr std::uint32_t kSortAscendingBit = 0x10;
inline constexpr std::uint32_t kSortDescendingBit = 0x20;

inline constexpr std::string_view kNothingSelected = "Nichts ausgew\xE4hlt";
inline constexpr std::string_view kListGone = "Listview schon zerst\xF6rt";

// The text a value shows in a list cell.
std::string listCellText(const dbs::FieldValue& value);

class CUSTOMLISTVIEW : public QTreeWidget {
    Q_OBJECT
public:
    explicit CUSTOMLISTVIEW(QWidget* owner);

    void LOADCOLUMNHEADERS(const std::vector<ListColumn>& columns);
    void LOADIMAGES(const std::vector<std::string>& largeIcons, const std::vector<std::string>& smallIcons);
    void LOADITEMS(const std::vector<ListRow>& rows, const IconRule& iconRule = {});

    // The comparator of the sort: -1, 0 or 1 for two items by the status label's column.
    int SORTCOLUMN(const QTreeWidgetItem& first, const QTreeWidgetItem& second) const;
    // Sorts the items with SORTCOLUMN (an item goes first when it compares below 0).
    void sortWithComparator();

    // The column symbols (captions in upper case), in column order.
    const std::vector<std::string>& columnSymbols() const { return symbols_; }
    int columnOf(std::string_view symbol) const;
    void addColumn(const ListColumn& column);

    gui::HyperLabel STATUS;       // its name is the sort column's symbol
    std::uint32_t listStyle = 0;  // the sort direction bits

    // The value a list item holds in a column, and its row number (from 1).
    static const dbs::FieldValue& itemValue(const QTreeWidgetItem& item, int column);
    static int itemIndex(const QTreeWidgetItem& item);

    // The width that shows every column without scrolling sideways.
    int fullWidth() const;

private:
    void announcePrimaryColumn();
    // Each column as wide as its declared width, its heading and the longest text of the
    // rows shown first, so that a nine-digit key or a long name is not cut.
    void fitColumns();

    std::vector<std::string> symbols_;
    std::vector<int> declaredWidths_;  // pixels, by column
    std::vector<QIcon> smallIcons_;
};

class LVDIALOGWINDOW : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit LVDIALOGWINDOW(QWidget* owner);

    int SHOW();
    dbs::FieldValue GETRESULT(std::optional<std::string_view> column = std::nullopt) const;
    void SETITIMANDCLOSE();
    void SETPRIMARYCOLUMN(std::string_view symbol) { SYMPRIMARYCOLUMN = std::string(symbol); }
    void LISTVIEWCOLUMNCLICK(int column);
    void EXPORTDBF();
    int ITEMNO() const { return NITEMNO; }
    std::uint32_t RECNO() const { return NRECNO; }

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

    std::string SYMPRIMARYCOLUMN;
    dbs::FieldValue URESULT;
    QPointer<CUSTOMLISTVIEW> OLISTVIEW;
    int NITEMNO = 0;
    std::uint32_t NRECNO = 0;

    void attachList(CUSTOMLISTVIEW* list);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dialogClosing() override;
};

// Builds the result dialog over `owner`, not yet shown; its caption counts the rows.
std::unique_ptr<LVDIALOGWINDOW> ARRAYBROWSER(QWidget* owner, const std::vector<ListRow>& rows,
                                             const std::vector<ListColumn>& columns = {},
                                             const IconRule& iconRule = {},
                                             const std::vector<std::string>& largeIcons = {},
                                             const std::vector<std::string>& smallIcons = {});
// Fills a given list control in place.
void ARRAYBROWSER(CUSTOMLISTVIEW& list, const std::vector<ListRow>& rows,
                  const std::vector<ListColumn>& columns = {}, const IconRule& iconRule = {},
                  const std::vector<std::string>& largeIcons = {},
                  const std::vector<std::string>& smallIcons = {});

// The context menu of the list; choosing its item calls the owner's EXPORTDBF.
class ARRAYMENUE : public gui::Menu {
    Q_OBJECT
public:
    explicit ARRAYMENUE(QObject* parent = nullptr);
};

}  // namespace velm::toolkit
