/*
 * Shows rows of typed values in a sortable list inside a modal dialog and keeps what the user
 * picked. ARRAYBROWSER prepares images and columns, then loads the rows, each becoming a ListItem
 * with the raw values beside the cell texts. Sorting and GETRESULT use the raw values, while the
 * record number is parsed back from the text of the RECNO column. Header clicks, double clicks and
 * Enter reach the dialog, which sorts the list or stores the selection and closes.
 */
#include "toolkit/result_list.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/column_fit.h"
#include "platform/gui/images.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {

namespace {

const gui::DialogSpec kLvDialog{.name = "LVDIALOG",
                                .caption = "",
                                .width = 224,
                                .height = 108,
                                .font = {"MS Sans Serif", 8, false, false},
                                .style = gui::dialog_style::Centred};

constexpr gui::MenuItemSpec kArrayMenuItems[] = {
    gui::popup("dummy", 12987, "_DUMMY"),
    gui::item("&ExportDBF", {}, 12988, "EXPORTDBF"),
    gui::endPopup(),
};
const gui::MenuSpec kArrayMenu{.name = "ARRAYMENUE", .items = kArrayMenuItems};

// The column from which SETITIMANDCLOSE() takes NRECNO; without it NRECNO becomes 0.
constexpr std::string_view kRecNoSymbol = "RECNO";

// A list item keeps the values of its row beside the texts it shows.
class ListItem : public QTreeWidgetItem {
public:
    ListRow values;
    // 1-based position among the loaded rows, which sorting leaves unchanged.
    int index = 0;
};

// Values of different types are ordered by their place in the variant, so a mixed column still has
// a fixed order. Two values of a type not handled below count as equal.
int compareValues(const dbs::FieldValue& a, const dbs::FieldValue& b)
{
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (auto* text = std::get_if<std::string>(&a))
        return rt::collate(*text, std::get<std::string>(b));
    if (auto* number = std::get_if<double>(&a))
        return order(*number, std::get<double>(b));
    if (auto* logical = std::get_if<bool>(&a))
        return order(*logical, std::get<bool>(b));
    if (auto* date = std::get_if<rt::Date>(&a))
        return order(date->julian(), std::get<rt::Date>(b).julian());
    return 0;
}

// Qt stacks override cursors, so each one set needs its restore; the destructor does that on every
// way out of the scope.
struct BusyPointer {
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

std::string listCellText(const dbs::FieldValue& value)
{
    if (auto* text = std::get_if<std::string>(&value))
        return *text;
    if (auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        // Whole numbers below 1e15 are printed in full, others with up to 15 significant digits:
        // 12.5 gives "12.5" and 1e15 gives "1e+15".
        if (std::isfinite(*number) && *number == std::floor(*number) && std::fabs(*number) < 1e15)
            std::snprintf(buffer, sizeof buffer, "%.0f", *number);
        else
            std::snprintf(buffer, sizeof buffer, "%.15g", *number);
        return buffer;
    }
    if (auto* logical = std::get_if<bool>(&value))
        return *logical ? ".T." : ".F.";
    if (auto* date = std::get_if<rt::Date>(&value))
        return rt::DToC(*date);
    return {};
}

CUSTOMLISTVIEW::CUSTOMLISTVIEW(QWidget* owner) : QTreeWidget(owner)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row selection
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);            // sorting goes through SORTCOLUMN
    header()->setSectionsMovable(true);  // header drag and drop
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    setColumnCount(0);
}

// Yields a shared empty value for a foreign item or a column out of range, so the -1 of columnOf()
// can be passed straight in. Otherwise the reference lives no longer than the item.
const dbs::FieldValue& CUSTOMLISTVIEW::itemValue(const QTreeWidgetItem& item, int column)
{
    static const dbs::FieldValue none;
    const auto* listItem = dynamic_cast<const ListItem*>(&item);
    if (!listItem || column < 0 || column >= static_cast<int>(listItem->values.size()))
        return none;
    return listItem->values[column];
}

int CUSTOMLISTVIEW::itemIndex(const QTreeWidgetItem& item)
{
    const auto* listItem = dynamic_cast<const ListItem*>(&item);
    return listItem ? listItem->index : 0;
}

