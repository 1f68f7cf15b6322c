#pragma once
// What the fee capture reads from and asks of the window it runs under: the data folder
// and active event, the pre-capture and late-entry modes, and the report folder. The host
// program VelmTurnier implements it; tests give a fake over temporary folders.
//
// The choosers, values and prints below have defaults that choose nothing, know no amount
// and print nothing, so that a test's host names only what it looks at; VelmTurnier
// provides each of them. The host's lists (cheques, Kwet bookings and returned debits,
// competition statistics) are made from the event's tables by every host
// (fee_capture_host.cpp); the services that belong to the tournament program (the bank's
// direct-debit file, the pre-capture entry of riders and horses, the fee types, the update
// from the active event) say so in a box, and change nothing.

#include "data/data_host.h"
#include "data/text_helpers.h"
#include "platform/dbserver/listed_record.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"
#include "tournament/fees/fee_table_preparation.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::print {
class ReportHost;
}

namespace velm::tournament {

inline constexpr std::string_view kPatchUnavailableText =
    "Die \xDC"
    "bernahme von Daten aus der aktiven Veranstaltung geh\xF6rt zum Turnierprogramm und ist in "
    "diesem System nicht enthalten.";
inline constexpr std::string_view kBankDiskUnavailableText =
    "Das Erstellen der Lastschriftdatei f\xFCr die Bank (Lastschriftdiskette/Datei) geh\xF6rt zum "
    "Turnierprogramm und ist in diesem System nicht enthalten.";
inline constexpr std::string_view kPreCaptureEntryUnavailableText =
    "Die Vorerfassung von Teilnehmern und Pferden (XQN-Vorerfassung) geh\xF6rt zum Turnierprogramm "
    "und ist in diesem System nicht enthalten. Die Zahlungen der Vorerfassung erfassen Sie hier "
    "mit \x84Neu\x93.";
inline constexpr std::string_view kFeeTypesUnavailableText =
    "Die Pflege der Geb\xFChrenarten geh\xF6rt zum Turnierprogramm und ist in diesem System nicht "
    "enthalten.";

// What the choice among the event's riders gives (GELDREITERAUSWAHL): the rider in the
// event's riders table, with its key (tournament/chosen_records.h), and, optionally, a payment
// of SCH to change (NGELDRECNO); empty and 0 for none.
struct EventRiderChoice {
    dbs::ListedRecord rider;
    std::uint32_t NGELDRECNO = 0;
};

class FeeCaptureHost {
public:
    virtual ~FeeCaptureHost() = default;

    // The folder and event number the fee capture's tables open under.
    virtual const data::DataHost& dataHost() const = 0;
    // The modes, read when the fee-capture window opens.
    virtual bool LVORERFASSUNG() const = 0;
    virtual bool LNACHERFASSUNG() const = 0;
    virtual bool LLATEENTRY() const = 0;
    // _CREPORTPATH: the report folder.
    virtual std::string reportFolder() const = 0;
    // LDUNAPAKTIV: the tournament program runs and owns the competition table "PR.DBF",
    // which the fee capture then never creates.
    virtual bool LDUNAPAKTIV() const { return false; }
    // WARTESEKUNDEN: a pause while the window system runs (the wait for "PR.DBF").
    virtual void WARTESEKUNDEN(double seconds) { data::WARTESEKUNDEN(seconds); }
    // How the fee capture awaits the competition table before it creates or opens it
    // (OPENPRUEFDAT): by this host's LDUNAPAKTIV and WARTESEKUNDEN.
    fees::CompetitionTableWait competitionTableWait()
    {
        return {LDUNAPAKTIV(), [this](double seconds) { WARTESEKUNDEN(seconds); }};
    }
    // CDUNAPINI: the host's INI file, in the program folder.
    virtual std::filesystem::path CDUNAPINI() const { return dataHost().CAPPLPATH() / "Velm.ini"; }

    // Choosers. Each returns the chosen record's number with its key (riderKey, feeTypeKey of
    // tournament/chosen_records.h), by which the fee capture finds it again once the chooser
    // has let its table go; empty when nothing was chosen.
    // PARCHIVREITER: a rider of the rider archive "REITER.DBF".
    virtual dbs::ListedRecord PARCHIVREITER(QWidget* owner)
    {
        (void)owner;
        return {};
    }
    // GELDREITERAUSWAHL: a rider of the active event.
    virtual EventRiderChoice GELDREITERAUSWAHL(QWidget* owner)
    {
        (void)owner;
        return {};
    }
    // GEBARTGELD: a fee type of the event's GEB.
    virtual dbs::ListedRecord GEBARTGELD(QWidget* owner)
    {
        (void)owner;
        return {};
    }

