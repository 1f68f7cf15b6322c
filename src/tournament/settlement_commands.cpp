/*
 * Runs the settlement commands of an event: one payer's statement, the sheets of all participants,
 * the credit and open-item lists, and the global balancing. The larger commands first check what
 * they need, then let GETABRECHNUNGSDATEN or openItemsRun gather data into files of the scratch
 * folder, and print or book from those files afterwards. Both gathering runs report each row to a
 * RunProgress, which also notices a cancel. They answer with a run code: kRunRefused means the
 * user has already been told why, while on kRunEnded the printing commands add the text that
 * printing was cancelled.
 */
#include "tournament/settlement_commands.h"

#include "data/text_helpers.h"
#include "data/tournament/tournament_server.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"
#include "print/listenbase.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_lists.h"
#include "tournament/fee_messages.h"
#include "tournament/fee_prints.h"
#include "tournament/fee_progress.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/global_balancing.h"
#include "tournament/fees/payer_operations.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"
#include "tournament/settlement_options_dialog.h"

#include <ctime>
#include <functional>
#include <memory>

namespace velm::tournament {
namespace {

namespace fs = std::filesystem;

// The literals are split because a hex escape takes in the hex digits that follow it: "\xD6"
// directly before "ffne" would be read as one overlong escape. "Kontobl\xE4tter" needs no split,
// since "t" is not a hex digit.
constexpr std::string_view kOpenEvent =
    "\xD6"
    "ffne Veranstaltung";
constexpr std::string_view kCloseEvent =
    "Schlie\xDF"
    "e Veranstaltung";
constexpr std::string_view kSettlementCommandsOpenPreview =
    "\xD6"
    "ffne Druckvorschau";
constexpr std::string_view kAllSheetsCaption = "Kontobl\xE4tter aller Teilnehmer";

fs::path scratchFile(std::string_view name)
{
    return rt::scratchFolder() / std::string(name);
}

// The report of that name in the host's report folder; a message when it is none.
std::optional<std::string> reportPath(const SettlementContext& context, std::string_view name)
{
    auto path = reportInFolder(context.host, name);
    if (!path) {
        toolkit::STOPBOX(path.failure());
        return std::nullopt;
    }
    return path->string();
}

// Opens a table of the event. When nullptr comes back the failure has already been shown with the
// table's file name, so callers only have to end their run.
std::unique_ptr<data::tournament::TournamentServer> openSettlementTable(std::string_view className,
                                                              const data::DataHost& host)
{
    const data::tournament::TournamentTable* table = data::tournament::findTable(className);
    auto server = std::make_unique<data::tournament::TournamentServer>(*table, host);
    if (!server->isOpen()) {
        toolkit::STOPBOX(std::string(table->fileLiteral) + ": " + server->STATUS());
        return nullptr;
    }
    return server;
}

// Opens a file that an earlier step has made in the scratch folder; as above, nullptr means that
// the message has been shown.
std::unique_ptr<dbs::DbServer> openScratch(const fs::path& file)
{
    auto server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, false, false});
    if (!server->isOpen()) {
        toolkit::STOPBOX(file.filename().string() + ": " + server->STATUS());
        return nullptr;
    }
    return server;
}

// The progress of a run: the counter and the row's name in the dialog, with the letters the
// payments table (of code page `namesPage`) holds. A cancel asks whether the run ends; going
// on shows a dialog of the run's own and marks the run as resumed.
class RunProgress {
public:
    RunProgress(QWidget* owner, toolkit::INFODIALOG& dialog, std::string caption)
        : owner_(owner), dialog_(&dialog), caption_(std::move(caption))
    {}

    // Called by the run for each row; false tells it to stop. A cancel is noticed only at the next
    // call, so the row being worked on is finished first.
    bool operator()(int step, int steps, std::string_view name)
    {
        if (dialog_->LCLOSE) {
            if (toolkit::FRAGEBOX("Sie haben die Druckausgabe abgebrochen. Wollen Sie diesen Vorgang "
                                  "endg\xFCltig beenden ?"))
                return false;
            toolkit::INFOBOX("Die Druckausgabe wird fortgesetzt");
            // The dialog the user closed cannot carry on, so a new one takes its place and dialog_
            // must be pointed at it at once. After a second cancel emplace destroys the previous
            // replacement, which would leave the old pointer dangling.
            own_.emplace(owner_, caption_);
            dialog_ = &own_->dialog();
            dialog_->SHOWBUTTON();
            dialog_->SETDATA("Status:", kOpenEvent, "", "");
            resumed = true;
        }
        const std::string shown = rt::AllTrim(name);
        dialog_->UPDATEDATA(std::to_string(step) + " von " + std::to_string(steps), shown, {{shown, namesPage}});
        return true;
    }

