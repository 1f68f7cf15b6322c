#pragma once
// The choosers VelmTurnier gives the fee capture: a modal grid over a table's rows, in the
// table's order, from which the user takes one record with "&Auswahl" or a double click.
// The riders of the archive (PARCHIVREITER), the event's riders (GELDREITERAUSWAHL) and
// the event's fee types (GEBARTGELD) each have their columns.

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

class RecordChooser : public QDialog {
    Q_OBJECT
public:
    RecordChooser(QWidget* owner, dbs::DbServer& server, std::string_view caption,
                  std::span<const gui::ColumnSpec> columns);
    ~RecordChooser() override;

    gui::DataGrid* grid() const { return grid_; }
    // The record of the current row once the user took it; 0 before and after a cancel.
    std::uint32_t chosenRecord() const { return chosen_; }
    void take();

private:
    dbs::DbServer& server_;
    std::unique_ptr<gui::ServerRowSource> source_;
    gui::DataGrid* grid_ = nullptr;
    std::uint32_t chosen_ = 0;
};

// The choosers by the table they show: the server opens the table of the host's data
// folder and event; 0 when the table could not be opened (with a message) or nothing was
// taken.
enum class ChooserKind { ArchiveRiders, EventRiders, FeeTypes };
std::span<const gui::ColumnSpec> chooserColumns(ChooserKind kind);
std::string_view chooserCaption(ChooserKind kind);

}  // namespace velm::turnier
