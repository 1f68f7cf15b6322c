#include "turnier/turnier_start.h"

#include "shell/check_tables.h"
#include "start/glob_ini_file.h"
#include "turnier/turnier_window.h"

namespace velm::turnier {

bool startTurnier(VELMTURNIERWINDOW& window)
{
    shell::ShellState& state = window.state();
    {
        // The same start as Velm's: a refused one has said why and written nothing.
        start::GLOBINIFILE settings(state);
        if (!settings.STARTUP("VelmTurnier"))
            return false;
        settings.SETSTART();
        settings.DESTROY();
    }
    state._CDATAPATH = state.CDATAPATH;
    // The program version the result file names, as Velm gives it.
    state.NVERSION = shell::kProgramVersion;
    shell::loadActiveEvent(state, window.dataHost());
    window.loadModes();
    return true;
}

}  // namespace velm::turnier
