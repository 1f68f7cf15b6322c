#pragma once
// NENNDLG: the payment dialog of one payer ("Zahlungeingang - Nenner"): key, name and
// address, cash, cheque or direct-debit and second-currency amounts, bank data with IBAN
// and BIC, cheque number, remark, tax kind and the guest-rider mark. A new payment is
// stored by "&Speichern" once the core's checks passed; a change keeps the payment's record
// locked from loading until it is saved or the dialog closes; without that lock the dialog
// shows the payment with "&Speichern" hidden. A changed payer key moves the payer's own fee
// bookings and split records to the new key, all or nothing.
//
// Typing a person number (or a "#" key) takes name, address, bank data and tax kind from the
// rider archive or the event's riders, with the focus left in the key field until Tab or
// Enter moves it on to the cash field; the buttons "A" and "V" look the key up there or let
// the host choose a rider. A typed bank code is completed from the bank table. The caption
// shows the payer's balance in a pre-capture data set. Escape asks before it discards the
// input; the close box cancels without asking.

#include "data/taken_text.h"
#include "platform/gui/resource_dialog.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text_page.h"
#include "tournament/chosen_records.h"
#include "tournament/fees/payer_keys.h"
#include "tournament/lookup_tables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;

namespace velm::dbs {
class DbServer;
class SavePatience;
}

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kPaymentDialogCaption = "Zahlungeingang - Nenner";
inline constexpr std::string_view kDuplicatePayerQuestion =
    "Einreicher/Reiterschl\xFCssel bereits vorhanden. Soll ein weiterer Zahlungseingang verabeitet werden ?";
inline constexpr std::string_view kNoFactorText = "Der Umrechnungsfaktor f\xFCr Euro ist 0";
inline constexpr std::string_view kDiscardQuestion =
    "Wollen Sie die Eingaben/\xC4nderungen verwerfen und den Dialog beenden ?";
inline constexpr int kDiscardQuestionNumber = 1342;
inline constexpr std::string_view kDiscardFeesQuestion =
    "Sie haben bereits Geb\xFChren zugewiesen. diese werden verworfen. Wollen Sie fortfahren ?";
inline constexpr std::string_view kRelockFailedText =
    "Die Zahlung wurde gespeichert, wird aber jetzt an einer anderen Station bearbeitet. Der Dialog zeigt sie "
    "deshalb nur an, ohne \x84Speichern\x93, ebenso ihre Geb\xFChren und Pr\xFC" "fungen. Die Geb\xFChren k\xF6nnen "
    "Sie buchen, sobald die Zahlung dort gespeichert ist: \xF6" "ffnen Sie sie dann erneut mit \x84\xC4ndern\x93.";
inline constexpr std::string_view kSplitRowMovesQuestion =
    "Unter dem bisherigen Schl\xFCssel bleibt eine weitere Zahlung. Die Aufteilungen geh\xF6ren zum "
    "Schl\xFCssel, nicht zu einer Zahlung: soll diese Aufteilung mit dieser Zahlung zum neuen Schl\xFCssel "
    "gehen?";
// Below the box of a rider held at another station when the stored payment passes its tax
// kind and bank data on: the payment is stored, the rider tables named lack the data.
inline constexpr std::string_view kRiderTaxNotWrittenText =
    "Die Zahlung ist gespeichert. Steuerart und Bankdaten des Reiters ";
inline constexpr std::string_view kRiderTaxNotWrittenWayOn =
    "Speichern Sie die Zahlung mit \x84\xC4ndern\x93 noch einmal, sobald der andere Arbeitsplatz den "
    "Reiter freigegeben hat.";
// Said when rows the user chose to stay under the old key move all the same: another
// station gave the key's other payment another key meanwhile.
inline constexpr std::string_view kSplitRowsMovedUnaskedText =
    "Diese Aufteilungen sollten beim bisherigen Schl\xFCssel bleiben; inzwischen wurde an einer anderen "
    "Station die weitere Zahlung ge\xE4ndert, und keine Zahlung tr\xE4gt mehr den Schl\xFCssel ";
// Below the busy message when the payment opened for a change is held elsewhere: the dialog
// shows it, takes no key, and the way on.
inline constexpr std::string_view kShownOnlyConsequence =
    "Die Zahlung wird deshalb nur angezeigt: hier l\xE4sst sich nichts \xE4ndern oder speichern, auch "
    "nicht ihre Pr\xFC" "fungen oder Geb\xFChren. Schlie\xDF" "en Sie den Dialog und w\xE4hlen Sie \x84\xC4ndern\x93 "
    "erneut, sobald die andere Station sie gespeichert oder geschlossen hat.";
// The red text of the competitions of a payment shown only, and the caption of its fees.
inline constexpr std::string_view kShownOnlyText =
    "Nur zur Ansicht: die Zahlung wird an einer anderen Station bearbeitet; hier wird nichts gespeichert.";
