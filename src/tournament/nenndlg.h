#pragma once
// NENNDLG: the payment dialog of one payer ("Zahlungeingang - Nenner"): key, name and
// address, cash, cheque or direct-debit and second-currency amounts, bank data with IBAN
// and BIC, cheque number, remark, tax kind and the guest-rider mark. A new payment is
// stored by "&Speichern" once the core's checks passed; a change keeps the payment's record
// locked from loading until it is saved or the dialog closes; without that lock the dialog
// shows the payment with "&Speichern" hidden. A changed payer key moves the payer's own fee
// bookings and split records to the new key, all or nothing.

#include "platform/gui/resource_dialog.h"
#include "platform/runtime/decimal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kPaymentDialogCaption = "Zahlungeingang - Nenner";
inline constexpr std::string_view kDuplicatePayerQuestion =
    "Einreicher/Reiterschl\xFCssel bereits vorhanden. Soll ein weiterer Zahlungseingang verabeitet werden ?";
inline constexpr std::string_view kNoFactorText = "Der Umrechnungsfaktor f\xFCr Euro ist 0";

class NENNDLG : public gui::ResourceDialog {
    Q_OBJECT
public:
    NENNDLG(QWidget* owner, FeeCaptureHost& host, bool preCapture);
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
    void UPDATESTEUERN();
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

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    int taxKind() const;
    void setTaxKind(int kind);
    bool checked(std::string_view name) const;
    void setChecked(std::string_view name, bool on);

    FeeCaptureHost& host_;
    bool preCapture_ = false;
    rt::Decimal euroFactor_;
    std::unique_ptr<dbs::DbServer> payment_;  // the payment being changed, locked
};

}  // namespace velm::tournament
