#pragma once
// COMPETTEST: the competition mapping dialog of the entry-file import. One grid row per
// competition of the file; the user overwrites the competition number ("PrNum"; a
// competition the event holds already under its FEI identifier keeps the event's number)
// and the number of start places ("Anzstart"), may set one number of start places for all rows,
// and confirms with "Datei einlesen" (result 1) or cancels (result 0). On confirmation the
// numbers go back into ACOMP, which the caller copies.

#include "exchange/entry_import.h"
#include "platform/dbserver/array_server.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/server_row_source.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velm::gui {
class DataGrid;
}

namespace velm::exchange {

inline constexpr std::string_view kDuplicateNumberText =
    "Diese Pr\xFC"
    "fungsnummer ist bereits vorhanden";
inline constexpr std::string_view kInvalidNumbersInfo =
    "Es sind doppelte oder ung\xFCltige Pe\xFC"
    "fungsnummer vorhanden.";
inline constexpr std::string_view kMatchedNumberText =
    "Diese Pr\xFC"
    "fung ist \xFC"
    "ber ihre FEI-Id der Pr\xFC"
    "fung %1 der Veranstaltung zugeordnet und beh\xE4lt deren Nummer.";
inline constexpr std::string_view kBadStartPlacesText = "Falscher oder ung\xFCliger Wert eingetragen. (max.9";

class COMPETTEST : public gui::ResourceDialog {
    Q_OBJECT
public:
    // The status line of the host: a text shown for a number of seconds.
    using InfoLine = std::function<void(std::string_view text, double seconds)>;

    explicit COMPETTEST(QWidget* owner, InfoLine info = {});
    ~COMPETTEST() override;
    static const gui::DialogSpec& form();

    void SETUP(const std::vector<EntryRow>& competitions, const std::string& fileName,
               const std::vector<ExistingCompetition>& existing);
    bool CHECKPRNUM();
    void EDIT();
    void SPEICHERN();
    void ENDE();
    void ABBRUCH();
    void CELLDOUBLECLICK() {}
    // Enter in the grid: edits the current cell when it takes a value, else the row's number.
    void EDITCELL();
    // The start places of every row, as "Anzahl Startplätze" sets them after asking.
    void setStartPlacesForAll(std::string_view text);

    std::vector<EntryRow> ACOMP;
    std::vector<ExistingCompetition> APRUEFUNG;

    dbs::ArrayServer& server() { return *ODB; }
    gui::RowSource& rows();
    gui::DataGrid& grid() { return *grid_; }

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<COMPETTEST>& methods();
    // The competition of a grid row (0-based), null for none.
    const EntryRow* competitionOf(int row) const;
    // Why a competition may not take a two-digit number: one the event holds under the
    // same FEI identifier keeps the event's number; another may not take the number of a
    // competition that carries another FEI identifier. None when the number is allowed.
    std::optional<std::string> numberRefusal(const EntryRow* competition, const std::string& number) const;
    class Rows;

    InfoLine info_;
    std::unique_ptr<dbs::ArrayServer> ODB;
    std::unique_ptr<Rows> rows_;
    gui::DataGrid* grid_ = nullptr;
};

// The import's questions and mapping through the program's boxes and COMPETTEST.
class EntryImportDialogs : public EntryImportUi {
public:
    EntryImportDialogs(QWidget* owner, COMPETTEST::InfoLine info) : owner_(owner), info_(std::move(info)) {}
    bool ask(std::string_view question) override;
    std::optional<std::vector<EntryRow>> mapCompetitions(
        const std::vector<EntryRow>& competitions, const std::string& fileName,
        const std::vector<ExistingCompetition>& existing) override;

private:
    QWidget* owner_;
    COMPETTEST::InfoLine info_;
};

}  // namespace velm::exchange