inline constexpr std::string_view kFeesShownOnlyText = "nur zur Ansicht, die Zahlung wird anderswo bearbeitet";
inline constexpr std::string_view kPaymentHelpDocument = "help\\DE\\zahlungseingang.pdf";
// The payment dialog's form: its fields, buttons and boxes as the help names them.
const gui::DialogSpec& nennDlgForm();
inline constexpr std::string_view kNewBalanceCaption = "Neu: Zahlungseingang Nenner - Kontostand: ";
inline constexpr std::string_view kChangedBalanceCaption =
    "Bearbeiten: Zahlungseingang Nenner - Kontostand: ";

// The command codes the dialog handles itself (DISPATCH).
inline constexpr int kCancelCommand = 2;          // Escape: asks, then ABBRUCH
inline constexpr int kBalanceCommand = 1025;      // GETKONTO
inline constexpr int kQuietCancelCommand = 1223;  // ABBRUCH without asking

class NENNDLG : public gui::ResourceDialog {
    Q_OBJECT
public:
    // `preCapture` and `ownerCompetitions` are the owner's LVORERFASSUNG and CPRUEFUNG: in
    // pre-capture mode a new payment takes the owner's competitions, and so does a loaded
    // one when they were taken from that very payment (`ownerCompetitionsRecord`, its
    // record number; 0 when they belong to no stored payment). The owner keeps the
    // competitions of the payment it last handed to the competitions dialog: loading
    // another payment with them would overwrite its own competitions when it is saved.
    NENNDLG(QWidget* owner, FeeCaptureHost& host, bool preCapture, std::string ownerCompetitions = {},
            std::uint32_t ownerCompetitionsRecord = 0);
    ~NENNDLG() override;

    bool LNEU = true;
    std::uint32_t NRECNO = 0;
    bool ISLOCKED = false;
    bool LKWET = false;
    std::string CBUKEY;
    std::string ORIGRPNR;
    std::string CPRUEFUNG;
    std::string CPFANZ = "0";

    void SETRPNR(const std::string& key);
    void READDATANEU();
    void READDATA();
    void SPEICHERN();
    void ABBRUCH();
    // The bank choice for the typed bank code (also F2 in the bank-code field); a chosen
    // bank's code, name and place come into the form.
    void GETBANK();
    // After a save: tax kind, bank code and account into the payer's rider in the rider
    // archive and the event's riders (with the guest mark there).
    // Passes the tax kind and bank data on to the rider tables, waiting for a held rider with
    // what `patience` has left of the save's.
    void UPDATESTEUERN(dbs::SavePatience& patience);
    // The competitions and start places of this payment (kept in CPRUEFUNG/CPFANZ until
    // the save).
    void PRUEFUNG();
    // The payer's own fees; a new payment is saved first and from then on changed.
    void NENNERGEBUEHREN();
    // The fee records booked from this dialog (AGEB).
    std::vector<std::uint32_t> AGEB;
    // Saving ends the dialog unless it is set (the fee list saves a new payment first).
    bool LNOENDDIALOG = false;
    // The second-currency amount typed: converted into the cheque field by the factor.
    void secondCurrencyChanged();

    // The dialog may close (set by a save that went through and by ABBRUCH); while it is
    // not set the close box cancels through ABBRUCH.
    bool LCLOSE = false;
    // One-shot: the next text change of a field is not handled.
    bool LSTOPEDITCHANGE = false;
    // Leaving the bank-code field does not complete the code.
    bool LSTOPFOCUSCHANGE = false;
    // A bank was taken from the bank choice: typing a bank code no longer looks it up.
    bool LNOCHANGE = false;