int CUSTOMLISTVIEW::columnOf(std::string_view symbol) const
{
    // addColumn() stores the symbols in upper case, so folding the argument makes the search
    // ignore case. Of two equal captions the first is found.
    const std::string wanted = rt::Upper(symbol);
    for (std::size_t i = 0; i < symbols_.size(); ++i)
        if (symbols_[i] == wanted)
            return static_cast<int>(i);
    return -1;
}

void CUSTOMLISTVIEW::addColumn(const ListColumn& column)
{
    // The index of the new column. symbols_ and declaredWidths_ grow together with the column
    // count, which lets other methods index them by column number.
    const int n = static_cast<int>(symbols_.size());
    setColumnCount(n + 1);
    headerItem()->setText(n, gui::toQt(column.caption));
    // Widths are given in characters: 15 at an average of 6 pixels become 90 pixels.
    declaredWidths_.push_back(column.width * fontMetrics().averageCharWidth());
    setColumnWidth(n, declaredWidths_.back());
    symbols_.push_back(rt::Upper(column.caption));
}

void CUSTOMLISTVIEW::fitColumns()
{
    // Limits the measuring to the first rows, which bounds the cost for long lists.
    const int last = std::min(topLevelItemCount(), gui::kMeasuredColumnRows);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, gui::fittedColumnWidth(*this, *header(), column, declaredWidths_[column], 0, last));
}

int CUSTOMLISTVIEW::fullWidth() const
{
    // Leaves room for the vertical scroll bar whether or not it shows, so the columns still fit
    // when it appears.
    return 2 * frameWidth() + header()->length() + verticalScrollBar()->sizeHint().width();
}

void CUSTOMLISTVIEW::announcePrimaryColumn()
{
    if (symbols_.empty())
        return;
    // A list with any other parent has no dialog to tell, and nothing happens.
    if (auto* dialog = qobject_cast<LVDIALOGWINDOW*>(parentWidget()))
        dialog->SETPRIMARYCOLUMN(symbols_.front());
}

void CUSTOMLISTVIEW::LOADCOLUMNHEADERS(const std::vector<ListColumn>& columns)
{
    // Columns are appended, so a second call adds to the existing ones.
    for (const ListColumn& column : columns)
        addColumn(column);
    announcePrimaryColumn();
}

void CUSTOMLISTVIEW::LOADIMAGES(const std::vector<std::string>& largeIcons,
                                const std::vector<std::string>& smallIcons)
{
    // Report view shows the small images; the large ones are kept for other views.
    (void)largeIcons;
    smallIcons_.clear();
    // Each name adds one entry, so the image number an IconRule returns is the position of the
    // name in the argument.
    for (const std::string& name : smallIcons)
        smallIcons_.push_back(QIcon(gui::findIconPixmap(name, QSize(16, 16))));
    if (!smallIcons_.empty())
        setIconSize(QSize(16, 16));
}

void CUSTOMLISTVIEW::LOADITEMS(const std::vector<ListRow>& rows, const IconRule& iconRule)
{
    if (rows.empty())
        return;
    // Without headers the first row decides: three values give the columns C1, C2 and C3.
    if (symbols_.empty())
        for (std::size_t i = 0; i < rows.front().size(); ++i)
            addColumn({"C" + std::to_string(i + 1), 15});
    // The first row sets the count for all rows: with 5 values and 3 columns, 3 are used. Longer
    // rows are cut, and shorter ones keep empty values at the end.
    const std::size_t used = std::min(rows.front().size(), symbols_.size());
    int rowNumber = 0;
    for (const ListRow& row : rows) {
        auto* item = new ListItem;
        item->index = ++rowNumber;
        item->values.assign(used, dbs::FieldValue{});
        for (std::size_t c = 0; c < used && c < row.size(); ++c) {
            item->values[c] = row[c];
            item->setText(static_cast<int>(c), gui::toQt(listCellText(row[c])));
        }
        if (iconRule) {
            // The rule gets a 1-based row number but returns a 0-based image number; one out of
            // range, such as -1, means no icon.
            const int image = iconRule(row, rowNumber);
            if (image >= 0 && image < static_cast<int>(smallIcons_.size()))
                item->setIcon(0, smallIcons_[image]);
        }
        addTopLevelItem(item);
    }
    // Has to wait until the rows are in, because their texts are measured.
    fitColumns();
    if (QTreeWidgetItem* first = topLevelItem(0)) {
        setCurrentItem(first);
        first->setSelected(true);
    }
    announcePrimaryColumn();
}

