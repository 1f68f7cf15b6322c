#include "shell/table_window.h"

#include "data/apr.h"
#include "data/lock_retry.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/list_printer.h"
#include "platform/gui/message_box.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "shell/menus.h"
#include "shell/table_upgrade.h"
#include "shell/velm_shell_window.h"
#include "toolkit/message_boxes.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace velm::shell {

namespace {

constexpr std::string_view kCaptionPrefix = "Browse Database: ";

// Field types whose values are shown right-aligned.
bool alignsRight(char type)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

// A grid column is as wide as the field, within reason.
int columnWidth(const dbs::FieldInfo& info)
{
    const int width = info.type == 'D' ? 10 : info.type == 'M' ? 20 : info.length;
    return std::clamp(std::max<int>(width, static_cast<int>(info.name.size())), 4, 40);
}

// The client size that shows every column of the grid (header text and field width) and
// a dozen rows, or the whole form when that is taller.
QSize columnsSize(const gui::DataGrid& grid, const QWidget& form)
{
    int width = 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        width += grid.columnWidth(column);
    const int rows = grid.horizontalHeader()->sizeHint().height() +
                     12 * grid.verticalHeader()->defaultSectionSize() + 2 * grid.frameWidth();
    const QSize formSize = form.sizeHint();
    return QSize(std::max(width, formSize.width()), std::max(rows, formSize.height()));
}

}  // namespace

// Keeps the form on the server's current record.
class STDDATAWINDOW::FormFollower : public dbs::ServerObserver {
public:
    explicit FormFollower(STDDATAWINDOW& window) : window_(window) {}
    void NOTIFY(dbs::DataServer&, dbs::Notice, int) override { window_.fillForm(); }

private:
    STDDATAWINDOW& window_;
};

STDDATAWINDOW::STDDATAWINDOW(VELMSHELLWINDOW* owner, const std::string& fileName, bool readOnly,
                             dbs::DbServer* server)
    : gui::DataWindow(nullptr), owner_(owner), readOnly_(!server && readOnly)
{
    setMenu(STANDARDSHELLMENU());
    // The tool bar exists from the start, so that its view buttons can be pressed before
    // the main window first shows it.
    menu()->toolBar(nullptr);
    if (server) {
        server_ = server;
        caption_ = std::string(kCaptionPrefix) + server->ALIAS();
    } else {
        dbs::OpenSpec spec;
        spec.file = rt::toNativePath(fileName);
        spec.shared = true;
        spec.readOnly = readOnly;
        ownServer_ = std::make_unique<dbs::DbServer>(spec);
        server_ = ownServer_.get();
        caption_ = std::string(kCaptionPrefix) + fileName;
    }
    setCaption(caption_);
    buildViews();
    pressViewButton(kFormViewButton, 0);
}

STDDATAWINDOW::~STDDATAWINDOW()
{
    // The grid and the form read the row source and the server: they go first.
    delete pages_;
    if (follower_)
        server_->detach(follower_.get());
}

void STDDATAWINDOW::buildViews()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    // The form: one labelled edit per field.
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    form_ = new QWidget(scroll);
    auto* fields = new QFormLayout(form_);
    for (int position = 1; position <= server_->FCOUNT(); ++position) {
        const dbs::FieldInfo info = server_->fieldInfo(position);
        fieldNames_.push_back(info.name);
        auto* edit = new QLineEdit(form_);
        if (info.type == 'C')
            edit->setMaxLength(info.length);
        if (alignsRight(info.type))
            edit->setAlignment(Qt::AlignRight);
        edit->setReadOnly(readOnly_);
        connect(edit, &QLineEdit::editingFinished, this, [this, position] { writeFormField(position); });
        fields->addRow(gui::toQt(info.name), edit);
        edits_.push_back(edit);
    }
    scroll->setWidget(form_);
    pages_->addWidget(scroll);

    // The table: one column per field.
    for (int position = 1; position <= server_->FCOUNT(); ++position) {
        const dbs::FieldInfo info = server_->fieldInfo(position);
        gui::ColumnSpec column;
        column.field = fieldNames_[position - 1];
        column.caption = fieldNames_[position - 1];
        column.width = columnWidth(info);
        column.align = alignsRight(info.type) ? gui::ColumnAlign::Right : gui::ColumnAlign::Left;
        columns_.push_back(column);
    }
    rows_ = std::make_unique<gui::ServerRowSource>(*server_);
    grid_ = new gui::DataGrid(pages_);
    grid_->setOwner(this);
    grid_->setSource(rows_.get(), columns_);
    grid_->setReadOnly(readOnly_);
    pages_->addWidget(grid_);

    follower_ = std::make_unique<FormFollower>(*this);
    server_->attach(follower_.get());
    fillForm();
}

