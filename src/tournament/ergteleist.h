#pragma once
// "Teilung nach Leistung": the divisions of a competition's result list side by side, one
// grid per division. A double-click on a starter asks for the division to move it to;
// "&Druck" stores division and place in the starters' records, "Ab&bruch" (or Escape in a
// grid) leaves everything as it was.

#include "platform/dbserver/array_server.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/server_row_source.h"
#include "tournament/results/division.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velm::toolkit {
class BBROWKEY;
}

namespace velm::tournament {

class _ERGTELEIST : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _ERGTELEIST(QWidget* owner);
    static const gui::DialogSpec& form();
};

class ERGTELEIST : public _ERGTELEIST {
    Q_OBJECT
public:
    // Divides at once; `starters` is the work area the ranked record numbers belong to
    // (the driving starters for a driving competition).
    ERGTELEIST(QWidget* owner, results::RankedStarters& ranked, dbs::DbServer& starters);
    ~ERGTELEIST() override;

    // The divisions as they stand (after "&Druck": as stored).
    const results::PerformanceDivision& divisions() const { return model_; }
    toolkit::BBROWKEY* grid(int division) const { return grids_[static_cast<std::size_t>(division - 1)]; }

    // The move command of a double-click on row `row` (1-based) of division `from`.
    void UPDATEABT(int from, std::size_t row);
    void DRUCK();
    void ABBRUCH();

    // The settings "&Druck" stores with the division (results::PerformanceDivision::DRUCK);
    // none: only the starters.
    results::KeptSettings* keptWithDivision = nullptr;

    // How the target division is asked for: the search-term dialog with the caption
    // "Gewünschte Abteilung"; nothing when the user cancels.
    std::function<std::optional<std::string>(QWidget* owner)> askTarget;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    void ABTINSTALL(int division);
    void refresh(int division);

    results::PerformanceDivision model_;
    std::array<toolkit::BBROWKEY*, results::kMaxDivisions> grids_{};
    std::array<std::unique_ptr<dbs::ArrayServer>, results::kMaxDivisions> servers_;
    std::array<std::unique_ptr<gui::ServerRowSource>, results::kMaxDivisions> rows_;
};

}  // namespace velm::tournament