    // Values.
    // GETGEBUEHR: GEBDM of the event's fee type with that code, 0 when there is none.
    virtual rt::Decimal GETGEBUEHR(std::string_view code)
    {
        (void)code;
        return rt::Decimal::fromUnits(0, 2);
    }
    // GETKONTODIREKT: the balance of a participant by the account rule (negative: owes); a
    // failure naming the table when the account tables cannot be read.
    virtual rt::Result<rt::Decimal> GETKONTODIREKT(std::string_view participant)
    {
        (void)participant;
        return rt::Decimal::fromUnits(0, 2);
    }

    // Printing. Report files are full paths of templates in the report folder.
    // DRUCKABRECHNUNGREITER: writes the participant's account lines into the scratch table
    // "rtkonto.dbf"; with `show` also previews them with the report file.
    virtual rt::Status DRUCKABRECHNUNGREITER(std::string_view participant, QWidget* owner, bool show,
                                             const std::string& reportFile)
    {
        (void)participant, (void)owner, (void)show, (void)reportFile;
        return {};
    }
    // REPORTDRUCK: previews (or prints, in list order) each report over the tables the
    // caller prepared; a report that fails is said in a box. True when every report was
    // shown or printed.
    virtual bool REPORTDRUCK(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview)
    {
        (void)owner, (void)reportFiles, (void)preview;
        return true;
    }
    // The report host the list selection (LISTENBASE) and the previews register with; none:
    // the fee capture offers no list selection.
    virtual print::ReportHost* reportHost() { return nullptr; }
    // MAKEGELDREPORT: previews the report of all account sheets.
    virtual void MAKEGELDREPORT(QWidget* owner, const std::string& reportFile)
    {
        (void)owner, (void)reportFile;
    }

    // NEUROFAKTOR: the second currency's factor (the fee type "EURO"), 0 when none is set.
    virtual rt::Decimal NEUROFAKTOR() { return GETGEBUEHR("EURO"); }
    // GETKABUSTAT: whether the fee-capture window shows its cash-book box.
    virtual bool GETKABUSTAT() const { return true; }
    // LVORERFASSUNGFRAGE: written before the pre-capture entry is asked for and when the
    // window closes; the fee capture never reads it back.
    virtual void setLVORERFASSUNGFRAGE(bool ask) { (void)ask; }
    // The window has closed: it leaves the host's list of children (REMOVECHILD, OGELD
    // empty) and the modes LVORERFASSUNG, LNACHERFASSUNG and LLATEENTRY fall back to FALSE,
    // so that the next window starts from the host's new settings.
    virtual void REMOVECHILD() {}

    // Command 1132: the host's participant and horse entry of the pre-capture (the
    // tournament program's: said so).
    virtual void preCaptureEntry();
    // The direct-debit file for the bank (the tournament program's: said so).
    virtual void DOBANKDISK(QWidget* owner);
    // The host's lists of the fee window's menu "Listen/Druck", each previewed over `owner`:
    // the cheques to hand in at the bank, the Kwet bookings, the returned direct debits and
    // the start places paid per competition. A list without a row is said in a box instead.
    virtual void SCHECKEIN(QWidget* owner);
    virtual void GETKWETSTATISTIK(QWidget* owner);
    virtual void GETKWETRUECK(QWidget* owner);
    virtual void PRUEFUNGSSTATISTIK(QWidget* owner);
    // A help document of the program folder's "help\DE" (the fee capture's own help when it is
    // not there), opened over `owner`.
    virtual void LOADHELP(QWidget* owner, std::string_view helpFile);
    // How the help documents open (OPENDOCUMENT); hooks left empty are the desktop's program
    // for the document type, the wait box over the window and the failure notice.
    virtual data::DocumentOpenHooks documentOpening() const { return {}; }
    // The fee types' upkeep (the tournament program's: said so).
    virtual void GEBART();
    // Updates the payments from the active event. That update belongs to the tournament
    // program: a host without it answers so, and nothing is reported as updated.
    virtual rt::Status DOPATCH(bool report)
    {
        (void)report;
        return rt::fail(rt::ErrorKind::NotFound, std::string(kPatchUnavailableText));
    }

    // The cash book: whether receipts print by default, and the number of the current cash
    // book (four characters).
    virtual bool LKABUDIREKTDRUCK() const { return false; }
    virtual std::string CKABUNUM() const { return "0001"; }
    // The statistics: simple accounts print the summary as "vastat2"; the horses liable for
    // the automatic horse fee "PGIN", none when the host does not count them (the summary
    // then leaves that row out).
    virtual bool LSIMPLEACCOUNT() const { return false; }
    virtual std::optional<int> GETPFGEBUEHRCOUNT() { return std::nullopt; }
};

}  // namespace velm::tournament
