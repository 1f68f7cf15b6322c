#pragma once
// VELMTURNIERWINDOW: the main window of VelmTurnier, the host of the tournament side's
// windows. An MDI frame with its own menu; it holds the folders of "Velm.ini" and the active
// event as Velm's start-up reads them, and the modes of the fee capture, which are kept in
// "Velm.ini" ([Turnier] Vorerfassung, Nacherfassung: 1 or 0).

#include "platform/gui/shell_window.h"
#include "shell/shell_state.h"
#include "tournament/fee_capture_host.h"
#include "tournament/gelderfassung.h"
#include "turnier/turnier_reports.h"

#include <QPointer>
#include <filesystem>
#include <string_view>

namespace velm::turnier {

inline constexpr std::string_view kTurnierCaption = "VelmTurnier";
inline constexpr std::string_view kModeSection = "Turnier";
inline constexpr std::string_view kPreCaptureEntry = "Vorerfassung";
inline constexpr std::string_view kLateEntryEntry = "Nacherfassung";
// The status complements of the international result export (AVISTATUSCOMPLEMENT), kept
// in "Velm.ini" as entries "reason=status text|complement", e.g. "7=RET: Retired|Retired in SJ".
inline constexpr std::string_view kStatusComplementSection = "Statuskomplemente";
// Said by every command that works on the active event when the start found none (no event
// made active in Velm yet): the fee capture and the entry and result commands name their
// tables after it.
inline constexpr std::string_view kNoActiveEventText =
    "Es ist keine Veranstaltung aktiv. Bitte aktivieren Sie in Velm eine Veranstaltung und starten Sie "
    "VelmTurnier neu.";

class VELMTURNIERWINDOW : public gui::ShellWindow, public tournament::FeeCaptureHost {
    Q_OBJECT
public:
    explicit VELMTURNIERWINDOW(QWidget* parent = nullptr);
    ~VELMTURNIERWINDOW() override;

    // Folders and the active event (filled by the start, see turnier_start.h).
    shell::ShellState& state() { return state_; }
    const shell::ShellState& state() const { return state_; }
    // Reads the modes from "Velm.ini" in the program folder and shows them in the menu.
    void loadModes();

    // Menu commands.
    void FILEEXIT();
    // Opens the fee-capture window, or brings the open one to the front (one at a time).
    void GELDERFASSUNG();
    void VORERFASSUNGSCHALTEN();
    void NACHERFASSUNGSCHALTEN();
    // Reads an FEI entry file chosen by the user into the active event, then shows the
    // event's start places.
    void NENNUNGSDATEIEINLESEN();
    // The entry file's import without the file chooser, for the command above and tests.
    void readEntryFile(const std::filesystem::path& file);
    // The start places of the active event: the open window reread and brought to the
    // front, or a new one.
    void showStartPlaces();
    // Menu "Ergebnisse".
    void ERGEBNISSEBERECHNEN();
    void TEILUNGNACHLEISTUNG();
    void ERGEBNISEXPORT();

    // OGELD: the open fee-capture window, or null.
    tournament::GELDERFASSUNG* OGELD() const { return feeCapture_; }

    // FeeCaptureHost
    const data::DataHost& dataHost() const override { return dataHost_; }
    bool LVORERFASSUNG() const override { return preCapture_; }
    bool LNACHERFASSUNG() const override { return lateEntry_; }
    bool LLATEENTRY() const override { return lateEntry_; }
    std::string reportFolder() const override { return state_.CREPORTPATH; }
    // The fee capture's choosers, values and prints (turnier_fee_services.cpp).
    dbs::ListedRecord PARCHIVREITER(QWidget* owner) override;
    tournament::EventRiderChoice GELDREITERAUSWAHL(QWidget* owner) override;
    dbs::ListedRecord GEBARTGELD(QWidget* owner) override;
    rt::Decimal GETGEBUEHR(std::string_view code) override;
    rt::Result<rt::Decimal> GETKONTODIREKT(std::string_view participant) override;
    rt::Status DRUCKABRECHNUNGREITER(std::string_view participant, QWidget* owner, bool show,
                                     const std::string& reportFile) override;
    bool REPORTDRUCK(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview) override;
    void MAKEGELDREPORT(QWidget* owner, const std::string& reportFile) override;
    print::ReportHost* reportHost() override { return &reports_; }
    // The report output of the fee capture's prints (its open previews).
    TurnierReports& reports() { return reports_; }
    void setLVORERFASSUNGFRAGE(bool ask) override { askPreCapture_ = ask; }
    void REMOVECHILD() override;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class StateDataHost : public data::DataHost {
    public:
        explicit StateDataHost(const shell::ShellState& state) : state_(state) {}
        std::filesystem::path CDATAPATH() const override;
        std::filesystem::path startDataPath() const override;
        std::string CVANUMMER() const override { return state_._CVANUMMER; }

    private:
        const shell::ShellState& state_;
    };

    void toggleMode(bool& mode, std::string_view entry);
    // True, after a stop box saying so, when the start found no active event.
    bool refuseWithoutEvent() const;
    void showModes();

    shell::ShellState state_;
    StateDataHost dataHost_{state_};
    bool preCapture_ = false;
    bool lateEntry_ = false;
    bool askPreCapture_ = true;
    QPointer<tournament::GELDERFASSUNG> feeCapture_;
    TurnierReports reports_{this, dataHost_};
};

}  // namespace velm::turnier