int CUSTOMLISTVIEW::SORTCOLUMN(const QTreeWidgetItem& first, const QTreeWidgetItem& second) const
{
    // Holds the symbol of the column last clicked. When it names no column, rows compare as equal
    // and the stable sort keeps their order.
    const int column = columnOf(STATUS.name);
    if (column < 0)
        return 0;
    const int direction = (listStyle & kSortDescendingBit) ? -1 : 1;
    const int order = compareValues(itemValue(first, column), itemValue(second, column));
    if (order > 0)
        return -direction;
    if (order < 0)
        return direction;
    return 0;
}

void CUSTOMLISTVIEW::sortWithComparator()
{
    // Remembered first, because taking items out changes the current item.
    QTreeWidgetItem* current = currentItem();
    std::vector<QTreeWidgetItem*> items;
    // Ownership passes to this function until the items are added again. Moving them keeps their
    // values, icon and index.
    while (topLevelItemCount() > 0)
        items.push_back(takeTopLevelItem(0));
    // Being stable, the sort keeps rows that are equal in this column in the order of the sort
    // before it.
    std::stable_sort(items.begin(), items.end(),
                     [this](QTreeWidgetItem* a, QTreeWidgetItem* b) { return SORTCOLUMN(*a, *b) < 0; });
    for (QTreeWidgetItem* item : items)
        addTopLevelItem(item);
    if (current) {
        setCurrentItem(current);
        current->setSelected(true);
    }
}

LVDIALOGWINDOW::LVDIALOGWINDOW(QWidget* owner) : gui::ResourceDialog(kLvDialog, owner, gui::DialogMode::Modal)
{
    // A sizing frame: the dialog may be resized, and the list follows.
    setMinimumSize(QSize(0, 0));
    setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    setSizeGripEnabled(true);
}

void LVDIALOGWINDOW::attachList(CUSTOMLISTVIEW* list)
{
    OLISTVIEW = list;
    // The signal passes the logical index, so a column dragged to another place still matches its
    // symbol.
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { LISTVIEWCOLUMNCLICK(column); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (OLISTVIEW && !OLISTVIEW->selectedItems().isEmpty())
            SETITIMANDCLOSE();
    });
}

int LVDIALOGWINDOW::SHOW()
{
    return showModal();
}

dbs::FieldValue LVDIALOGWINDOW::GETRESULT(std::optional<std::string_view> column) const
{
    // Failures come back as texts, kListGone or kNothingSelected, which a caller has to tell from
    // cell content. An unknown column gives an empty value instead.
    if (!OLISTVIEW)
        return std::string(kListGone);
    const QList<QTreeWidgetItem*> selected = OLISTVIEW->selectedItems();
    if (selected.isEmpty())
        return std::string(kNothingSelected);
    const int index = OLISTVIEW->columnOf(column ? *column : std::string_view(SYMPRIMARYCOLUMN));
    return CUSTOMLISTVIEW::itemValue(*selected.front(), index);
}

void LVDIALOGWINDOW::SETITIMANDCLOSE()
{
    if (!OLISTVIEW)
        return;
    const QList<QTreeWidgetItem*> selected = OLISTVIEW->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem& item = *selected.front();
    const int recnoColumn = OLISTVIEW->columnOf(kRecNoSymbol);
    // Read from the shown text, so "42" gives 42; zero and negative numbers end up as 0 below.
    const double recno = recnoColumn >= 0 ? rt::Val(gui::fromQt(item.text(recnoColumn))) : 0;
    NRECNO = recno > 0 ? static_cast<std::uint32_t>(recno) : 0;
    NITEMNO = CUSTOMLISTVIEW::itemIndex(item);
    endDialog(1);
}

void LVDIALOGWINDOW::LISTVIEWCOLUMNCLICK(int column)
{
    if (!OLISTVIEW || column < 0 || column >= static_cast<int>(OLISTVIEW->columnSymbols().size()))
        return;
    BusyPointer busy;
    OLISTVIEW->STATUS.name = OLISTVIEW->columnSymbols()[column];
    std::uint32_t& bits = OLISTVIEW->listStyle;
    // The bits belong to the list, not to a column: a click on another column swaps them too. With
    // neither set, the first click sets kSortAscendingBit.
    if (bits & kSortAscendingBit) {
        bits = (bits & ~kSortAscendingBit) | kSortDescendingBit;
    } else {
        bits = (bits & ~kSortDescendingBit) | kSortAscendingBit;
    }
    OLISTVIEW->sortWithComparator();
}

