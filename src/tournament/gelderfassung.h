#pragma once
// GELDERFASSUNG: the fee-capture window, an MDI child of its host. It makes the event's fee
// tables ready (created when missing), lists the records of the event's payments table by
// search name (payers "N", split participants "R", cash-book bookings) and positions that
// list as the user types a name into "Suchen".

#include "platform/gui/data_window.h"

#include <memory>
#include <string>

class QLabel;
class QLineEdit;

namespace velm::dbs {
class DbServer;
}

namespace velm::gui {
class DataGrid;
class ServerRowSource;
}  // namespace velm::gui

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kFeeCaptureCaption = "Gelderfassung";
inline constexpr int kSearchLength = 35;

class GELDERFASSUNG : public gui::DataWindow {
    Q_OBJECT
public:
    explicit GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent = nullptr);
    ~GELDERFASSUNG() override;

    FeeCaptureHost& OSHELL() const { return host_; }
    // OSRV: the payers list's server over the event's payments table (null when the table
    // could not be opened; the window then says why and shows an empty list).
    dbs::DbServer* OSRV() const { return payments_.get(); }
    // The pre-capture mode as the host held it when the window opened.
    bool LVORERFASSUNG = false;

    // Positions the payers list on the first record whose search name begins with the text's
    // search name; without one it beeps and goes to the top.
    void SUCHNENNER(const std::string& text);
    // STARTEREDIT: the split of the current payer's payment (refused, 865, on a record that
    // is no payer's); PRUEFUNG: its competitions and start places (refused, 848, on a
    // cash-book booking).
    void STARTEREDIT();
    void PRUEFUNG();

    QLineEdit* searchEdit() const { return search_; }
    gui::DataGrid* payersGrid() const { return payers_; }

private:
    FeeCaptureHost& host_;
    std::unique_ptr<dbs::DbServer> payments_;
    std::unique_ptr<gui::ServerRowSource> payersSource_;
    QLineEdit* search_ = nullptr;
    gui::DataGrid* payers_ = nullptr;
};

}  // namespace velm::tournament
