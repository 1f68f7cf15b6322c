#pragma once
// The start places of the active event after an entry-file import: a window with the
// event's starter table in a read-only grid, one row per start place (competition number,
// rider, nation, horse, head number and the import's XINFO). One window serves every
// import of a session: the host rereads the open one.

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/data_window.h"

#include <memory>

namespace velm::gui {
class DataGrid;
class ServerRowSource;
}  // namespace velm::gui

namespace velm::exchange {

inline constexpr std::string_view kStartPlacesCaption = "Startpl\xE4tze der Nennungsdatei";

class STARTPLAETZE : public gui::DataWindow {
    Q_OBJECT
public:
    explicit STARTPLAETZE(const data::DataHost& host, QWidget* parent = nullptr);
    ~STARTPLAETZE() override;

    // Opens the starter table anew and shows what it holds now (after another import).
    void reread();

    // Wide enough for every column and for the caption, with about a dozen rows; the
    // shell keeps the window within its free area.
    QSize sizeHint() const override;

    dbs::DbServer& server() { return *ODB; }
    gui::DataGrid& grid() { return *grid_; }

private:
    const data::DataHost& host_;
    std::unique_ptr<dbs::DbServer> ODB;
    std::unique_ptr<gui::ServerRowSource> rows_;
    gui::DataGrid* grid_ = nullptr;
    bool announced_ = false;  // the starter table's trouble has been named
};

}  // namespace velm::exchange
