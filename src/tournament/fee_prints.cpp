/*
 * Prepares the fee capture's lists and statistics: it reads the event's tables, writes the rows
 * for a report into scratch tables and then has the host preview or print over them. Tables are
 * filled inside a block or helper, so that their handles are closed before REPORTDRUCK runs. The
 * functions that return a status leave the message to their caller, while the void ones and
 * chooseList show failures in boxes themselves. The scratch files are shared by successive prints,
 * so one print has to be through with them before the next fills them.
 */
#include "tournament/fee_prints.h"

#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"
#include "print/listenbase.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_lists.h"
#include "tournament/fee_progress.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/cash_journal.h"
#include "tournament/fees/fee_statistics.h"
#include "tournament/fees/overview_lists.h"
#include "tournament/fees/scratch_payments.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace velm::tournament {
namespace {

constexpr std::string_view kReportExtension = ".rpt";
// The literal is split because a hex escape takes in every hex digit that follows: written in one
// piece, the "ff" of the word would become part of the escape.
constexpr std::string_view kOpenPreview =
    "\xD6"
    "ffne Druckvorschau";

using Server = std::unique_ptr<data::tournament::TournamentServer>;

// The event's table of a registry class, open; a table that cannot be opened is reported.
// A table the event may lack (its riders and starters before the entries are read) reads
// as empty when it is missing.
rt::Result<Server> openPrintTable(const FeeCaptureHost& host, std::string_view className,
                             bool mayBeMissing = false)
{
    // The prints only read: a table the system lets read but not write serves.
    auto server = std::make_unique<data::tournament::TournamentServer>(
        *data::tournament::findTable(className), host.dataHost(), data::OpenArgs::forReading());
    // Only NotFound is forgiven; any other refusal still fails. The server then returned is not
    // open, so a caller passing mayBeMissing needs code that copes with that or has to test
    // isOpen() first.
    if (!server->isOpen() && !(mayBeMissing && server->statusKind() == rt::ErrorKind::NotFound))
        return rt::fail(server->statusKind(), server->STATUS());
    return server;
}

// TKONTO made anew in the scratch folder and open for this station alone.
rt::Result<std::unique_ptr<dbs::DbServer>> freshAccountTable()
{
    const std::filesystem::path folder = rt::scratchFolder();
    // This discards the rows of the print before, so callers do it only once their event tables
    // are open.
    if (auto made = fees::MAKEDB2(folder); !made)
        return made.failure();
    auto accounts = std::make_unique<dbs::DbServer>(
        dbs::OpenSpec{folder / std::string(fees::kScratchAccountFile), false, false});
    if (!accounts->isOpen())
        return rt::fail(accounts->statusKind(), accounts->STATUS());
    return accounts;
}

// One table to open. {"PR"} leaves the flag false and makes the table a requirement, while {"RT",
// true} lets it be missing.
struct TableChoice {
    const char* className;
    bool mayBeMissing = false;
};

// The event's tables of several registry classes, open in the order given.
rt::Result<std::vector<Server>> openTables(const FeeCaptureHost& host,
                                           std::initializer_list<TableChoice> choices)
{
    std::vector<Server> servers;
    for (const TableChoice& choice : choices) {
        auto opened = openPrintTable(host, choice.className, choice.mayBeMissing);
        if (!opened)
            return opened.failure();
        // A missing but permitted table is pushed too, unopened, so that the positions callers
        // index by never shift. When a later table fails, the vector's destruction releases those
        // already opened.
        servers.push_back(std::move(*opened));
    }
    return servers;
}

// What a statistic reads and writes: the event's tables of the classes, in the order given,
// the event's key of its competitions and TKONTO made anew.
struct StatisticsInput {
    std::vector<Server> tables;
    std::string eventKey;
    // Owned together with the event's tables, so that leaving the caller's block releases all of
    // them at once.
    std::unique_ptr<dbs::DbServer> accounts;
};

rt::Result<StatisticsInput> openStatisticsInput(const FeeCaptureHost& host,
                                                std::initializer_list<TableChoice> choices)
{
    auto servers = openTables(host, choices);
    if (!servers)
        return servers.failure();
    auto eventKey = data::tournament::competitionEventKey(host.dataHost().CVANUMMER());
    if (!eventKey)
        return eventKey.failure();
    // Made last: when an event table or the event key fails, TKONTO has not been touched yet.
    auto accounts = freshAccountTable();
    if (!accounts)
        return accounts.failure();
    return StatisticsInput{std::move(*servers), *eventKey, std::move(*accounts)};
}

// The event's payments written by `write` into TKONTO made anew; both are closed again
// before the caller prints, so the report reads what reached the files.
template <class Write>
rt::Status fillAccountsFromPayments(const FeeCaptureHost& host, Write write)
{
    auto payments = openPrintTable(host, "SCHECK");
    if (!payments)
        return payments.failure();
    auto accounts = freshAccountTable();
    if (!accounts)
        return accounts.failure();
    // `write` may return a plain status or a result with a value, as only success and failure()
    // are used here. A row count is dropped, so a caller that needs it must capture it in its own
    // lambda, as printPaymentsList does.
    if (auto written = write(**payments, **accounts); !written)
        return written.failure();
    return {};
}

// The host's lists of the payments: the caption of their progress, their report and what is
// said when the event has no payment for them.
struct PaymentsListPrint {
    fees::PaymentsList list;
    std::string_view caption;
    std::string_view report;
    std::string_view none;
};
// Each value of fees::PaymentsList needs its row here, since printPaymentsList takes its caption,
// report and text from the row it finds. The report names are bare; reportInFolder adds folder and
// extension.
constexpr PaymentsListPrint kPaymentsLists[] = {
    {fees::PaymentsList::Cheques, "Scheckeinreicherliste", "scheckein",
     "Es gibt keine Schecks einzureichen: kein Zahlungseingang eines Nenners hat einen Scheckbetrag, "
     "der weder Lastschrift noch Kwet-Buchung ist."},
    {fees::PaymentsList::Kwet, "Kwet - Statistik", "kwetstat",
     "Es gibt keine Kwet-Buchungen: kein Zahlungseingang ist als Buchung der Online-Nennung Kwet "
     "markiert (DTAUS \"N\")."},
    {fees::PaymentsList::ReturnedDebits,
     "Kwet - R\xFC"
     "cklastschriften",
     "kwetrueck",
     "Es gibt keine R\xFC"
     "cklastschriften: kein Zahlungseingang hat einen R\xFC"
     "cklastschriftbetrag."},
};

constexpr std::string_view kCompetitionStatisticsReport = "prfstat";

}  // namespace