    // Must be called before the caller ends its own dialog, because without a resumed run dialog_
    // still refers to that one. Only a replacement dialog is ended here; the caller's stays the
    // caller's to end.
    void finish()
    {
        if (!dialog_->LCLOSE)
            dialog_->SETDATA("Status:", kCloseEvent, "", "");
        if (own_)
            own_->end();
    }

    bool resumed = false;
    // Has to be set before the run starts if the payments table uses another code page, since the
    // names are handed to the dialog with this value.
    rt::TextPage namesPage = rt::CodePage::Windows1252;

private:
    QWidget* owner_;
    // A pointer rather than a reference, as it moves from the caller's dialog to the one in own_
    // when a cancelled run goes on.
    toolkit::INFODIALOG* dialog_;
    std::string caption_;
    std::optional<FeeProgress> own_;
};

// Turns the outcome into the run code of the commands. A failure is shown here and then counts as
// ended; a run that finished after a cancel was taken back gives kRunResumed instead of kRunDone.
int statusOf(const rt::Result<fees::RunStatus>& run, const RunProgress& progress)
{
    if (!run) {
        toolkit::STOPBOX(run.failure());
        return kRunEnded;
    }
    if (*run == fees::RunStatus::Ended)
        return kRunEnded;
    return progress.resumed ? kRunResumed : kRunDone;
}

// The statement of one participant, made by the host without showing it.
fees::StatementMaker statementMaker(const SettlementContext& context, const std::string& report)
{
    // Context and report are captured by reference, so both must outlive the maker. The runs below
    // use it up within the call in which the report's path is a local.
    return [&context, report](std::string_view participant) {
        return context.host.DRUCKABRECHNUNGREITER(participant, context.window, false, report);
    };
}

// Local time with the day first, such as "31.12.1999/23:59:59": 19 characters and the terminator,
// well within the buffer.
std::string balancingStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(rt::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y/%H:%M:%S", &local);
    return text;
}

}  // namespace

// Settles the payer on whose row the payers table stands; without a table or past its end nothing
// happens. The refusal check comes before the split, so it holds for pre-capture too, where a box
// with the balance takes the place of the printed sheet.
void DOABRECHNUNG(const SettlementContext& context)
{
    if (!context.payers || context.payers->eof())
        return;
    if (auto refusal = fees::settlementRefusal(fees::payerRecordOf(*context.payers))) {
        showRefusal(*refusal);
        return;
    }
    const std::string participant = fees::text(*context.payers, "RPNR");
    if (context.preCapture) {
        // Opened without AccountUse::Book, as this path only shows a figure; the commands that
        // write bookings ask for it explicitly.
        auto accounts = fees::EventAccounts::open(context.host.dataHost(), context.host.competitionTableWait());
        if (!accounts) {
            toolkit::STOPBOX(accounts.failure());
            return;
        }
        toolkit::INFOBOX(fees::GETABRECHNUNGSDATEN4((*accounts)->tables(), participant).toString(),
                         std::string_view("Saldo"));
        return;
    }
    const auto report = reportPath(context, kSingleSheetReport);
    if (!report)
        return;
    if (auto shown = context.host.DRUCKABRECHNUNGREITER(participant, context.window, true, *report); !shown)
        toolkit::STOPBOX(shown.failure());
}

