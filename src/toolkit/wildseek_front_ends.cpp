/*
 * Leads a user from a search text to a chosen record: it asks for the text if none is given, runs
 * the table search, shows the hits in a list and moves the server to the picked row. The server,
 * the hits and the column set-up are kept in members, so WILDSEEKLASTVIEW can show the last result
 * again without a new search. The two classes at the end differ here in the widest column they
 * allow and in how they take their arguments.
 */
#include "toolkit/wildseek_front_ends.h"

#include <QGuiApplication>
#include <algorithm>
#include <memory>

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "platform/gui/edit_text.h"
#include "toolkit/search_dialogs.h"
#include "toolkit/wildseek.h"

namespace velm::toolkit {

namespace {

constexpr std::size_t kListProgressThreshold = 101;

// Qt stacks override cursors, so each guard must restore exactly the one it has set, also when an
// exception leaves the block.
struct WildSeekBusyPointer {
    WildSeekBusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WildSeekBusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

std::string fieldCaption(std::string_view fieldName)
{
    if (fieldName.empty())
        return {};
    // The first letter stays as it is and the rest is lowered: "STREET" becomes "Street".
    return std::string(1, fieldName.front()) + rt::Lower(fieldName.substr(1));
}

WildSeekFrontEnd::WildSeekFrontEnd(int widthLimit, QWidget* parent) : QWidget(parent), widthLimit_(widthLimit)
{}

std::vector<std::uint32_t> WildSeekFrontEnd::WILDSEEK(const std::optional<std::vector<std::string>>& fields,
                                                      dbs::DbServer* server,
                                                      std::optional<std::string_view> searchText)
{
    return search(fields, server, searchText, true);
}

std::vector<std::uint32_t> WildSeekFrontEnd::search(const std::optional<std::vector<std::string>>& fields,
                                                    dbs::DbServer* server,
                                                    std::optional<std::string_view> searchText, bool show)
{
    std::string text = searchText ? rt::AllTrim(*searchText) : std::string();
    OSEEKSERVER = server ? server : defaultServer();
    // Cleared before the early returns, so a search that ends without a server or a text leaves no
    // older hits for WILDSEEKLASTVIEW to show.
    _ALASTWILDSEEKSRECNO.clear();
    _ABROWSERCOLUMNDEFINITION.clear();
    _ABROWSERCOLUMNCAPTION.clear();
    if (!OSEEKSERVER)
        return {};

    if (text.empty()) {
        WILDSEEK_DLG input(this);
        // Typed as the searched table holds its letters, every letter taken.
        gui::setSearchPage(input.control("SLE_SUCHEN"), OSEEKSERVER->textPage());
        if (input.SHOW() == 1 && !input.LOOKFOR().empty())
            text = input.LOOKFOR();
    }
    if (text.empty())
        return {};

    {
        // The block ends the wait pointer before the list opens, since the user has to work in
        // that list.
        WildSeekBusyPointer busy;
        // The qualified name is needed because the member WILDSEEK hides the free function.
        _ALASTWILDSEEKSRECNO = toolkit::WILDSEEK(*OSEEKSERVER, text, fields, this);
    }

    if (!_ALASTWILDSEEKSRECNO.empty() && show) {
        if (fields) {
            _ABROWSERCOLUMNDEFINITION = *fields;
        } else {
            for (const dbs::FieldInfo& field : OSEEKSERVER->DBSTRUCT())
                _ABROWSERCOLUMNDEFINITION.push_back(field.name);
        }
        for (const std::string& symbol : _ABROWSERCOLUMNDEFINITION) {
            const int position = OSEEKSERVER->FIELDPOS(symbol);
            const int length = position > 0 ? OSEEKSERVER->fieldInfo(position).length : 0;
            // A name the server does not know has length 0 and gets the minimum width of 3. With a
            // limit of 30, a field of 50 gets 30. The limit must not be below 3, as std::clamp
            // requires ordered bounds.
            _ABROWSERCOLUMNCAPTION.push_back({fieldCaption(symbol), std::clamp(length, 3, widthLimit_)});
        }
        // This caption belongs to the record number that WILDSEEKBUILDRECORDARRAY puts at the end
        // of each row; the two must stay in step.
        _ABROWSERCOLUMNCAPTION.push_back({"RecNo", 7});
        WILDSEEKLASTVIEW();
    }
    return _ALASTWILDSEEKSRECNO;
}

void WildSeekFrontEnd::WILDSEEKLASTVIEW()
{
    if (!OSEEKSERVER || _ALASTWILDSEEKSRECNO.empty())
        return;
    // The rows are read anew at each call, so a repeated view shows the present field contents of
    // the old hits.
    const std::vector<ListRow> rows =
        WILDSEEKMAKERECORDLIST(*OSEEKSERVER, _ALASTWILDSEEKSRECNO, _ABROWSERCOLUMNDEFINITION);
    std::unique_ptr<LVDIALOGWINDOW> list = ARRAYBROWSER(this, rows, _ABROWSERCOLUMNCAPTION);
    openList_ = list.get();
    const int result = list->SHOW();
    // The pointer is valid only while SHOW runs; it is reset before list destroys the window.
    openList_ = nullptr;
    if (result == 1 && list->RECNO() > 0)
        OSEEKSERVER->GOTO(list->RECNO());
}

std::vector<ListRow> WildSeekFrontEnd::WILDSEEKMAKERECORDLIST(dbs::DbServer& server,
                                                              const std::vector<std::uint32_t>& hits,
                                                              const std::vector<std::string>& fields)
{
    WildSeekBusyPointer busy;
    std::unique_ptr<FEEDBACK_DLG> progress;
    if (hits.size() >= kListProgressThreshold) {
        progress = std::make_unique<FEEDBACK_DLG>(this);
        progress->ENABLESHOWREMAINIG(true);
        progress->SHOW();
        progress->SETUP(static_cast<long>(hits.size()));
    }
    server.SUSPENDNOTIFICATION();
    const std::uint32_t remembered = server.RECNO();
    std::vector<ListRow> rows;
    rows.reserve(hits.size());
    for (std::uint32_t recordNumber : hits) {
        if (progress)
            progress->NEXTSTEP();
        server.GOTO(recordNumber);
        if (server.deleted())  // deleted by another station since the search
            continue;
        // Skipped records make the list shorter than the hits, so a row's index does not lead back
        // to its hit; the record number in the row does.
        rows.push_back(WILDSEEKBUILDRECORDARRAY(server, fields));
    }
    // As in the search, the position is put back while notifications are still suspended.
    server.GOTO(remembered);
    server.RESETNOTIFICATION();
    if (progress)
        progress->ENDDIALOG(1);
    return rows;
}

ListRow WildSeekFrontEnd::WILDSEEKBUILDRECORDARRAY(const dbs::DbServer& server,
                                                   const std::vector<std::string>& fields)
{
    ListRow row;
    row.reserve(fields.size() + 1);
    // Values come from the record the server stands on, so the caller has to position it first.
    for (const std::string& symbol : fields)
        row.push_back(server.FIELDGET(symbol));
    row.emplace_back(static_cast<double>(
        server.RECNO()));  // in place: moving a temporary variant trips a false GCC warning
    return row;
}

WILDSEEKDATAWINDOW::WILDSEEKDATAWINDOW(QWidget* parent) : WildSeekFrontEnd(30, parent) {}

std::vector<std::uint32_t> WILDSEEKDATAWINDOW::WILDSEEK(const std::optional<std::vector<std::string>>& fields,
                                                        dbs::DbServer* server,
                                                        std::optional<std::string_view> searchText, bool show)
{
    return search(fields, server, searchText, show);
}

// Columns are capped at 15 here against 30 in the data window, so a field of 20 is cut to 15 only
// in this one.
WILDSEEKDATADIALOG::WILDSEEKDATADIALOG(dbs::DbServer* attachedServer, QWidget* parent)
    : WildSeekFrontEnd(15, parent), server_(attachedServer)
{}

}  // namespace velm::toolkit
