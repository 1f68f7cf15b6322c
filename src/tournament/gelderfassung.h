#pragma once
// GELDERFASSUNG: the fee-capture window, an MDI child of its host. It makes the event's fee
// tables ready (created when missing) and shows the form "_Gelderfassung": the payer
// buttons, the split buttons, the cash-book box, the search field and two lists over the
// event's payments table: the payers ("Nenner", every record by search name) and, beside
// them, the split records of the selected payer. Its menu GELDMENUE reaches every list,
// statistic and settlement of the fee capture.
//
// The modes come from the host when the window opens: pre-capture (the button and command
// "Vorerfassung"), late entry (that button's caption) and whether the cash book shows.
// Whether the event is a pre-capture data set decides whether a payer may be deleted.
// Closing hands the window back to the host, which drops its modes.

#include "platform/gui/data_window.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;

namespace velm::dbs {
class DbServer;
}

namespace velm::gui {
class DataGrid;
class ServerRowSource;
struct ColumnSpec;
}  // namespace velm::gui

namespace velm::tournament {

namespace fees {
struct Refusal;
struct PayerRecord;
}

class FeeCaptureHost;

// The columns of the window's two lists: the payers list on the left (every record of the
// payments table: its kind, name, the Kwet mark and a returned debit) and the starter account
// of the marked payer on the right.
const std::vector<gui::ColumnSpec>& feeCapturePayerColumns();
const std::vector<gui::ColumnSpec>& feeCaptureAccountColumns();

inline constexpr std::string_view kFeeCaptureCaption = "Gelderfassung";
inline constexpr int kSearchLength = 35;
inline constexpr std::string_view kHelpDocument = "help\\DE\\geldeingang.pdf";
inline constexpr std::string_view kCashHelpFile = "meldestelleoptionen.pdf";
inline constexpr std::string_view kPatchInPreCaptureText =
    "Diese Funktion ist f\xFCr die Vorerfassung nicht mehr verf\xFC"
    "gbar";
inline constexpr std::string_view kPatchDoneText = "Scheck/Geldeinreichung wurde aktualisiert";

inline constexpr std::string_view kNoPayerChosenText =
    "Es ist kein Zahlungseingang ausgew\xE4hlt: bitte w\xE4hlen Sie ihn in der Liste der Nenner.";
inline constexpr std::string_view kPayerGoneText =
    "Diesen Zahlungseingang gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.";

// The refusal of a delete whose payer another station changed while it was asked about.
inline std::string payerChangedText(std::string_view asked, std::string_view now)
{
    return "Der Nenner " + std::string(asked) +
           " wurde inzwischen an einer anderen Station ge\xE4ndert (Teilnehmerschl\xFCssel jetzt " +
           std::string(now) +
           "). Es wurde nichts gel\xF6scht: pr\xFC""fen Sie den Zahlungseingang in der Liste und l\xF6schen "
           "Sie ihn dann erneut.";
}

class GELDERFASSUNG : public gui::DataWindow {
    Q_OBJECT
public:
    explicit GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent = nullptr);
    ~GELDERFASSUNG() override;

    // OSHELL: the host, for the dialogs the window owns.
    FeeCaptureHost& OSHELL() const { return host_; }
    // OSRV: the payers list's server over the event's payments table (null when the table
    // could not be opened; the window then says why and shows empty lists).
    dbs::DbServer* OSRV() const { return payments_.get(); }
    // The starter-account list's server: the split records of the payer current in OSRV.
    dbs::DbServer* starterAccounts() const { return accounts_.get(); }

    // The pre-capture mode as the host held it when the window opened.
    bool LVORERFASSUNG = false;
    // The competitions of the payer last handed to the competitions dialog (PRUEFUNG), as
    // it took them back; in pre-capture mode a payment dialog starts from them.
    std::string CPRUEFUNG;
    std::uint32_t competitionsRecord = 0;  // the payment whose competitions CPRUEFUNG holds
    // The host's event is a pre-capture data set (fixed at opening).
    bool preCaptureDataSet() const { return preCaptureDataSet_; }

