#pragma once
// The fees of one participant: the fee list GEBUEHRNENNER (its bookings in NGB, new from a
// fee type the host's chooser offers, changed, deleted) and the single-fee dialog NGEBUEHR
// (count, amount, individual tax rate, remark; in booking-text mode a free text and the
// booking kind).

#include "data/table_access.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/resource_dialog.h"
#include "platform/runtime/decimal.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/payment_anchor.h"

#include <cstdint>
#include <functional>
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

// GETCURRENCYSYMBOL: WIN.INI [intl] sCurrency, "DM" when it is missing.
std::string GETCURRENCYSYMBOL();

class NGEBUEHR : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit NGEBUEHR(QWidget* owner);
    static const gui::DialogSpec& form();

    // Presets fee name, count, amount, booking kind, tax field and remark; the name and the
    // remark are shown with the letters of the tables they were read from (`namePage`: the fee
    // catalogue's or the booking's, `remarkPage`: the fee bookings table's), and the remark
    // takes the letters of its page (CBEMERKUNG by remarkPage()).
    void SETDATA(std::string_view name, std::string_view count, std::string_view amount,
                 std::string_view kind, std::string_view taxField, std::string_view remark,
                 rt::TextPage namePage = rt::CodePage::Windows1252,
                 rt::TextPage remarkPage = rt::CodePage::Windows1252);
    rt::TextPage remarkPage() const;
    // Booking-text mode: a free text and the kinds debit and credit to choose from.
    void SETBUCHTEXT();
    void SPEICHERN();
    void ABBRUCH();
    void EDITCHANGE();

    // What the fee list does with the entry while the dialog is still open, once its checks
    // passed: it books or changes the fee. False (the list said why) keeps the dialog with
    // everything typed.
    using Store = std::function<bool(const fees::FeeEntry& entry)>;
    void setStore(Store store) { store_ = std::move(store); }

    rt::Decimal NANZAHL;
    rt::Decimal NDM;
    std::string CRESDAT3;
    std::string CRESDAT4;
    bool LEXTERN = false;
    std::string CBUCHTEXT;
    std::string CBEMERKUNG;

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<NGEBUEHR>& methods();
    Store store_;
};

// The single fee's titles: a new fee, and a booked one changed.
inline constexpr std::string_view kNewFeeCaption = "Geb\xFChrenauswahl - Neuanlage";
inline constexpr std::string_view kChangedFeeCaption = "Geb\xFChrenauswahl - \xE4ndern";

inline constexpr std::string_view kNoBookingChosenText =
    "Es ist keine Geb\xFChr ausgew\xE4hlt: bitte w\xE4hlen Sie sie in der Liste.";
inline constexpr std::string_view kBookingGoneText =
    "Diese Geb\xFChr gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";

class GEBUEHRNENNER : public gui::ResourceDialog {
    Q_OBJECT
public:
    // The bookings of the participant of the payments row `payment` (his own payment or his
    // split row; CRPNR its key); new ones get its booking number (CBUKEY, four characters)
    // in their booking key and are written under the row's lock, with the key the row
    // carries then. `heldPayments`: the owner's server that holds the row locked (the
    // payment dialog's), else the list opens its own.
    GEBUEHRNENNER(QWidget* owner, FeeCaptureHost& host, fees::PaymentAnchor payment,
                  dbs::DbServer* heldPayments = nullptr);
    ~GEBUEHRNENNER() override;
    static const gui::DialogSpec& form();

    void NEU();
    void EDIT();
    void DEL();
    void ABBRUCH();
    // For a payment another station holds: the fees are listed, "&Neu", "Änd&ern" and
    // "&Löschen" are gone, and `why` stands in the caption before the first key.
    void showOnly(std::string_view why);

    // The record numbers of the participant's bookings as they stood when the list closed.
    std::vector<std::uint32_t> AGEBUEHREN;
    dbs::DbServer* ODB() const { return bookings_.get(); }
    gui::DataGrid* grid() const { return grid_; }

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;

private:
    static const gui::MethodTable<GEBUEHRNENNER>& methods();
    // Whether the booking the list shows as current is still there (another station may have
    // deleted it since the list read it); else said so, and the list is shown anew.
    bool bookingThere();
    bool hasBooking() const;
    // After a refused booking: when another station gave the row another key, the list takes
    // it (and shows the fees under it); the way on, or empty when the key is the same.
    std::string followPayment(dbs::DbServer& payments);

    FeeCaptureHost& host_;
    fees::PaymentAnchor payment_;
    dbs::DbServer* heldPayments_ = nullptr;
    bool showsOnly_ = false;
    std::unique_ptr<dbs::DbServer> bookings_;
    // How far the bookings may be used: a table that takes no writes is listed, and each
    // command that books refuses at once with the reason.
    data::TableAccess access_;
    std::unique_ptr<gui::ServerRowSource> source_;
    std::vector<gui::ColumnSpec> columns_;
    gui::DataGrid* grid_ = nullptr;
};

}  // namespace velm::tournament