// Builds the template's full path from a bare name: " konten " gives "konten.rpt" in the report
// folder. Whether that file exists is not tested here.
rt::Result<std::filesystem::path> reportInFolder(const FeeCaptureHost& host, std::string_view name)
{
    const std::string bare = rt::AllTrim(name);
    // Separators, a drive colon and the dot names are refused, so the result stays directly inside
    // the report folder: "..\gutop" fails because of its backslash.
    if (bare.empty() || bare.find_first_of("/\\:") != std::string::npos || bare == "." || bare == "..")
        return rt::fail(rt::ErrorKind::Invalid,
                        std::string("Der Berichtsname \"").append(bare).append("\" ist ung\xFCltig."));
    const std::string folder = host.reportFolder();
    if (rt::AllTrim(folder).empty())
        return rt::fail(rt::ErrorKind::Invalid, "Es ist kein Berichtsordner eingestellt.");
    return rt::toNativePath(folder) / std::string(bare).append(kReportExtension);
}

rt::Status KABUDRUCK(FeeCaptureHost& host, QWidget* owner)
{
    // The path is settled first, so that a report folder that is not set ends the call before
    // TKONTO is made anew.
    auto report = reportInFolder(host, fees::kCashJournalReport);
    if (!report)
        return report.failure();
    if (auto filled = fillAccountsFromPayments(host,
                                               [](dbs::DbServer& payments, dbs::DbServer& accounts) {
                                                   return fees::writeCashJournal(payments, accounts);
                                               });
        !filled)
        return filled;
    // The result is not passed on, because REPORTDRUCK itself says in a box which report failed.
    // Success from this function therefore means that the table was filled, not that the report
    // appeared.
    host.REPORTDRUCK(owner, {report->string()}, true);
    return {};
}

// Unlike KABUDRUCK this fills no table: the report runs over what the caller has prepared
// beforehand.
rt::Status KABUDRUCK2(FeeCaptureHost& host, QWidget* owner)
{
    auto report = reportInFolder(host, fees::kReceiptReport);
    if (!report)
        return report.failure();
    // The error text is empty because REPORTDRUCK has already reported the failure; the caller
    // learns only that the receipt was not shown.
    if (!host.REPORTDRUCK(owner, {report->string()}, true))
        return rt::fail(rt::ErrorKind::Other, "");
    return {};
}