    // Payer operations.
    void NENNERNEU(const std::string& participantKey);
    void NENNERNEU() { NENNERNEU(std::string()); }
    void NENNEREDIT();
    void NENNERDELETE();
    void PRUEFUNG();
    void STARTEREDIT();
    void VAVORERFASSUNG();
    void DOPATCH(bool report);
    void DOPATCH() { DOPATCH(true); }

    // Positions the payers list on the first record whose search name begins with the text's
    // search name; without one it beeps and goes to the top.
    void SUCHNENNER(const std::string& text);
    // The records of OSRV-like servers in a name range (and selection) for a settlement run.
    int GETMAXTEILNEHMER(dbs::DbServer& server, const std::string& lowerBound, const std::string& upperBound,
                         const std::vector<std::uint32_t>& selection);
    void SETNENNER(const std::string& text);
    void GONENNER(std::uint32_t recordNumber);
    // Posted messages: 1025 changes the selected payment; true when the message was used.
    bool DISPATCH(int message);

    // Help, host lists and closing.
    void HILFE();
    void LOADHELP2();
    void LOADHELP(const std::string& helpFile);
    void GEBART();
    void SCHECKEIN();
    void GETKWETSTAT();
    void GETKWETRUECK();
    void PRUEFUNGSSTATISTIK();
    void DOBANKDISK();
    void KEYF10();
    void FILECLOSE();

    // Cash book.
    void KABUEINNAHME();
    void KABUAUSGABE();
    void DRUCKKASSE();
    void KABUDRUCK();
    // Statistics and overview lists.
    void DOINFOGELD();
    void DOAUFTEILUNGSLISTE();
    // Settlements, open items and global balancing.
    void DOABRECHNUNG();
    void DOALLEABRECHNUNG();
    void DOGLOBALKONTO();
    void GUTLASTSCHRIFTEN();

    // The fee statistics, printed with the chosen report of the report folder (the cash book,
    // statistics and overview lists are in gelderfassung_cash.cpp).
    void VASTATISTIK(const std::filesystem::path& report, bool preview, bool overview);

    QLineEdit* searchEdit() const { return search_; }
    gui::DataGrid* payersGrid() const { return payers_; }
    gui::DataGrid* starterAccountGrid() const { return accountsGrid_; }
    QWidget* control(int id) const;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The payment dialog (new or change of the payment at `recordNumber`); 1 when saved,
    // with the saved record's number in `recordNumber`.
    int paymentDialog(bool isNew, const std::string& participantKey, std::uint32_t& recordNumber);
    // The split dialog of the payer current in OSRV.
    void splitDialog();

    void applyLibraryTexts();
    void applyModes();
    bool openLists();
    void showRefusal(const fees::Refusal& refusal);
    // The payers list re-reads its rows and stands on the record (0: where it was).
    void rereadPayers(std::uint32_t recordNumber = 0);
    // Whether the list shows a payer as current and it is still there (another station may
    // have deleted it since the list read it); else said so (with none: that none is
    // chosen), and the list is shown anew.
    bool payerThere();
    // Whether the current payer is still there and still the one `asked` read; else said
    // so (gone, or changed at another station), and the list is shown anew.
    bool payerUnchanged(const fees::PayerRecord& asked);
    // After a dialog: focus into the search.
    void afterDialog();
    void focusSearch();
    void openCashEntry(bool expense);

    FeeCaptureHost& host_;
    bool preCaptureDataSet_ = false;
    bool closed_ = false;
    std::unique_ptr<dbs::DbServer> payments_;
    std::unique_ptr<dbs::DbServer> accounts_;
    std::unique_ptr<gui::ServerRowSource> payersSource_;
    std::unique_ptr<gui::ServerRowSource> accountsSource_;
    QLineEdit* search_ = nullptr;
    QLabel* balance_ = nullptr;
    gui::DataGrid* payers_ = nullptr;
    gui::DataGrid* accountsGrid_ = nullptr;
};

}  // namespace velm::tournament