// Asks for the options, books the handling fees they call for, and then gathers the statements of
// the chosen participants in the scratch statement file. The fees are booked before the question
// about paper, and nothing later in this function takes them back when the user says no or
// cancels.
int GETABRECHNUNGSDATEN(const SettlementContext& context)
{
    TEGELD options(context.window, context.host);
    if (options.showModal() != 1) {
        toolkit::INFOBOX("Einstellungen Auswahl abgebrochen");
        return kRunRefused;
    }
    const fees::SettlementCriteria criteria = options.criteria;
    const fees::SettlementSelection selection = options.selection;
    // Both ends of the range go through the same conversion as in openItemsRun, so that the two
    // runs compare names in one form.
    const fees::NameRange range{data::MAKESUCHNAME(rt::AllTrim(options.CVON)),
                                data::MAKESUCHNAME(rt::AllTrim(options.CBIS))};
    const data::DataHost& tables = context.host.dataHost();
    {
        // The block closes the accounts opened for booking before the payments table is opened
        // again and the statements are made.
        auto accounts =
            fees::EventAccounts::open(tables, context.host.competitionTableWait(), fees::AccountUse::Book);
        if (!accounts) {
            toolkit::STOPBOX(accounts.failure());
            return kRunEnded;
        }
        fees::AccountTables& account = (*accounts)->tables();
        // UPDATEBGEBUEHR decides who is charged and calls back for each booking. The callback
        // passes a failure on, and otherwise answers whether BUCHGEBUEHR returned something other
        // than 0; "due" is handed through unchanged for BUCHGEBUEHR to use.
        auto booked = fees::UPDATEBGEBUEHR(
            account.bookedFees, selection, criteria, options.NBG1, options.NBG2,
            [&](std::string_view participant, std::string_view code, const rt::Decimal& amount,
                const std::function<bool()>& due) -> rt::Result<bool> {
                auto done = fees::BUCHGEBUEHR(account.catalogue, account.bookedFees, account.payments,
                                              participant, code, amount, rt::Decimal::fromInteger(1), due);
                if (!done)
                    return done.failure();
                return *done != 0;
            });
        // Neither a failure nor fees left out end the run: the user is told, and the statements
        // are made from what the accounts hold.
        if (!booked)
            toolkit::STOPBOX(booked.failure());
        else if (!booked->leftOut.empty())
            toolkit::STOPBOX(fees::handlingFeesLeftOutText(*booked));
    }

    const auto report = reportPath(context, kSingleSheetReport);
    if (!report)
        return kRunEnded;
    FeeProgress progress(context.window, kAllSheetsCaption);
    progress->SETDATA("Status:", kOpenEvent, "", "");
    auto payments = openSettlementTable("SCHECK", tables);
    if (!payments) {
        progress.end();
        return kRunEnded;
    }
    // A list with the single entry 0 stands for "nobody". It must not reach the search as a record
    // number: {0} gives no participants at once, while {} and {7} are passed on with the name
    // range.
    const bool nobodyChosen = selection.ARECNO.size() == 1 && selection.ARECNO.front() == 0;
    const std::vector<std::string> participants =
        nobodyChosen ? std::vector<std::string>{} : fees::settlementParticipants(*payments, range, selection.ARECNO);
    // The participants are now held as plain texts, so the table need not stay open while the
    // question waits for an answer and the host makes the statements.
    payments.reset();
    // Nobody in the name range (or no payer at all) is told as the amounts that choose nobody
    // are, rather than asked about a report of 0 pages and given an empty sheet.
    // The box says all there is: no "Druckausgabe abgebrochen" follows it.
    if (participants.empty()) {
        toolkit::INFOBOX("Es wurden keine Abrechnungen gefunden, welche Ihren Einstellungen entsprechen");
        progress.end();
        return kRunRefused;
    }
    // The estimate is one page for each participant: 120 participants are announced as about 120
    // pages. A no counts as ended, so DOALLEABRECHNUNG adds its cancelled text.
    if (!toolkit::FRAGEBOX(
            "Dieser Report wird ca. " + rt::Str(static_cast<double>(participants.size())) +
            " Seiten ben\xF6tigen. Ist der Drucker bereit, und ausreichend Papier vorhanden ?")) {
        progress.end();
        return kRunEnded;
    }
    // The cancel button appears only now, because a closed dialog is looked at only by
    // RunProgress, whose steps begin here.
    progress->SHOWBUTTON();
    RunProgress steps(context.window, progress.dialog(), std::string(kAllSheetsCaption));
    // Passed by reference: a copy would keep the resumed mark and the replacement dialog to
    // itself, and finish() and statusOf() below would not see them.
    const auto run = fees::collectStatements(participants, scratchFile(fees::kStatementFile),
                                             statementMaker(context, *report), std::ref(steps));
    steps.finish();
    progress.end();
    return statusOf(run, steps);
}