rt::Status VASTATISTIK(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview, bool overview)
{
    // The path passed in is only the starting point. The template really printed also depends on
    // whether the overview was chosen and whether the host keeps simple accounts.
    const std::filesystem::path printed = fees::statisticsReport(report, overview, host.LSIMPLEACCOUNT());
    FeeProgress progress(owner, toolkit::GETCAPTIONTEXT("Alle Gelddaten ausgeben...", 874));
    progress->SETDATA("", "", "", "");
    {
        auto input = openStatisticsInput(
            host, {{"NENNGB"}, {"SCHECK"}, {"GST"}, {"RT", true}, {"VAPR", true}, {"PR"}});
        if (!input)
            return input.failure();
        const std::vector<Server>& open = input->tables;
        // Bound by position to the list above: open[1] is SCHECK, open[5] is PR. A change in the
        // order of one needs the same change in the other. RT and VAPR may be unopened here.
        fees::StatisticsTables tables{*open[0], *open[1], *open[2], *open[3], *open[4], *open[5], input->eventKey};
        fees::StatisticsRun run;
        run.overview = overview;
        // The number of horses times the fee "PGIN", with two decimals: 12 horses at 15.00 give
        // 180.00. Without a count horseFees stays unset, which differs from a count of 0, where it
        // is set to 0.00.
        if (const std::optional<int> horses = host.GETPFGEBUEHRCOUNT())
            run.horseFees = rt::Decimal::fromInteger(*horses).times(host.GETGEBUEHR("PGIN"), 2);
        run.caption = [](std::string_view text, int number) { return toolkit::GETCAPTIONTEXT(text, number); };
        run.progress = progress.report();
        if (auto written = fees::VASTATISTIK(tables, *input->accounts, run); !written)
            return written;
    }
    // The block has ended, so TKONTO, held by this station alone while it was filled, is free for
    // the report to open.
    host.REPORTDRUCK(owner, {printed.string()}, preview);
    return {};
}

// Fills TKONTO but prints nothing; printFeeEvaluation shows the reports once this has succeeded.
rt::Status LISTEBAR(FeeCaptureHost& host, QWidget* owner)
{
    FeeProgress progress(owner,
                         "Bareing\xE4"
                         "nge - \xDC"
                         "bersicht aller Teilnehmer");
    progress->SETDATA("", "", "", "");
    return fillAccountsFromPayments(host, [&progress](dbs::DbServer& payments, dbs::DbServer& accounts) {
        return fees::LISTEBAR(payments, accounts, progress.report());
    });
}

rt::Status BOXENLISTEN(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview)
{
    FeeProgress progress(owner,
                         "Boxen/Strom/WW - \xDC"
                         "bersicht aller Teilnehmer");
    progress->SETDATA("", "", "", "");
    {
        auto payments = openPrintTable(host, "SCHECK");
        if (!payments)
            return payments.failure();
        // No row test is given here, unlike in DOINFOGELD, so the copy is not narrowed to certain
        // payments. It goes into a scratch file of its own, beside TKONTO, which is filled further
        // down.
        auto copied =
            fees::copyPayments(**payments, rt::scratchFolder() / std::string(fees::kScratchPaymentsFile));
        if (!copied)
            return copied.failure();
        auto servers = openTables(host, {{"NENNGB"}, {"GST"}, {"RT", true}});
        if (!servers)
            return servers.failure();
        auto accounts = freshAccountTable();
        if (!accounts)
            return accounts.failure();
        const std::vector<Server>& open = *servers;
        // Positions follow the list passed to openTables: NENNGB, GST, then RT, which may be
        // unopened.
        fees::FeeListTables tables{*open[0], *open[1], *open[2]};
        if (auto written = fees::writeFeeListRows(tables, **accounts, progress.report()); !written)
            return written.failure();
    }
    host.REPORTDRUCK(owner, {report.string()}, preview);
    return {};
}