void LVDIALOGWINDOW::EXPORTDBF()
{
    gui::MessageBoxRequest request;
    request.owner = this;
    request.caption = "Information";
    request.text = "EXPORT..........";
    request.icon = gui::MsgIcon::Information;
    gui::showMessageBox(request);
}

bool LVDIALOGWINDOW::callMethod(std::string_view name)
{
    if (gui::sameSymbol(name, "EXPORTDBF")) {
        EXPORTDBF();
        return true;
    }
    return false;
}

bool LVDIALOGWINDOW::hasMethod(std::string_view name) const
{
    return gui::sameSymbol(name, "EXPORTDBF") || gui::sameSymbol(name, "SETPRIMARYCOLUMN");
}

void LVDIALOGWINDOW::keyPressEvent(QKeyEvent* event)
{
    // These keys are not passed on to the base class, so Enter with nothing selected leaves the
    // dialog open.
    switch (event->key()) {
    case Qt::Key_Escape: endDialog(2); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: SETITIMANDCLOSE(); return;
    default: gui::ResourceDialog::keyPressEvent(event);
    }
}

void LVDIALOGWINDOW::resizeEvent(QResizeEvent* event)
{
    gui::ResourceDialog::resizeEvent(event);
    // No layout manages the list, so it is stretched over the dialog here; a resize before
    // attachList() finds none.
    if (OLISTVIEW)
        OLISTVIEW->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void LVDIALOGWINDOW::dialogClosing()
{
    // Keeps the primary column's value, or one of GETRESULT()'s failure texts, for use after
    // closing.
    URESULT = GETRESULT();
}

void ARRAYBROWSER(CUSTOMLISTVIEW& list, const std::vector<ListRow>& rows,
                  const std::vector<ListColumn>& columns, const IconRule& iconRule,
                  const std::vector<std::string>& largeIcons, const std::vector<std::string>& smallIcons)
{
    // Comes first because LOADITEMS() looks the images up while it builds each row.
    list.LOADIMAGES(largeIcons, smallIcons);
    // The generated columns make LOADITEMS() add none of its own, and LOADCOLUMNHEADERS() with its
    // empty argument then only announces the primary column.
    if (columns.empty()) {
        list.setHeaderHidden(true);
        if (!rows.empty())
            for (std::size_t i = 0; i < rows.front().size(); ++i)
                list.addColumn({"C" + std::to_string(i + 1), 15});
    }
    list.LOADCOLUMNHEADERS(columns);
    list.LOADITEMS(rows, iconRule);
    list.setFocus();
}

std::unique_ptr<LVDIALOGWINDOW> ARRAYBROWSER(QWidget* owner, const std::vector<ListRow>& rows,
                                             const std::vector<ListColumn>& columns, const IconRule& iconRule,
                                             const std::vector<std::string>& largeIcons,
                                             const std::vector<std::string>& smallIcons)
{
    auto dialog = std::make_unique<LVDIALOGWINDOW>(owner);
    // The hex escape ends before the g, which is no hex digit, so it yields a single character.
    dialog->setCaption(std::to_string(rows.size()) + " Auswahlm\xF6glichkeiten...");
    dialog->resize(680, 200);
    // The dialog, as Qt parent, deletes the list; announcePrimaryColumn() also finds it through
    // this link.
    auto* list = new CUSTOMLISTVIEW(dialog.get());
    list->setGeometry(0, 0, 675, 172);
    dialog->attachList(list);
    ARRAYBROWSER(*list, rows, columns, iconRule, largeIcons, smallIcons);
    if (!list->columnSymbols().empty())
        dialog->SETPRIMARYCOLUMN(list->columnSymbols().front());
    // Wide enough for every column (the screen's free area limits it when it is shown).
    dialog->resize(std::max(dialog->width(), list->fullWidth()), dialog->height());
    // Set directly, because Qt holds back the resize event of a hidden widget until it is shown.
    list->setGeometry(dialog->rect());
    list->show();
    return dialog;
}

ARRAYMENUE::ARRAYMENUE(QObject* parent) : gui::Menu(kArrayMenu, parent) {}

}  // namespace velm::toolkit
