#pragma once
// KABUEINAUS, "Buchung über Kassenübersicht": the entry dialog of the cash book. It takes
// the booking text (chosen from the list, which sets the direction and may preset the fee
// type's amount, or typed), the amount, the date and the direction, books the entry at once
// under the key its caller gives and can print a receipt of it.

#include "platform/gui/resource_dialog.h"
#include "platform/runtime/date.h"
#include "tournament/fees/cash_book_choices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kCashEntryCaption =
    "Buchung \xFC"
    "ber Kassen\xFC"
    "bersicht";

class KABUEINAUS : public gui::ResourceDialog {
    Q_OBJECT
public:
    KABUEINAUS(FeeCaptureHost& host, QWidget* owner = nullptr);
    static const gui::DialogSpec& form();

    // Presets the amount (shown when above 0), the date (unless empty), the booking text
    // and the direction; the participant key, cash-book number and account class to book with.
    void SETDATA(const std::string& amount, const rt::Date& date, const std::string& text, bool expense,
                 const std::string& participantKey, const std::string& cashBookNumber,
                 const std::string& accountClass);
    // Replaces the booking texts offered.
    void FILLAUSWAHL(const std::vector<fees::CashBookChoice>& choices);
    // The choice of the list entry at `index`: its direction, and the amount of its fee code.
    void LISTBOXSELECT(int index);
    void SPEICHERN();
    void ABBRUCH();

    // Runs the dialog modally: 1 when an entry was booked.
    int Show() { return showModal(); }
    // The record of SCH the booking went into (0 while none was booked).
    std::uint32_t bookedRecord() const { return bookedRecord_; }

    std::string CKABUNUM, CAUSEIN, CKTOCLASS, CRPNR, CDATUM;

    VELM_METHODS_FROM_TABLE()

private:
    void POSTINIT();
    static const gui::MethodTable<KABUEINAUS>& methods();

    FeeCaptureHost& host_;
    std::uint32_t bookedRecord_ = 0;
};

}  // namespace velm::tournament