rt::Status printPaymentsList(FeeCaptureHost& host, QWidget* owner, fees::PaymentsList list)
{
    const PaymentsListPrint* print = nullptr;
    for (const PaymentsListPrint& entry : kPaymentsLists)
        if (entry.list == list)
            print = &entry;
    auto report = reportInFolder(host, print->report);
    if (!report)
        return report.failure();
    FeeProgress progress(owner, print->caption);
    progress->SETDATA("", "", "", "");
    // Set through the lambda's reference capture, since fillAccountsFromPayments returns only a
    // status. The 0 stored on a failed write is never taken for an empty list, because that
    // failure returns first.
    int listed = 0;
    if (auto filled = fillAccountsFromPayments(host,
                                               [&](dbs::DbServer& payments, dbs::DbServer& accounts) {
                                                   auto written = fees::writePaymentsList(
                                                       payments, accounts, list, progress.report());
                                                   listed = written ? *written : 0;
                                                   return written;
                                               });
        !filled)
        return filled;
    // NotFound is the kind that the host's tellOutcome shows as information instead of a stop box.
    // Without this test an empty report would open.
    if (listed == 0)
        return rt::fail(rt::ErrorKind::NotFound, std::string(print->none));
    progress->UPDATEDATA(kOpenPreview, "");
    host.REPORTDRUCK(owner, {report->string()}, true);
    return {};
}

rt::Status printCompetitionStatistics(FeeCaptureHost& host, QWidget* owner)
{
    auto report = reportInFolder(host, kCompetitionStatisticsReport);
    if (!report)
        return report.failure();
    FeeProgress progress(owner,
                         "Pr\xFC"
                         "fungsstatistik");
    progress->SETDATA("", "", "", "");
    {
        auto input = openStatisticsInput(host, {{"PR"}, {"SCHECK"}, {"VAPR", true}});
        if (!input)
            return input.failure();
        std::vector<Server>& open = input->tables;
        // A missing starters table arrives as an unopened server; it is turned into a null
        // pointer, which tells the statistics that there are no starters to read.
        dbs::DbServer* starters = open[2]->isOpen() ? open[2].get() : nullptr;
        auto written = fees::writeCompetitionStatistics(*open[0], *open[1], starters, input->eventKey,
                                                        *input->accounts, progress.report());
        if (!written)
            return written.failure();
        // Returning from inside the block also closes the tables, and no preview is opened for an
        // empty statistic.
        if (*written == 0)
            return rt::fail(rt::ErrorKind::NotFound,
                            "Es gibt keine Pr\xFC"
                            "fungen: die Veranstaltung hat keine Pr\xFC"
                            "fung und kein Zahlungseingang bezahlte Startpl\xE4tze.");
    }
    progress->UPDATEDATA(kOpenPreview, "");
    host.REPORTDRUCK(owner, {report->string()}, true);
    return {};
}

// Maps an evaluation code to the function that prepares it. "Z" and "FG" share one path and differ
// only in the report passed in. A code not named here, such as "VS" or the empty one, leaves the
// status at success, so nothing is printed and no box appears.
void printFeeEvaluation(FeeCaptureHost& host, QWidget* window, std::string_view code,
                        const std::vector<std::string>& reports, bool preview, bool overview)
{
    // The branches below take reports.front(), which needs at least one entry. Only "B" prints the
    // whole list of reports.
    if (reports.empty())
        return;
    rt::Status done;
    if (code == "Z" || code == "FG") {
        done = BOXENLISTEN(host, window, reports.front(), preview);
    } else if (code == "G") {
        done = VASTATISTIK(host, window, reports.front(), preview, overview);
    } else if (code == "B") {
        done = LISTEBAR(host, window);
        if (done) {
            // The progress window of LISTEBAR went away with its return, so a new one stands while
            // the preview opens.
            FeeProgress opening(window, "Information");
            opening->SETDATA("Info", kOpenPreview, "", "");
            host.REPORTDRUCK(window, reports, preview);
        }
    }
    if (!done)
        toolkit::STOPBOX(done.failure());
}

// An empty result covers a cancelled choice as well as a failure; failures have been shown in a
// box by then, so callers simply stop.
std::optional<ChosenList> chooseList(FeeCaptureHost& host, QWidget* owner, std::string_view type,
                                     std::string_view discipline)
{
    print::ReportHost* reportHost = host.reportHost();
    if (!reportHost)
        return std::nullopt;
    const data::DataHost& tables = host.dataHost();
    // Has to run before the selection reads the catalogue, so that the fee capture's own lists are
    // there to be chosen.
    if (auto listed = ensureFeeLists(tables); !listed) {
        toolkit::STOPBOX(listed.failure());
        return std::nullopt;
    }
    print::LISTENBASE lists(*reportHost, owner);
    lists.READDATA(type, discipline);
    if (lists.Show() <= 0)
        return std::nullopt;
    // The selection yields a record number, not a name, so the catalogue is opened again and
    // positioned on that record to read its report. The box below names either the failed opening
    // or the failed positioning.
    auto catalogue = print::CREATELISTDEF(tables.CDATAPATH(), tables.CLOCALE());
    if (!catalogue || !(*catalogue)->GOTO(static_cast<std::uint32_t>(lists.Result()))) {
        toolkit::STOPBOX(catalogue ? std::string("Listdef.DBF: ") + (*catalogue)->STATUS()
                                   : catalogue.error());
        return std::nullopt;
    }
    const std::string fileName = rt::AllTrim(print::fieldText(**catalogue, "FileNam"));
    if (fileName.empty()) {
        toolkit::STOPBOX("F\xFCr diese Liste ist kein Report angegeben.");
        return std::nullopt;
    }
    auto report = reportInFolder(host, fileName);
    if (!report) {
        toolkit::STOPBOX(report.failure());
        return std::nullopt;
    }
    return ChosenList{*report, lists.LPREVIEW};
}