QLineEdit* STDDATAWINDOW::formEdit(int position) const
{
    if (position < 1 || position > static_cast<int>(edits_.size()))
        return nullptr;
    return edits_[position - 1];
}

void STDDATAWINDOW::fillForm()
{
    const int row = rows_ ? rows_->currentRow() : -1;
    for (std::size_t index = 0; index < edits_.size(); ++index) {
        const std::string value = row >= 0 ? rows_->fieldValue(row, fieldNames_[index]) : std::string();
        gui::setEditText(edits_[index], value, rows_ ? rows_->textPage() : rt::TextPage{});
        edits_[index]->setModified(false);
    }
}

void STDDATAWINDOW::writeFormField(int position)
{
    QLineEdit* edit = formEdit(position);
    if (!edit || !edit->isModified() || !rows_)
        return;
    edit->setModified(false);
    const int row = rows_->currentRow();
    bool written = false;
    if (row >= 0 && rows_->lockRow(row)) {
        written = rows_->writeField(row, fieldNames_[position - 1], gui::editText(edit));
        rows_->unlockRow(row);
    }
    if (!written)
        showNotChanged(!rows_->refusal().empty() ? rows_->refusal() : server_->STATUS());
    fillForm();
}

void STDDATAWINDOW::showNotChanged(const std::string& reason)
{
    gui::MessageBoxRequest request;
    request.owner = this;
    request.caption = caption_;
    request.text = reason.empty() ? std::string(kRecordNotChangedText)
                                  : std::string(kRecordNotChangedText) + "\r\n" + reason;
    request.icon = gui::MsgIcon::Stop;
    gui::showMessageBox(request);
}

QSize STDDATAWINDOW::wantedSize() const
{
    return columnsSize(*grid_, *form_);
}

bool STDDATAWINDOW::isFormView() const
{
    return pages_->currentIndex() == 0;
}

void STDDATAWINDOW::pressViewButton(int pressed, int released)
{
    if (!menu())
        return;
    if (released)
        menu()->setToolButtonPressed(released, false);
    menu()->setToolButtonPressed(pressed, true);
}

void STDDATAWINDOW::FILECLOSE()
{
    server_->CLOSE();
    closeWindow();
}

// Prints the table as a plain list of its grid's rows and columns, after the print dialog.
void STDDATAWINDOW::FILEPRINT()
{
    QPrinter& printer = owner_->PRINTER();
    if (!gui::printDialog(this, printer))
        return;
    if (auto printed = gui::printList(printer, *grid_->gridModel(), caption_); !printed) {
        gui::MessageBoxRequest request;
        request.owner = this;
        request.caption = caption_;
        request.text = std::string(kPrintFailedText) + "\r\n" + printed.error();
        request.icon = gui::MsgIcon::Stop;
        gui::showMessageBox(request);
    }
}

void STDDATAWINDOW::VIEWFORM()
{
    pressViewButton(kFormViewButton, kBrowseViewButton);
    fillForm();
    pages_->setCurrentIndex(0);
}

void STDDATAWINDOW::VIEWTABLE()
{
    pressViewButton(kBrowseViewButton, kFormViewButton);
    pages_->setCurrentIndex(1);
}

void STDDATAWINDOW::GOTOP()
{
    server_->GOTOP();
}
void STDDATAWINDOW::GOBOTTOM()
{
    server_->GOBOTTOM();
}

void STDDATAWINDOW::SKIPNEXT()
{
    server_->SKIP(1);
    if (server_->eof())
        server_->GOBOTTOM();
}

void STDDATAWINDOW::SKIPPREVIOUS()
{
    server_->SKIP(-1);
    if (server_->bof())
        server_->GOTOP();
}

void STDDATAWINDOW::APPEND()
{
    if (!server_->APPEND() || !server_->COMMIT() || !server_->UNLOCK())
        showNotChanged(server_->STATUS());
}

void STDDATAWINDOW::DELETE()
{
    if (server_->eof())
        return;
    if (!data::lockRecordForSave(*server_) || !server_->DELETE() || !server_->COMMIT() || !server_->UNLOCK()) {
        const std::string reason = server_->STATUS();
        (void)server_->UNLOCK();  // releases a lock left by the refused step; the refusal is what is shown
        showNotChanged(reason);
    }
}

