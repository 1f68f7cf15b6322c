#pragma once
// The choosers VelmTurnier gives the fee capture: a modal grid over a table's rows, in the
// table's order, from which the user takes one record with "&Auswahl" or a double click.
// The riders of the archive (PARCHIVREITER), the event's riders (GELDREITERAUSWAHL) and
// the event's fee types (GEBARTGELD) each have their columns. The record taken is handed on
// with its key, by which the fee capture finds it again; one another station deleted since
// the grid showed it is said to be gone, and the grid shows the table anew.

#include "platform/dbserver/listed_record.h"
#include "platform/gui/data_grid.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::gui {
class ServerRowSource;
}

namespace velm::turnier {

enum class ChooserKind { ArchiveRiders, EventRiders, FeeTypes };

class RecordChooser : public QDialog {
    Q_OBJECT
public:
    RecordChooser(QWidget* owner, dbs::DbServer& server, ChooserKind kind);
    ~RecordChooser() override;

    gui::DataGrid* grid() const { return grid_; }
    // The record of the current row, with its key, once the user took it; empty before and
    // after a cancel.
    const dbs::ListedRecord& chosen() const { return chosen_; }
    void take();

private:
    dbs::DbServer& server_;
    ChooserKind kind_;
    std::unique_ptr<gui::ServerRowSource> source_;
    gui::DataGrid* grid_ = nullptr;
    dbs::ListedRecord chosen_;
};

// The choosers by the table they show: the server opens the table of the host's data
// folder and event; nothing is handed on when the table could not be opened (with a message)
// or nothing was taken.
std::span<const gui::ColumnSpec> chooserColumns(ChooserKind kind);
std::string_view chooserCaption(ChooserKind kind);
// "&Auswahl" in a chooser without a row: nothing is there to take.
inline constexpr std::string_view kEmptyChooserText =
    "Diese Liste ist leer: Es gibt keinen Eintrag, den \x84" "Auswahl\x93 \xFC" "bernehmen k\xF6nnte. "
    "Schlie\xDF" "en Sie die Auswahl mit \x84" "Abbruch\x93.";
// The buttons under the grid: take the current row, and cancel.
inline constexpr std::string_view kChooserTakeCaption = "&Auswahl";
inline constexpr std::string_view kChooserCancelCaption = "A&bbruch";

}  // namespace velm::turnier