void DOINFOGELD(FeeCaptureHost& host, QWidget* owner)
{
    // The choice comes before the copying, so a cancelled dialog leaves the scratch file as it
    // was.
    const auto chosen = chooseList(host, owner, "FIN", "BEM");
    if (!chosen)
        return;
    FeeProgress progress(owner, toolkit::GETCAPTIONTEXT("Ausgabe von Bemerkungen", 873));
    progress->SETDATA("Aktion: ", "Datei erzeugen", "", "");
    {
        // A failed opening is turned into the same result type as the copy, so that one test below
        // reports either. Leaving the block closes the payments before the report runs.
        auto payments = openPrintTable(host, "SCHECK");
        rt::Result<int> copied =
            payments ? fees::copyPayments(
                           **payments, rt::scratchFolder() / std::string(fees::kScratchPaymentsFile),
                           [](const dbs::DbServer& row) {
                               // A remark made up of blanks counts as empty, and its payment is
                               // left out.
                               return !rt::AllTrim(dbs::asText(row.FIELDGET("BEMERKUNG"))).empty();
                           })
                     : rt::Result<int>(payments.failure());
        if (!copied) {
            toolkit::STOPBOX(copied.failure());
            return;
        }
    }
    progress->UPDATEDATA(
        "Druckvorschau \xF6"
        "ffnen",
        "");
    host.REPORTDRUCK(owner, {chosen->report.string()}, chosen->preview);
}

void AUFTEILUNGSLISTE(FeeCaptureHost& host, QWidget* owner, std::string_view payer, bool allPayers)
{
    // Both live outside the block: the result has to outlast the payments table, and the progress
    // window stays until the function ends. It is created only after the question, so that it does
    // not stand there while the user answers.
    std::optional<fees::SplitList> made;
    std::optional<FeeProgress> progress;
    {
        auto payments = openPrintTable(host, "SCHECK");
        if (!payments) {
            toolkit::STOPBOX(payments.failure());
            return;
        }
        // Empty means all payers. The question comes only when a single payer was asked for and
        // has a record in the payments; for an unknown payer, or after a No, the list covers
        // everyone.
        std::string only;
        if (!allPayers && fees::payerRecord(**payments, payer) != 0 &&
            toolkit::QUESTBOXNR("M\xF6"
                                "chten Sie den aktiven Nennersatz verwenden ?",
                                "", 879))
            only = std::string(payer);
        progress.emplace(owner, toolkit::GETCAPTIONTEXT("Geldaufteilung-Auswertung", 881));
        (*progress)->SETDATA("Auswertung:", "in Arbeit...", "Bearbeite:", "");
        (*progress)->SHOWBUTTON();
        auto list = fees::AUFTEILUNGSLISTE(
            **payments, rt::scratchFolder() / std::string(fees::kSplitListFile), only, progress->report());
        if (!list) {
            toolkit::STOPBOX(list.failure());
            return;
        }
        made = *list;
    }
    // A refusal arrives inside a successful result, apart from the failures handled above, and
    // ends the function before a report is chosen.
    if (made->refusal) {
        if (made->refusal->box == fees::BoxKind::Info)
            toolkit::INFOBOX(made->refusal->text);
        else
            toolkit::STOPBOXNR(made->refusal->text, made->refusal->caption, made->refusal->number);
        return;
    }
    // Here the file is made first and the report chosen afterwards, the reverse of DOINFOGELD;
    // cancelling now prints nothing but leaves the new split file in the scratch folder.
    if (const auto chosen = chooseList(host, owner, "SCH", "AUF"))
        host.REPORTDRUCK(owner, {chosen->report.string()}, chosen->preview);
}

}  // namespace velm::tournament
