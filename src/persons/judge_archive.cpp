/*
 * Runs the judge list as one dialog over a single open table, which the grid, the searches, the
 * edit dialog and the qualification scan all share through ODB. SETUP opens the table and hands it
 * to the archive base; from then on commands move its record pointer, order and scope, and then
 * have the grid shown anew. Anything that moves the pointer for its own purposes first suspends
 * notifications and puts order or position right before they resume. ODB stays null when the table
 * could not be read and becomes null again on closing, so commands test it first. Choosing a judge
 * copies the fields into members that outlive the table.
 */
#include "persons/judge_archive.h"

#include <QTimer>

#include "data/scrambler.h"
#include "data/search_name_seek.h"
#include "data/table_access.h"
#include "persons/judge_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/entry_check.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/judge_context_menu.h"
#include "toolkit/message_boxes.h"
#include "toolkit/record_writes.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/wait_dialogs.h"
#include "toolkit/wildseek_front_ends.h"

namespace velm::persons {

namespace {

std::string columnCaption(std::string_view code, std::string_view caption)
{
    // 75 zeros and the five-character code make a key of 80 characters, for example 75 zeros
    // followed by RAR05.
    return toolkit::GETBOXTEXT("CAPTION", std::string(75, '0') + std::string(code), "", caption);
}

// A role column: ticked when the field holds exactly the role's letter.
gui::ColumnSpec roleColumn(std::string_view field, std::string_view caption)
{
    return {.caption = std::string(caption),
            .width = 3,
            .compute =
                [field](const gui::RowSource& source, int row) {
                    // The letter is the field name's own first character: "RI" is ticked by "R",
                    // "PC" by "P", "TD" by "T". A blank or a small letter gives "F". The lambda
                    // keeps only a view of the field name, so callers must pass a literal or other
                    // text that outlives the grid.
                    return source.fieldValue(row, field) == field.substr(0, 1) ? "T" : "F";
                },
            .checkBox = true};
}

// A contact column, shown in clear.
gui::ColumnSpec decodedColumn(std::string_view field, std::string_view caption)
{
    return {.caption = std::string(caption),
            .width = 20,
            .compute = [field](const gui::RowSource& source, int row) {
                // Decoding happens for display alone, each time a cell is computed; the record
                // keeps its stored form. As in roleColumn, the field name is held as a view and
                // must outlive the grid.
                return data::DECODESTR(source.fieldValue(row, field));
            }};
}

// Pairs the code a caption is looked up by with the German text passed along for it.
struct ColumnText {
    std::string_view code;
    std::string_view caption;
};

// Computed columns first (the first three stay in place), then the field columns.
constexpr ColumnText kColumnTexts[] = {
    {"RAR05", "RI"},
    {"RAR06", "PC"},
    {"RAR07", "ST"},
    {"RAR08", "VT"},
    {"RAR09", "TD"},
    {"RAR10", "Telefon"},
    {"RAR11", "Fax"},
    {"RAR12", "Email"},
    {"RAR01", "Nachname"},
    {"RAR02", "Vorname,Name"},
    {"RAR03", "Qualifikation - Richter"},
    {"RAR04", "Qualifikation - Parcourchef"},
};
// Goes by position with kColumnTexts and judgeColumns, so a column inserted in one must be
// inserted in all three. -1 leaves the width from the column's own specification: index 8
// (Nachname) keeps 20, while index 9 is set to 200 pixels.
constexpr int kColumnPixels[] = {20, 20, 20, 20, 20, 140, 140, 250, -1, 200, -1, -1};

// Column captions live as long as the program: the grid keeps views of them.
const std::vector<std::string>& columnCaptions()
{
    // Filled once, on the first call, in the order of kColumnTexts; judgeColumns picks the texts
    // by that index.
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> texts;
        for (const ColumnText& column : kColumnTexts)
            texts.push_back(columnCaption(column.code, column.caption));
        return texts;
    }();
    return captions;
}

std::vector<gui::ColumnSpec> judgeColumns()
{
    const auto& captions = columnCaptions();
    return {
        roleColumn("RI", captions[0]),
        roleColumn("PC", captions[1]),
        roleColumn("ST", captions[2]),
        roleColumn("VT", captions[3]),
        roleColumn("TD", captions[4]),
        decodedColumn("TEL1", captions[5]),
        decodedColumn("FAX", captions[6]),
        decodedColumn("EMAIL", captions[7]),
        {.field = "NNAME", .caption = captions[8], .width = 20},
        {.field = "NAME", .caption = captions[9], .width = 30},
        {.field = "R_QUAL", .caption = captions[10], .width = 25},
        {.field = "PC_QUAL", .caption = captions[11], .width = 25},
    };
}

// The alternatives of a selection pattern, split at every ",", blanks kept.
std::vector<std::string> alternatives(std::string_view pattern)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs once more after the last comma, so the result is never empty: "SMS,SM*" gives "SMS" and
    // "SM*", "SMS," gives "SMS" and an empty part, and an empty pattern gives one empty part. The
    // scan passes over blank parts.
    while (true) {
        const std::size_t comma = pattern.find(',', start);
        parts.emplace_back(
            pattern.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

const gui::MethodTable<ARCHIVRICHTER>& ARCHIVRICHTER::methods()
{
    // SUCHE2 to SUCHE4 have no entry because the three SELECTQUALI commands call them directly.
    static const gui::MethodTable<ARCHIVRICHTER> table{
        {"AUSWAHL", &ARCHIVRICHTER::AUSWAHL},
        {"EDIT", &ARCHIVRICHTER::EDIT},
        {"CELLDOUBLECLICK", &ARCHIVRICHTER::CELLDOUBLECLICK},
        {"SUCHEN", &ARCHIVRICHTER::SUCHEN},
        {"SUCHE", &ARCHIVRICHTER::SUCHE},
        {"NEU", &ARCHIVRICHTER::NEU},
        {"BEARBEITEN", &ARCHIVRICHTER::BEARBEITEN},
        {"ENTFERNEN", &ARCHIVRICHTER::ENTFERNEN},
        {"ABBRUCH", &ARCHIVRICHTER::ABBRUCH},
        {"RISELECTQUALI", &ARCHIVRICHTER::RISELECTQUALI},
        {"PCSELECTQUALI", &ARCHIVRICHTER::PCSELECTQUALI},
        {"SELECTQUALI", &ARCHIVRICHTER::SELECTQUALI},
    };
    return table;
}

ARCHIVRICHTER::ARCHIVRICHTER(QWidget* owner, const data::DataHost& host) : _ARCHIVE_MASTER(owner), host_(host)
{
    SETUP();
}

void ARCHIVRICHTER::SETUP()
{
    setCaption(toolkit::GETDLLTEXT(21023) +
               toolkit::GETCAPTIONTEXT(" - Extra Recherche : Rechte Maustaste im Browser", 911));
    control("HILFE")->hide();
    control("VUPDATE")->hide();
    auto opened = data::openReadable<data::RICHTERDB>(host_);
    access_ = opened.access;
    if (!toolkit::announceTableAccess(access_)) {
        // No empty list in place of judges that cannot be read.
        gui::postCommand(this, [this] { endDialog(0); });
        // The constructor is still running here, before the dialog is shown, so its end is posted
        // instead of called. ODB stays null on this path.
        return;
    }
    auto judges = std::move(opened.server);
    judges->SETORDER(2);
    judges->GOTOP();
    // Taken before the move in the next line empties the local pointer. The table is handed over
    // to the archive there; ODB merely refers to it and must not be deleted.
    ODB = judges.get();
    archive().attach(std::move(judges), judgeColumns());
    for (int column = 0; column < static_cast<int>(std::size(kColumnPixels)); ++column)
        if (kColumnPixels[column] > 0)
            browser()->setColumnWidth(column, kColumnPixels[column]);
    browser()->freezeColumns(3);
    browser()->setFocus();
    browser()->setContextMenu(toolkit::CONTEXTRICHTERAUSWAHL());
}

void ARCHIVRICHTER::SHOWAUSWAHL()
{
    control("AUSWAHL")->show();
}

bool ARCHIVRICHTER::currentJudgeThere()
{
    // A null ODB already gives false, so AUSWAHL and BEARBEITEN may use the table after this check
    // without testing it themselves.
    return ODB && toolkit::currentStillThere(*ODB, kJudgeGoneText, [this] { archive().refresh(); });
}

void ARCHIVRICHTER::AUSWAHL()
{
    if (!currentJudgeThere())
        return;  // no judge to choose
    // Everything is copied while the table still stands on the chosen record, since closing the
    // dialog clears ODB. The source of the name must be taken from that same record.
    CVNAME = ODB->NAME();
    CVSCHL = ODB->PNR();
    CFEINR = ODB->FEI_ID();
    CNAT = ODB->NF();
    CFIRSTNAM = ODB->VNAME();
    CLASTNAM = ODB->NNAME();
    NRECNO = ODB->RECNO();
    CVNAMEFROM = dbs::sourceOf(*ODB, "NAME");
    endDialog(1);
}

// Picks the current judge and closes the dialog with 1, just as a double click does; the judge
// data dialog is opened by BEARBEITEN.
void ARCHIVRICHTER::EDIT()
{
    AUSWAHL();
}

void ARCHIVRICHTER::CELLDOUBLECLICK()
{
    AUSWAHL();
}

void ARCHIVRICHTER::SUCHEN()
{
    SUCHE();
}

void ARCHIVRICHTER::SUCHE()
{
    toolkit::SUCHDLG search(this);
    if (ODB)
        search.searchIn(ODB->textPage());
    if (search.showModal() != 1) {
        // Cancelling moves to the top but leaves the scope alone, so a list limited by an earlier
        // search stays limited. Confirming an empty term is the way back to all judges.
        if (ODB)
            ODB->GOTOP();
        archive().refresh();
        browser()->setFocus();
        return;
    }
    SEARCHTERM(search.CSUCHE);
}

void ARCHIVRICHTER::showAllBySurname()
{
    // Cleared under the order in use and again after the switch to order 2, so that neither leaves
    // a limit on the list.
    ODB->clearScope();
    ODB->SETORDER(2);
    ODB->clearScope();
    ODB->GOTOP();
}

void ARCHIVRICHTER::SEARCHTERM(std::string_view term)
{
    if (!ODB)
        return;
    if (term.empty()) {
        showAllBySurname();
    } else {
        // A term that starts with a number other than 0 is a person number, else a surname.
        // Blanks count on neither side: "vonBerg" and "von Berg" find VON BERG; the list
        // then shows the judges whose name begins as the one found.
        const std::string key = data::searchKeyOf(term, ODB->textPage());
        const bool byNumber = rt::Val(key) != 0;
        ODB->SETORDER(byNumber ? 1 : 2);
        // The limit of an earlier search must go before the seek, or judges outside the previous
        // hits could not be found.
        ODB->clearScope();
        ODB->GOTOP();
        if (data::seekIgnoringBlanks(*ODB, byNumber ? "PNR" : "SUCHNAME", key)) {
            // The scope needs the spelling the table holds, not the typed one: for "vonBerg" that
            // found VON BERG, the limit is the stored beginning with its blank. Using the same
            // value as top and bottom leaves just the entries that begin with it.
            const std::string stored = data::storedPrefixOf(*ODB, byNumber ? "PNR" : "SUCHNAME", key);
            ODB->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(stored));
            ODB->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(stored));
            ODB->GOTOP();
        } else {
            // A miss also ends any earlier limit: after the message the whole list is shown by
            // surname.
            toolkit::MessageBeep(toolkit::kInformationSound);
            toolkit::STOPBOXPLATZHALTER("Suchbegriff nicht vorhanden", "", toolkit::kPlaceholder, key, 143);
            showAllBySurname();
        }
    }
    archive().refresh();
    browser()->setFocus();
}

void ARCHIVRICHTER::editJudge(bool isNew)
{
    // Callers must have made sure that ODB is not null. The position is kept because the judge
    // dialog gets the same table object and the list has to return to this record when nothing was
    // saved.
    const std::uint32_t remembered = ODB->RECNO();
    std::uint32_t saved = 0;
    // Keeps the grid from following the table while the dialog works with it. Each way through
    // must reach RESETNOTIFICATION below, so no return may be put in between.
    ODB->SUSPENDNOTIFICATION();
    bool there = true;
    {
        RICHTERDATEN judge(this, host_);
        there = judge.SETDATA(isNew, *ODB);
        // saved stays 0 when the dialog is cancelled, which sends the list back to the remembered
        // record.
        if (there && judge.showModal() == 1)
            saved = judge.savedRecord();
    }
    ODB->RESETNOTIFICATION();
    // A judge found gone as the dialog opened leaves the list at its top, shown anew. The
    // list stands on a new judge, so that "Wählen" takes them; a search's selection that may
    // not hold them gives way to the whole list.
    if (!there) {
        ODB->GOTOP();
    } else {
        if (isNew && saved > 0)
            ODB->clearScope();
        ODB->GOTO(saved > 0 ? saved : remembered);
    }
    archive().refresh();
    browser()->setFocus();
}

void ARCHIVRICHTER::NEU()
{
    if (ODB && !toolkit::refuseTableWrite(access_))
        editJudge(true);
}

void ARCHIVRICHTER::BEARBEITEN()
{
    // Unlike NEU and ENTFERNEN, this does not ask refuseTableWrite, so the dialog is also called
    // up for a table that can only be read.
    if (currentJudgeThere())
        editJudge(false);
}

void ARCHIVRICHTER::ENTFERNEN()
{
    if (!ODB || ODB->eof() || toolkit::refuseTableWrite(access_) || !currentJudgeThere() ||
        !toolkit::FRAGEBOX("Wollen Sie den zur Zeit aktiven Datensatz entfernen ?", "Sind Sie sicher ?"))
        return;
    // Locked only after the question is answered, so that no lock is held while the box waits.
    // Another station may delete the judge in that time, hence the gone text and the refresh are
    // passed here once more.
    if (!toolkit::lockCurrentEntry(*ODB, kJudgeGoneText, [this] { archive().refresh(); }))
        return;
    (void)toolkit::deleteLockedRecord(*ODB);  // a refusal has been shown; the list is shown anew either way
    ODB->GOTOP();
    archive().refresh();
}

void ARCHIVRICHTER::ABBRUCH()
{
    endDialog(0);
}

// The context-menu items post their selection, so that it runs after the menu has closed.
void ARCHIVRICHTER::RISELECTQUALI()
{
    // With the dialog as context object, Qt drops the pending call if the dialog is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { SUCHE2(); });
}

void ARCHIVRICHTER::PCSELECTQUALI()
{
    QTimer::singleShot(0, this, [this] { SUCHE3(); });
}

void ARCHIVRICHTER::SELECTQUALI()
{
    QTimer::singleShot(0, this, [this] { SUCHE4(); });
}

void ARCHIVRICHTER::SUCHE2()
{
    runSelection(QualificationScope::Judge);
}

void ARCHIVRICHTER::SUCHE3()
{
    runSelection(QualificationScope::CourseDesigner);
}

void ARCHIVRICHTER::SUCHE4()
{
    runSelection(QualificationScope::Both);
}

void ARCHIVRICHTER::runSelection(QualificationScope scope)
{
    if (!ODB)
        return;
    toolkit::SUCHDLG search(this);
    search.setCaption("Eingabe SMS,SM* = SMS 'oder' SM*");
    search.searchIn(ODB->textPage());
    // Cancelling or confirming an empty term starts no scan and leaves list and position as they
    // were.
    if (search.showModal() == 1 && !search.CSUCHE.empty()) {
        const auto hits = selectQualification(search.CSUCHE, scope);
        if (hits.empty()) {
            toolkit::STOPBOXNR("Suchbegriff nicht gefunden", "", 119);
            ODB->GOTOP();
        } else {
            showHits(hits);
        }
    }
    browser()->setFocus();
}

std::vector<std::uint32_t> ARCHIVRICHTER::selectQualification(std::string_view pattern,
                                                              QualificationScope scope)
{
    std::vector<std::uint32_t> hits;
    ODB->SUSPENDNOTIFICATION();
    const int order = ODB->ORDERNUMBER();
    // Order 0 reads the records in their natural sequence, which is what puts the hits in record
    // order. The order in use before is restored after the scan.
    ODB->SETORDER(0);
    ODB->GOTOP();
    toolkit::WARTE1 wait(this);
    const std::vector<std::string> parts = alternatives(pattern);
    // One step is counted for each judge and part: 500 judges and "SMS,SM*" make 1000. A judge
    // found by an early part takes fewer steps, so the count may end below the total.
    wait.SETTEXT("Suche Quali:", pattern, static_cast<long long>(ODB->KEYCOUNT()) * parts.size());
    wait.SHOW();
    {
        dbs::DataServer::ReadRun run(*ODB);
        for (; !ODB->eof(); ODB->SKIP()) {
            const std::string judge = rt::Upper(ODB->R_QUAL());
            const std::string designer = rt::Upper(ODB->PC_QUAL());
            for (const std::string& part : parts) {
                wait.DOPROGRESS();
                // Counted before the blank test, because the total includes blank parts too.
                if (rt::AllTrim(part).empty())
                    continue;
                // The part is not trimmed, so "SMS, SM*" looks for " SM*" with its leading blank.
                // The search is for plain text: a "*" matches only a star in the field.
                const std::string wanted = rt::Upper(part);
                const bool inJudge =
                    scope != QualificationScope::CourseDesigner && judge.find(wanted) != std::string::npos;
                const bool inDesigner =
                    scope != QualificationScope::Judge && designer.find(wanted) != std::string::npos;
                if (!inJudge && !inDesigner)
                    continue;
                hits.push_back(ODB->RECNO());
                if (scope == QualificationScope::Both)
                    wait.setCaption(part + " in RI:" + rt::AllTrim(judge) + " PC:" + rt::AllTrim(designer));
                else
                    wait.setCaption(part + " in " + (scope == QualificationScope::Judge ? judge : designer));
                // The first matching part settles the judge, so a record number enters the hits
                // once even when several parts or both fields match.
                break;
            }
        }
    }
    wait.ENDDIALOG();
    // Order and position are put right before notifications resume, so the grid does not follow
    // the scan. The table ends at its top, not at the record it stood on before.
    ODB->SETORDER(order);
    ODB->RESETNOTIFICATION();
    ODB->GOTOP();
    return hits;
}

void ARCHIVRICHTER::showHits(const std::vector<std::uint32_t>& hits)
{
    // The hits in the toolkit's result list; the judge picked there becomes the current one.
    toolkit::WILDSEEKDATAWINDOW list(this);
    // The result list works on the archive's own table object, which is how a judge picked there
    // becomes current here.
    list.OSEEKSERVER = ODB;
    list._ALASTWILDSEEKSRECNO = hits;
    list._ABROWSERCOLUMNDEFINITION = {"NNAME", "VNAME", "R_QUAL", "PC_QUAL"};
    for (const std::string& field : list._ABROWSERCOLUMNDEFINITION)
        list._ABROWSERCOLUMNCAPTION.push_back({toolkit::fieldCaption(field), 20});
    // This caption has no counterpart in the column definition: four fields, five captions, the
    // record number last.
    list._ABROWSERCOLUMNCAPTION.push_back({"RecNo", 7});
    list.WILDSEEKLASTVIEW();
}

void ARCHIVRICHTER::DECRYPTRICHTER()
{
    // Maintenance of a copy of the judges table in the private scratch folder; the data
    // folder's table is never touched.
    toolkit::INFODIALOG info(this);
    info.SETDATA("Richterdaten", "aufbereiten", "", "");
    info.SHOW();
    data::OpenArgs copy;
    copy.file = rt::scratchFolder() / "Richter.dbf";
    // Opened for this program alone and for writing, since every record is rewritten.
    copy.shared = false;
    copy.readOnly = false;
    data::RICHTERDB judges(host_, copy);
    if (judges.isOpen()) {
        // The first refused write turns this false, which skips the remaining fields, ends the
        // loop and also passes over COMMIT; the server's error is then shown.
        bool written = true;
        // The clear text is the table's own: a letter another program stored (the dotless i of
        // a code-page-850 table) stays as the table holds it.
        for (judges.GOTOP(); written && !judges.eof(); judges.SKIP())
            for (std::string_view field : {"STRASSE", "PLZ", "ORT", "TEL1", "FAX", "EMAIL"})
                written = written && judges.putCopiedField(judges.FIELDPOS(field),
                                                           dbs::FieldValue(data::DECODESTR(
                                                               dbs::asText(judges.FIELDGET(field)))));
        if (!written || !judges.COMMIT())
            toolkit::STOPBOXSERVER(judges);
        judges.CLOSE();
    }
    info.ENDDIALOG();
}

void ARCHIVRICHTER::dialogClosing()
{
    // Cleared before the base class closes, so that no later command reaches the table through it.
    // The chosen judge's values stay readable in the members.
    ODB = nullptr;
    _ARCHIVE_MASTER::dialogClosing();
}

}  // namespace velm::persons