// Fills the scratch account file with the open items and leaves it for the caller to print or book
// from. In pre-capture the figures come straight from the account tables and the name range is not
// used; otherwise a statement is made for the participants in the range and the items are gathered
// on the way. The dialog belongs to the caller, who also ends it after an early return.
int openItemsRun(const SettlementContext& context, toolkit::INFODIALOG& progress, std::string_view first,
                 std::string_view last)
{
    // Has to come first, since it makes the file that is opened next; each run thus starts by
    // making its scratch tables anew.
    if (auto made = fees::MAKEDB2(rt::scratchFolder()); !made) {
        toolkit::STOPBOX(made.failure());
        return kRunEnded;
    }
    auto openItems = openScratch(scratchFile(fees::kScratchAccountFile));
    if (!openItems)
        return kRunEnded;
    progress.SETDATA("Status:", kOpenEvent, "Abrechng. f\xFCr", "");
    progress.SHOWBUTTON();
    RunProgress steps(context.window, progress,
                      "\xDC"
                      "bersicht aller Teilnehmer");
    rt::Result<fees::RunStatus> run = fees::RunStatus::Ended;
    if (context.preCapture) {
        // A competition table another station holds for itself is waited for with the
        // dialog saying so; a refusal stands alone, the dialog gone before its box.
        fees::CompetitionTableWait wait = context.host.competitionTableWait();
        wait.shown = progress.lockWait();
        auto accounts = fees::EventAccounts::open(context.host.dataHost(), wait);
        if (!accounts) {
            progress.ENDDIALOG();
            toolkit::STOPBOX(accounts.failure());
            // Refused rather than ended, because the box above has given the reason and callers
            // would otherwise add that printing was cancelled.
            return kRunRefused;
        }
        // Set before the run starts, as the first step already shows a name.
        steps.namesPage = (*accounts)->tables().payments.textPage();
        run = fees::GETABRECHNUNGSDATEN3((*accounts)->tables(), *openItems, std::ref(steps));
    } else {
        const auto report = reportPath(context, kSingleSheetReport);
        auto payments = openSettlementTable("SCHECK", context.host.dataHost());
        if (!report || !payments)
            return kRunEnded;
        steps.namesPage = payments->textPage();
        const fees::NameRange range{data::MAKESUCHNAME(rt::AllTrim(first)),
                                    data::MAKESUCHNAME(rt::AllTrim(last))};
        run = fees::GETABRECHNUNGSDATEN2(*payments, *openItems, scratchFile(fees::kStatementFile), range,
                                         statementMaker(context, *report), std::ref(steps));
    }
    steps.finish();
    return statusOf(run, steps);
}

// Prints the account sheets of all participants as one report. What can be missing is checked
// first, because GETABRECHNUNGSDATEN books fees before it gathers anything.
void DOALLEABRECHNUNG(const SettlementContext& context)
{
    if (context.preCapture) {
        toolkit::STOPBOXNR(
            "Eine Gesamtabrechnung ist in der Vorerfassung nicht m\xF6glich. Verwenden Sie die "
            "Offene Posten-Liste oder die Anzeige der Einzelabrechnung f\xFCr einen ersten "
            "\xDC"
            "berblick",
            "", 861);
        return;
    }
    const auto report = reportPath(context, kAllSheetsReport);
    if (!report)
        return;
    // The report reads the per-PC working copy of the event settings: without it the run
    // would book and gather for a print that cannot be made.
    const fs::path settingsCopy = scratchFile(fees::kSettingsCopyFile);
    if (!dbs::findFile(settingsCopy)) {
        toolkit::STOPBOX(fees::missingSettingsCopyText(settingsCopy));
        return;
    }
    // Done and resumed both go on to the report. After a refusal no second box follows, as the run
    // has already said why.
    if (const int result = GETABRECHNUNGSDATEN(context); result == kRunEnded || result == kRunRefused) {
        if (result == kRunEnded)
            toolkit::INFOBOX(kPrintCancelledText);
        return;
    }
    FeeProgress progress(context.window, kAllSheetsCaption);
    // The organiser's bank account goes to the report unscrambled, in the private scratch
    // folder, and only until the report is made.
    const fs::path bankCopy = scratchFile(fees::kBankCopyFile);
    if (auto copied = fees::writeBankCopy(settingsCopy, bankCopy); !copied) {
        progress.end();
        toolkit::STOPBOX(copied.failure());
        return;
    }
    progress->SETDATA("Status:", kSettlementCommandsOpenPreview, "", "");
    // The bank copy is deleted as soon as this call returns, so the report must have read it by
    // then; a host that only started the report here would lose its data.
    context.host.MAKEGELDREPORT(context.window, *report);
    std::error_code ignored;
    fs::remove(bankCopy, ignored);
    fs::remove(dbs::indexPathFor(bankCopy), ignored);
    progress.end();
}

