#pragma once
// TEGELD "Parameter für Abrechnungsausgabe": the options of a settlement run. An optional
// name range, the thresholds "Ab Sollbetrag" and "Ab Guthaben" and the handling fees BG01
// and BG02; "Ausführen" checks the fees' amounts, asks before fees are booked, evaluates
// the participants of the payments table (the host gives each balance) and ends with 1.

#include "platform/gui/resource_dialog.h"
#include "tournament/fees/settlement_options.h"

#include <string>

namespace velm::tournament {

class FeeCaptureHost;

class _TEGELD : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _TEGELD(QWidget* owner);
    static const gui::DialogSpec& form();
};

class TEGELD : public _TEGELD {
    Q_OBJECT
public:
    TEGELD(QWidget* owner, FeeCaptureHost& host);

    void POSTINIT();
    void OK();
    void ABBRUCH();
    void HILFE();
    // The free texts of the account-sheet report: edited in FREITXT and stored in the event
    // settings; the markers show which texts are there.
    void TEXT1() { SETFREITEXT(1); }
    void TEXT2() { SETFREITEXT(2); }
    void TEXT3() { SETFREITEXT(3); }
    void SETFREITEXT(int number);
    void SHOWFREITEXTSTATUS();
    // Shows the range's controls while "Teilnehmerkreis einschränken" is ticked.
    void showRange();

    // What the run reads after the dialog ended with 1.
    std::string CVON;
    std::string CBIS;
    fees::SettlementCriteria criteria;
    fees::SettlementSelection selection;
    rt::Decimal NBG1;
    rt::Decimal NBG2;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    bool ticked(std::string_view name) const;
    void enableButtons(bool enabled);

    FeeCaptureHost& host_;
};

}  // namespace velm::tournament