    // Handles the command codes above; false for any other code.
    bool DISPATCH(int code);
    // The payer's balance in the caption (pre-capture data sets only): GETABRECHNUNGSDATEN2
    // for a new payment, GETABRECHNUNGSDATEN1 for a change.
    void GETKONTO();
    void GETABRECHNUNGSDATEN1();
    void GETABRECHNUNGSDATEN2();
    // Look the typed key up in the rider archive (A) or the event's riders (V); without a
    // numeric or "#" key the host lets the user choose a rider.
    void ARCHIVGLOBAL();
    void ARCHIVLOKAL();
    // A rider's name, address, bank code, account and tax kind into the form; READARCHIV
    // also takes the key.
    void READARCHIV(const dbs::DbServer& riders);
    void READARCHIVSLE(const dbs::DbServer& riders);
    // A field's text changed / a field lost the focus (by the field's name).
    void EDITCHANGE(std::string_view field);
    void EDITFOCUSCHANGE(std::string_view field);
    void HILFE();
    void PROZX();

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

protected:
    // Escape is the cancel command (code 2).
    void reject() override;
    // QUERYCLOSE: the close box closes only once LCLOSE is set; before, it posts code 1223.
    void closeEvent(QCloseEvent* event) override;
    // CLOSE: the payment's server goes, which gives up its lock.
    void dialogClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Seeks the key on the second order of the rider archive or the event's riders.
    bool seekRider(dbs::DbServer& riders, const std::string& key);
    void lookUpRider(bool eventRiders);
    void takeRider(const dbs::DbServer& riders, bool withKey);
    // Before a save: the rider whose key the payer took is looked up under his row's lock (in
    // `hold`); one another station deleted or gave another number is refused, with the focus
    // in the key field (one it is editing is taken as read). False when it refused.
    bool holdRider(toolkit::BoxesAfterRelease& boxes, TakenRiderHold& hold);
    void bankCodeChanged();
    void bankCodeLeft();
    void switchToPayment(std::uint32_t record);
    // The key field as the rider tables are sought: seven characters, blank padded; whether
    // it is looked up at all (numeric above 0 or beginning with "#").
    std::string lookupKey() const;
    bool keyIsLookedUp() const;
    // Tab or Enter in the key field after the typed key found its rider: the name and
    // address are filled, so the focus goes on to the cash field. False (the key goes its
    // usual way) when the key found no rider.
    bool keyLeft();
    // The page each text field of the form reads by, by the payments field it goes to.
    std::map<std::string, rt::TextPage, std::less<>> readPages() const;
    // SPEICHERN's checks and writes; false when a check refused or a write failed.
    bool store();
    // Which split rows go with a changed key: nothing (all of them) when the old key keeps no
    // other payment, else the rows the user says yes to, asked one by one.
    std::optional<std::vector<std::uint32_t>> chooseSplitsMoving(const std::string& newKey);
    // Names the split rows that went with the payment to `newKey` although the user chose
    // them to stay (no payment carried the old key any more when the change was written).
    void tellSplitRowsMovedUnasked(const std::vector<fees::PayerSplitRow>& rows, const std::string& newKey);

    // The payment without its lock: every field, box and button that would change it rests
    // ("&Speichern" hidden); the competitions and fees open shown only.
    void showOnly();
    // The form as it stands (every field, box and the competitions), to tell whether the
    // user changed anything since it was loaded.
    std::vector<std::string> formState() const;
    std::vector<std::string> loadedState_;
    // An amount the program puts into one of the amount fields, shown whole however wide.
    void setAmountText(std::string_view name, const std::string& amount);
    int taxKind() const;
    void setTaxKind(int kind);
    bool checked(std::string_view name) const;
    void setChecked(std::string_view name, bool on);

    FeeCaptureHost& host_;
    bool preCapture_ = false;
    std::string ownerCompetitions_;
    std::uint32_t ownerCompetitionsRecord_ = 0;
    rt::Decimal euroFactor_;
    std::unique_ptr<dbs::DbServer> payment_;  // the payment being changed, locked
    // OBANK, ORS and ORTL: the bank table and the two rider tables, open for the dialog's
    // life; a table the data folder lacks stays closed and is not looked up.
    std::unique_ptr<dbs::DbServer> banks_, archiveRiders_, eventRiders_;
    // The rider tables of the look-up buttons and the rider choices: one the data folder
    // lacks is named once (the look-ups while the key is typed pass it by).
    LookUpTables lookUps_;
    bool loading_ = false;  // READDATA fills the form: no change handling
    bool riderOfKeyTaken_ = false;  // the key field's text found the rider now in the form
    // The rider table ("REITER", "RT") and key of the rider last taken into the form.
    std::string riderTable_, riderKey_;
    // His record and name in that table when taken: the save finds him there again.
    data::RowTaken riderRow_;
    // The code page of the payments table: the text fields of a new payment take its letters
    // until a rider's or a bank's texts are taken into them.
    rt::TextPage paymentsPage_ = rt::CodePage::Windows1252;
    // His name and address as taken (by payments field), which a save writes as copies from
    // his table while the form shows them unchanged.
    data::TakenTexts riderTaken_;
    // What the form showed before a typed key's look-up filled it, and what the look-up
    // put there. A key typed on to one that finds nobody (or cleared) puts back what the
    // look-up replaced, in each field that still shows the look-up's value: the form never
    // shows one rider's name and address under another key.
    struct LookUpFill {
        std::vector<std::string> before{}, taken{};  // one text per field that a look-up fills
        std::vector<rt::TextPage> beforePages{};      // the page each field read its text by
        int taxKindBefore = 0, taxKindTaken = 0;
    };
    std::optional<LookUpFill> typedLookUp_;
    std::vector<std::string> lookUpFieldTexts() const;
    void takeBackTypedLookUp();
};

}  // namespace velm::tournament
