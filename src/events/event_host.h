#pragma once
// What the event windows need of the main window. The main window implements this; the
// event code lies below it and reaches it only through this interface. Tests give a fake.

#include "data/data_host.h"
#include "data/event_summary.h"
#include "platform/runtime/date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::events {

class EventFileReader;

// How the check of the tables that a command runs after its writes ended.
struct TablesCheck {
    enum class End {
        Ran,          // it looked at the tables (what it found wrong it has said)
        Stopped,      // it stopped before it looked (a folder Velm cannot write): its box said so
        ProgramEnds,  // it stopped, and the program ends (the data folder cannot be used)
    };
    End end = End::Ran;
    // Stopped: why, a sentence naming the folder and the system's reason.
    std::string reason;
};

class EventHost {
public:
    virtual ~EventHost() = default;

    // CDATAPATH and _CVANUMMER as the data servers read them.
    virtual const data::DataHost& dataHost() const = 0;
    // The window that owns the event dialogs and message boxes.
    virtual QWidget* ownerWindow() = 0;

    // The active event (the event this station works on) as the events table holds it now.
    virtual data::EventSummary activeEvent() = 0;
    // _CAPPLPATH (the program folder) and _CBACKUPPATH (its "BCKData"), as native paths.
    virtual std::filesystem::path programFolder() const = 0;
    virtual std::filesystem::path backupFolder() const = 0;

    // NVARECNO: the record the event list chose for a backup.
    virtual std::uint32_t backupRecord() const = 0;
    virtual void setBackupRecord(std::uint32_t record) = 0;
    // CFILENAME: the archive path chosen for a backup.
    virtual void setBackupFileName(std::string_view path) = 0;
    // LIMPORTOK: whether the last restore copied an event into the data folder.
    virtual bool importOk() const = 0;
    virtual void setImportOk(bool ok) = 0;
    // NACTIVERECNO.
    virtual std::uint32_t activeRecord() const = 0;
    virtual void setActiveRecord(std::uint32_t record) = 0;

    // The station has just made event `number` the data folder's active event: the judges of
    // the event it leaves go (_RILK, _RILKPRNUM, _RISTD, _RISTDPRNUM), and the check that
    // follows takes the new event without a word.
    virtual void eventActivatedHere(std::string_view number) = 0;
    // Why the check a command runs after its writes cannot run now (Velm cannot write its
    // scratch folder): a sentence naming the folder and the system's reason; nothing when it
    // can. A command that would change the station's event asks this before it writes, since
    // the station takes the event only through that check.
    virtual std::optional<std::string> checkCannotRun() = 0;
    // The full start-up check, which loads the active event and the caption anew. A command
    // after whose writes it stopped says so and goes on as if nothing had been checked.
    [[nodiscard]] virtual TablesCheck CHECKTABLES() = 0;
    // After a command whose check took another event from the data folder than the station
    // worked on (another station activated it): says so, with the event the station now works
    // on, the one it left and the way back. `command` names the command in the dative
    // ("dem Einlagern"). Nothing when the station's event stayed.
    virtual void tellEventLeft(std::string_view command) = 0;
    virtual void HIDELOGO() = 0;
    virtual void SHOWLOGO() = 0;
    virtual std::string caption() const = 0;
    virtual void setCaption(std::string_view caption) = 0;
    // The reader of the regional federation's event files; none while the program has none.
    virtual EventFileReader* eventFileReader() = 0;
    // While true the main window's menu and tool-bar commands wait (backup and restore).
    virtual void setCommandsHeld(bool held) = 0;
};

}  // namespace velm::events
