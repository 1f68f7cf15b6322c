#pragma once
// The start of VelmTurnier: the folders from "Velm.ini" and the scrambler key exactly as
// Velm's start reads them, then the active event of the data folder and the fee capture's
// modes. VelmTurnier makes no table of its own at start: Velm's start-up check does that.

namespace velm::turnier {

class VELMTURNIERWINDOW;

// False, after a message, when the program cannot go on (a malformed scrambler key, a data
// folder that is not reachable).
bool startTurnier(VELMTURNIERWINDOW& window);

}  // namespace velm::turnier