// Lets the user pick one of the fee lists and handles it by the code in its definition: "VS", "G"
// and the evaluation codes have paths of their own, and the rest need a fresh open-items run
// before they are printed.
void GUTLASTSCHRIFTEN(const SettlementContext& context)
{
    print::ReportHost* reportHost = context.host.reportHost();
    if (!reportHost)
        return;
    const data::DataHost& tables = context.host.dataHost();
    // The list definitions must be in place before the selection dialog reads them.
    if (auto listed = ensureFeeLists(tables); !listed) {
        toolkit::STOPBOX(listed.failure());
        return;
    }
    print::LISTENBASE lists(*reportHost, context.window);
    lists.READDATA("FIN", "GL");
    if (lists.Show() <= 0)
        return;
    // The dialog's result serves as the record number of the chosen list in the catalogue opened
    // below.
    const std::uint32_t chosen = static_cast<std::uint32_t>(lists.Result());
    const bool preview = lists.LPREVIEW;
    std::string fileName, code;
    std::vector<std::string> names;
    {
        auto catalogue = print::CREATELISTDEF(tables.CDATAPATH(), tables.CLOCALE());
        if (!catalogue || !(*catalogue)->GOTO(chosen)) {
            toolkit::STOPBOX(catalogue ? std::string("Listdef.DBF: ") + (*catalogue)->STATUS()
                                       : catalogue.error());
            return;
        }
        fileName = rt::AllTrim(print::fieldText(**catalogue, "FileNam"));
        code = rt::Upper(rt::AllTrim(print::fieldText(**catalogue, "Res1")));
        // Res1 has two meanings. With a file name, that is the one report and Res1 is the code:
        // FileNam "LISTE" and Res1 "g" give the report LISTE and the code "G". Without one, Res1
        // to Res3 name up to three reports, blanks being skipped.
        if (!fileName.empty())
            names.push_back(fileName);
        else
            for (const char* field : {"Res1", "Res2", "Res3"})
                if (std::string name = rt::AllTrim(print::fieldText(**catalogue, field)); !name.empty())
                    names.push_back(name);
        // Here Res1 was a report name; left in place, a report called "B" would be taken for a
        // code.
        if (fileName.empty())
            code.clear();
    }
    std::vector<std::string> reports;
    // All paths are found before anything is printed, so a missing second report does not leave
    // the first one printed alone.
    for (const std::string& name : names) {
        const auto report = reportPath(context, name);
        if (!report)
            return;
        reports.push_back(*report);
    }
    if (reports.empty()) {
        toolkit::STOPBOX("F\xFCr diese Liste ist kein Report angegeben.");
        return;
    }
    // This list prints from a copy of the event's accounts table and needs no statements, so it
    // returns before the long run.
    if (code == "VS") {
        const data::tournament::TournamentTable* accounts = data::tournament::findTable("KONTO");
        auto source = data::tournament::pathIn(*accounts, context.host.dataHost().CDATAPATH(),
                                               context.host.dataHost().CVANUMMER());
        const auto found = source ? dbs::findFile(*source) : std::nullopt;
        std::error_code error;
        const fs::path copy = scratchFile("konto.dbf");
        // copy_file does not overwrite by default and would fail on the copy left by an earlier
        // call.
        fs::remove(copy, error);
        if (!found || !fs::copy_file(*found, copy, error)) {
            toolkit::STOPBOX("Die Kontentabelle kann nicht kopiert werden.");
            return;
        }
        context.host.REPORTDRUCK(context.window, reports, preview);
        return;
    }
    if (code == "G") {
        _GUTLASTFRAGE choice(context.window);
        const int chosen = choice.showModal();
        // A result of 0 or less is a cancel. 1 is passed on as true and a higher one as false. A
        // code is only kept together with a file name, so the first report is also the only one.
        if (chosen > 0 && context.feeStatistics)
            context.feeStatistics(reports.front(), preview, chosen == 1);
        return;
    }
    if (code == "Z" || code == "FG" || code == "B") {
        if (context.listEvaluation)
            context.listEvaluation(code, reports, preview);
        return;
    }
    if (!toolkit::FRAGEBOX(
            "Dunap/Win wird jetzt alle Abrechnungen neu erstellen und pr\xFC"
            "fen. Dieser Vorgang wird einige Zeit in Anspruch nehmen (typisch ca. 1 - 4 Sek. je "
            "Teilnehmer). \r\nWollen Sie jetzt anfangen ?"))
        return;
    FeeProgress progress(context.window,
                         "Gut/OP - \xDC"
                         "bersicht aller Teilnehmer");
    const int result = openItemsRun(context, progress.dialog());
    // Both codes leave the scratch file without a complete set of items, so nothing is printed
    // from it.
    if (result == kRunEnded || result == kRunRefused) {
        progress.end();
        if (result == kRunEnded)
            toolkit::INFOBOX(kPrintCancelledText);
        return;
    }
    progress->SETDATA("Info", std::string(kSettlementCommandsOpenPreview), "", "");
    // The preview takes the reports together in one call, while printing sends each as a call of
    // its own.
    if (preview)
        context.host.REPORTDRUCK(context.window, reports, true);
    else
        for (const std::string& report : reports)
            context.host.REPORTDRUCK(context.window, {report}, false);
    progress.end();
}

