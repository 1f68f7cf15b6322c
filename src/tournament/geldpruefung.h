#pragma once
// GELDPRUEFUNG: the competitions and start places of one payment record, on the split
// dialog's form. The list holds one row per slot of the owner's assignment text; Enter in
// the start-place field adds a competition (merged into its row when the list holds it),
// "Ä&ndern" and "&Löschen" change and clear rows, and "&Speichern" ends with result 1 and
// hands the new text and total back. The dialog writes no table: its owner locks the
// record before and writes it afterwards (editRecordCompetitions).

#include "platform/gui/data_grid.h"
#include "platform/runtime/text_page.h"
#include "tournament/aufteilung_form.h"
#include "tournament/chosen_records.h"
#include "tournament/fees/competition_slots.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class ArrayServer;
class DbServer;
}  // namespace velm::dbs

namespace velm::data {
class DataHost;
}

namespace velm::gui {
class ServerRowSource;
}

namespace velm::tournament {

// What an owner hands the competition dialog and takes back on result 1.
struct CompetitionExchange {
    std::string CPRUEFUNG;  // the 396-character assignment text
    std::string CPFANZ;     // the total of start places, as digits
    std::string CNAME;      // the name shown in the caption
    // The code page of the table the name was read from: the caption shows its letters.
    rt::TextPage namePage = rt::CodePage::Windows1252;
};

// Below the busy message when the payment row whose competitions are asked for is held
// elsewhere: the dialog does not open, and the way on.
inline constexpr std::string_view kCompetitionsNotOpenedText =
    "Die Pr\xFC" "fungen wurden deshalb nicht ge\xF6" "ffnet. W\xE4hlen Sie \x84Pr\xFC" "fung\x93 erneut, sobald die "
    "andere Station die Zahlung gespeichert oder geschlossen hat.";

class GELDPRUEFUNG : public _AUFTEILUNGDLG {
    Q_OBJECT
public:
    GELDPRUEFUNG(QWidget* owner, CompetitionExchange& exchange);
    ~GELDPRUEFUNG() override;

    // The controls of the split form this dialog does without, and the caption its
    // "Beenden" button takes: it closes without taking the list.
    static std::span<const char* const> hiddenControls();
    static constexpr std::string_view kCloseCaption = "A&bbruch";

    // Fills the list from the owner's CPRUEFUNG and the caption from CNAME.
    void SETDATA();
    // Shows the red warning text when it is not empty.
    void SETAUFTEILUNGTEXT(std::string_view text);

    // What the owner does with the new assignment while the dialog is still open, before
    // "&Speichern" ends it: it stores it, or checks the competitions it names. False (the
    // owner said why) keeps the dialog open with its rows; the owner puts the keyboard on the
    // row its refusal names (focusCompetition).
    using Store = std::function<bool(GELDPRUEFUNG& dialog, const CompetitionExchange& chosen)>;
    void setStore(Store store) { store_ = std::move(store); }
    // The list's row of competition `number` becomes current and takes the keyboard.
    void focusCompetition(std::string_view number);
    // For a payment another station holds: the rows are shown, nothing can be changed and
    // nothing is handed back; `why` says so in the red text before the first key.
    void showOnly(std::string_view why);
    bool showsOnly() const { return showsOnly_; }

    void SLEUSERAKTION(QWidget* edit) override;
    void SPEICHERN();
    void EDIT();
    void VERWERFEN();
    void DELETE();
    void BEENDEN();
    // Escape: asks whether to end without saving (1229).
    void reject() override;

    bool LNEU = true;
    int NPLAETZE = 0;
    const fees::AssignmentRows& rows() const { return rows_; }
    // The list row that is current (0-based).
    std::size_t currentRow() const;
    void goToRow(std::size_t row);

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<GELDPRUEFUNG>& methods();
    bool answer(const fees::SlotAnswer& answer);
    void storeChange(fees::ChangeBy by);
    void showRows();
    void endChange();

    CompetitionExchange& exchange_;
    Store store_;
    bool showsOnly_ = false;
    fees::AssignmentRows rows_;
    std::size_t changing_ = 0;
    std::unique_ptr<dbs::ArrayServer> server_;
    std::unique_ptr<gui::ServerRowSource> source_;
    std::vector<gui::ColumnSpec> columns_;
};

// The owner's side for a payment record (GELDERFASSUNG:PRUEFUNG and the split dialog's
// PRUEFUNG): the record's PRUEFUNG, PFANZ and NAME are handed over, the record stays
// locked while the dialog is open and gets the new values on result 1. A record held
// elsewhere shows the busy message and opens nothing. `warning` is shown in red when not
// empty. `competitions` is the owner's CPRUEFUNG: it gets the record's assignment and, on
// result 1, the new one. True when something was written.
// "&Speichern" looks the competitions of the new assignment up in the event's competition
// table and writes the record while the dialog is open (holdAssignedCompetitions): one
// deleted or being edited elsewhere writes nothing and keeps the dialog with its rows, the
// keyboard on that competition's row.
// Looks up, under their rows' locks kept in `held`, the competitions `assignment` names, for
// the dialog's store: one deleted or being edited elsewhere is refused naming it, once the
// competitions are let go, with the keyboard on its row of the list. False when refused.
bool checkAssignedCompetitions(GELDPRUEFUNG& dialog, const data::DataHost& host, std::string_view assignment,
                               AssignedCompetitionsHold& held);

bool editRecordCompetitions(QWidget* owner, const data::DataHost& host, dbs::DbServer& payments,
                            std::uint32_t record, std::string& competitions, std::string_view warning = {});

}  // namespace velm::tournament
