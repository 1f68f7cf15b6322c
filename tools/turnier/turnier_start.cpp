#include "turnier/turnier_start.h"

#include "shell/check_tables.h"
#include "start/glob_ini_file.h"
#include "toolkit/message_boxes.h"
#include "turnier/turnier_window.h"

namespace velm::turnier {

bool startTurnier(VELMTURNIERWINDOW& window)
{
    shell::ShellState& state = window.state();
    {
        start::GLOBINIFILE settings(state);
        settings.SETSTART();
        // A wrong key would write the scrambled fields so that the other stations misread them.
        if (auto key = settings.SETSCRAMBLERKEY(); !key) {
            toolkit::STOPBOX(key.error() + "\nVelmTurnier wird beendet.");
            return false;
        }
        settings.DESTROY();
    }
    state._CDATAPATH = state.CDATAPATH;
    // The program version the result file names, as Velm gives it.
    state.NVERSION = shell::kProgramVersion;
    if (!shell::dataFolderReachable(state))
        return false;
    shell::loadActiveEvent(state, window.dataHost());
    window.loadModes();
    return true;
}

}  // namespace velm::turnier