// Only gathers the open items of the names from first to last; printing from the scratch account
// file is left to whoever called. It returns no result, so a failed or cancelled run is told to
// the user alone.
void GUTLASTSCHRIFTENEXTERN(const SettlementContext& context, std::string_view first, std::string_view last)
{
    FeeProgress progress(context.window, "Gut/OP - Mahnungen ermitteln ...");
    const int result = openItemsRun(context, progress.dialog(), first, last);
    progress.end();
    if (result == kRunEnded)
        toolkit::INFOBOX(kPrintCancelledText);
}

// Balances the accounts in two stages: openItemsRun works out the open items without booking, and
// only a completed run is then booked. Two questions come first, and a no to either leaves
// everything as it was.
void DOGLOBALKONTO(const SettlementContext& context)
{
    if (context.preCapture) {
        toolkit::STOPBOXNR(fees::kPreCaptureBalancingText, "", 866);
        return;
    }
    if (!toolkit::QUESTBOXNR(kGlobalBalancingWarningText, kGlobalBalancingWarningCaption, 867))
        return;
    if (!toolkit::QUESTBOXNR(kGlobalBalancingSureText, kGlobalBalancingCaption, 868))
        return;
    FeeProgress progress(context.window, toolkit::GETCAPTIONTEXT("Globaler Kontoausgleich in Arbeit", 869));
    progress->SETDATA("", "", "", "");
    // Lets the new dialog be drawn before the long run keeps the program busy.
    gui::processPendingEvents();
    // Booking from a partly filled file would balance only some of the accounts, so an ended run
    // stops here; nothing was to be printed, so no cancelled text is shown.
    if (const int result = openItemsRun(context, progress.dialog());
        result == kRunEnded || result == kRunRefused) {
        progress.end();
        return;
    }
    progress->setCaption(toolkit::GETCAPTIONTEXT("Globaler Kontoausgleich - Update", 870));
    // Opened for booking only now, when the tables openItemsRun had open for reading are closed
    // again.
    auto accounts = fees::EventAccounts::open(context.host.dataHost(), context.host.competitionTableWait(),
                                              fees::AccountUse::Book);
    if (!accounts)
        toolkit::STOPBOX(accounts.failure());
    // Reads the file the run has just filled. It stays null when the accounts could not be opened,
    // and the function then falls through to end the dialog.
    auto openItems = accounts ? openScratch(scratchFile(fees::kScratchAccountFile)) : nullptr;
    if (openItems) {
        // The stamp is made once, so the whole balancing is booked under a single time however
        // long it takes.
        auto booked = fees::bookGlobalBalancing((*accounts)->tables(), *openItems, balancingStamp());
        progress.end();
        if (!booked)
            toolkit::STOPBOX(booked.failure());
        else if (!booked->leftOut.empty())
            toolkit::STOPBOX(fees::leftOutText(*booked), std::nullopt, booked->held);
        return;
    }
    progress.end();
}

}  // namespace velm::tournament