bool STDDATAWINDOW::callMethod(std::string_view name)
{
    using Method = void (STDDATAWINDOW::*)();
    static constexpr std::array<std::pair<std::string_view, Method>, 10> kMethods{{
        {"FILECLOSE", &STDDATAWINDOW::FILECLOSE},
        {"FILEPRINT", &STDDATAWINDOW::FILEPRINT},
        {"VIEWFORM", &STDDATAWINDOW::VIEWFORM},
        {"VIEWTABLE", &STDDATAWINDOW::VIEWTABLE},
        {"GOTOP", &STDDATAWINDOW::GOTOP},
        {"SKIPPREVIOUS", &STDDATAWINDOW::SKIPPREVIOUS},
        {"SKIPNEXT", &STDDATAWINDOW::SKIPNEXT},
        {"GOBOTTOM", &STDDATAWINDOW::GOBOTTOM},
        {"APPEND", &STDDATAWINDOW::APPEND},
        {"DELETE", &STDDATAWINDOW::DELETE},
    }};
    for (const auto& [symbol, method] : kMethods) {
        if (gui::sameSymbol(symbol, name)) {
            (this->*method)();
            return true;
        }
    }
    return gui::DataWindow::callMethod(name);
}

bool STDDATAWINDOW::hasMethod(std::string_view name) const
{
    for (std::string_view symbol : {"FILECLOSE", "FILEPRINT", "VIEWFORM", "VIEWTABLE", "GOTOP",
                                    "SKIPPREVIOUS", "SKIPNEXT", "GOBOTTOM", "APPEND", "DELETE"}) {
        if (gui::sameSymbol(symbol, name))
            return true;
    }
    return gui::DataWindow::hasMethod(name);
}

namespace {

// Whether `table` is one of Velm's tables in an older layout (a results table by its event
// number), read from its header.
bool inOlderLayout(const std::filesystem::path& table)
{
    const std::string name = rt::Upper(table.filename().string());
    const std::string results = rt::Upper(data::APR::LAYOUT().fileName);
    const std::string event = name.ends_with(results) ? name.substr(0, name.size() - results.size()) : std::string();
    const auto older = tablesInOlderLayout(table.parent_path(), event);
    return std::any_of(older.begin(), older.end(),
                       [&table](const std::filesystem::path& found) { return data::sameTableFile(found, table); });
}

// Why a table of the data folder is shown, not written: the start-up check holds it back, or
// no check of this session has looked at it (the results table of another event, any other
// table of the folder) and an edit could harm it: one of an older layout waits for its
// adaptation, and one whose header names an index file that is gone is damaged (an edit would
// go past the index its repair rebuilds). A sound table is edited as it is (the window's open
// builds nothing in it).
std::optional<rt::Error> tableWindowRefusal(const data::DataHost& host, const std::filesystem::path& table)
{
    if (auto held = host.writeRefusal(table))
        return held;
    if (host.sessionCheck(table) != data::SessionCheck::NotYet)
        return std::nullopt;
    if (inOlderLayout(table))
        return data::notLookedAtOlderRefusal();
    if (dbs::indexLost(table))
        return rt::Error{"ihre Indexdatei \"" + dbs::indexPathFor(table).filename().string() + "\" fehlt",
                         rt::ErrorKind::Damaged};
    return std::nullopt;
}

// Below a damaged table's reason: where its repair is offered, for a results table of Velm.
std::string repairWayOf(const std::filesystem::path& table, const rt::Error& refusal)
{
    const std::string name = rt::Upper(table.filename().string());
    const std::string results = rt::Upper(data::APR::LAYOUT().fileName);
    if (refusal.kind != rt::ErrorKind::Damaged || refusal.systemError != 0 || !name.ends_with(results) ||
        !data::isValidEventNumber(name.substr(0, name.size() - results.size())))
        return {};
    return "\r\n" + data::repairOffer(table).where;
}

}  // namespace

STDDATAWINDOW* openTableWindow(VELMSHELLWINDOW& owner, const std::string& fileName, bool readOnly)
{
    // A table the start-up check holds back, or one no check has looked at, is shown, not
    // written: the box says why.
    const std::filesystem::path table = rt::toNativePath(fileName);
    if (const auto refused = tableWindowRefusal(owner.dataHost(), table); refused && !readOnly) {
        readOnly = true;
        toolkit::INFOBOX(data::tableReadOnlyText(data::tableErrorLine(table.filename().string(), *refused) +
                                                 repairWayOf(table, *refused)));
    }
    auto* window = new STDDATAWINDOW(&owner, fileName, readOnly);
    if (!window->isBound()) {
        // The server's reason, and no empty window left behind.
        gui::MessageBoxRequest request;
        request.owner = &owner;
        request.caption = std::string(kFileOpenErrorCaption);
        request.text = fileName + std::string(kCannotOpenText) + "\r\n" + window->SERVER().STATUS();
        request.icon = gui::MsgIcon::Stop;
        delete window;
        gui::showMessageBox(request);
        return nullptr;
    }
    window->VIEWFORM();
    QMdiSubWindow* sub = owner.addChild(window);
    // Opens at a size that shows its columns, within the main window's client area.
    const QSize frame = sub->size() - window->size();
    sub->resize((window->wantedSize() + frame).boundedTo(owner.mdiArea()->viewport()->size()));
    return window;
}

}  // namespace velm::shell
