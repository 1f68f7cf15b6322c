#pragma once
// AUFTEILUNGDLG: the split of a payer's payment over the participants it was made for. The
// list shows the payer's record ("N") and its split rows ("R"); the caption what is still
// available. The user types a participant's key and name (or takes them from the rider
// master "G" or the event's riders "L") and the shares of cheque and cash; "&Speichern"
// (or Enter in "Ant.Bar") stores a split row (with the entry line empty it ends the split:
// every row was stored as it was taken), "Ä&ndern" changes one, "&Löschen" removes
// one with every fee of its participant, "&Gebühren" opens the participant's fee list,
// "&Prüfung" its competitions, a double-click its remark. With the direct mode ticked the
// competitions open after every saved row.
//
// Calling order: construct with the payers server on the payer's record, SETDATAAUFTEILUNG,
// showModal.

#include "platform/gui/data_grid.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/held_text.h"
#include "tournament/aufteilung_form.h"
#include "tournament/chosen_records.h"
#include "tournament/fees/split_rows.h"
#include "tournament/lookup_tables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::gui {
class ServerRowSource;
}

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kSplitRowGoneText =
    "Diese Zeile der Geldaufteilung gibt es nicht mehr: sie wurde inzwischen an einer anderen Station "
    "gel\xF6scht.";

class AUFTEILUNGDLG : public _AUFTEILUNGDLG {
    Q_OBJECT
public:
    // `payer`: the payers list's server (OSRV) on the payer's record; it is only read.
    AUFTEILUNGDLG(QWidget* owner, FeeCaptureHost& host, dbs::DbServer& payer);
    ~AUFTEILUNGDLG() override;

    void SETDATAAUFTEILUNG();
    void AUFCALC();
    void ARCHIVGLOBAL();
    void ARCHIVLOKAL();
    void SPEICHERN();
    void EDIT();
    void VERWERFEN();
    void BLANKSLE();
    void DELETE();
    void NENNERGEBUEHREN();
    void PRUEFUNG();
    void CELLDOUBLECLICK();
    void BUTTONCLICK();
    void BEENDEN();
    void SLEUSERAKTION(QWidget* edit) override;

    // The list's server (the payer's record and its split rows).
    dbs::DbServer* ODB() const { return list_.get(); }

    rt::Decimal NSCHECK;
    rt::Decimal NBAR;
    std::string CSTRASSE, CORT, CPLZ;
    std::string CNENNERPK;
    std::string CBUKEY;
    std::string CRPNR;
    std::string CPRUEFUNG;
    bool LNEU = true;
    bool LLOCAL = false;
    bool LDIREKTEPRUEFUNG = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const gui::MethodTable<AUFTEILUNGDLG>& methods();
    // Looks a rider up in REITER.DBF (`local` false) or the event's riders.
    // `pressed`: run by "G" or "L", whose refusal leaves the keyboard in the field to type
    // into by hand; a look-up run by the name field's focus change moves no focus.
    void lookUpRider(bool local, bool pressed = true);
    void READARCHIV(dbs::DbServer& riders);
    // Drops what the last look-up brought (address, competitions, the event-rider mark)
    // once the key or the name shown is no longer that rider's: a new person starts clean.
    void forgetLookUpOfAnotherPerson();
    // Before a save: the rider the form took is held under his row's lock (in `hold`) while
    // the share is written; one another station deleted, gave another number or is editing is
    // refused, with the focus in the key field. False when it refused.
    bool holdRider(toolkit::BoxesAfterRelease& boxes, TakenRiderHold& hold);
    bool onPayerRow(bool removing);
    // No key, name or share typed in the entry line.
    bool entryLineEmpty() const;
    std::uint32_t currentRecord() const;
    // Whether the row the list shows as current is still there (another station may have
    // deleted it since the list read it); else said so, and the list is shown anew.
    bool rowThere();
    void backTo(std::uint32_t record);
    // After a refused booking: when another station changed the payer's key, the dialog takes
    // the key as stored now (the list shows the payer under it); when it deleted the payment,
    // that is noted. True when either happened.
    bool followPayer();
    // After a window of its own (a row's fees or competitions): the list follows the payer
    // when another station changed his key or deleted his payment meanwhile, and says so;
    // under the key the dialog took it would show none of his rows.
    void followPayerAfterWindow();
    // The way on after followPayer() found a change.
    std::string payerChangedWayOn() const;
    std::string balanceOf(const std::string& participant);

    FeeCaptureHost& host_;
    std::uint32_t payerRecord_ = 0;
    // The payer's payment with its key as the dialog took it (or followed it since).
    fees::PaymentAnchor payer_;
    bool payerGone_ = false;
    // The payer's name as his table holds it: the caption shows it with that table's letters.
    rt::HeldText payerName_;
    std::uint32_t changing_ = 0;
    // What the row being changed held when "�ndern" took it.
    fees::SplitRowState taken_;
    // Key and name of the person whose address (and competitions) the members hold.
    std::string addressKey_, addressName_;
    // The rider table the address came from ("REITER", "RT"), empty when none did: the save
    // looks that rider up again (another station may have deleted him meanwhile).
    std::string addressTable_;
    // The rider's record and name in that table when taken: the save finds him there again.
    data::RowTaken addressRow_;
    // The name and address as taken from that rider table, which a save writes with the
    // letters the table holds while the row shows them unchanged.
    data::TakenTexts addressTaken_;
    std::unique_ptr<dbs::DbServer> list_;
    std::unique_ptr<gui::ServerRowSource> source_;
    std::vector<gui::ColumnSpec> columns_;
    struct AccountServers;
    std::unique_ptr<AccountServers> accounts_;
    // The rider tables of the look-ups: one that cannot be opened is named once.
    LookUpTables lookUps_;
};

}  // namespace velm::tournament
