#pragma once
// The record of the running program that the main window keeps for every other window and
// data server: folders, the active event, its judges, the chosen exam, and the state of a
// report run. Plain data, so that the settings code and tests can fill it without a window.
// Texts are Windows-1252.

#include "data/table_hold.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text_page.h"
#include "platform/runtime/date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velm::shell {

// The program's version number, set before the main window exists.
inline constexpr double kProgramVersion = 2.253;

// A judge of the active event: name and judge number, and the table and record the name was
// read from (the exams table, or the judges table for a judge taken from the archive), so that
// a name another program stored with a letter Windows-1252 lacks is written into an exam as a
// copy from there. Two entries list the same judge when name and number agree, wherever read.
struct JudgeEntry {
    std::string name;
    std::string number;
    std::optional<dbs::TextSource> from{};

    // The page the name is shown in: its table's, Windows-1252 for a name no table gave.
    rt::TextPage page() const { return from ? from->page : rt::TextPage(rt::CodePage::Windows1252); }
    bool operator==(const JudgeEntry& other) const { return name == other.name && number == other.number; }
};

struct ShellState {
    // Folders.
    std::string CDATAPATH;   // data folder ([Datei] DataFiles)
    std::string _CDATAPATH;  // copy of CDATAPATH made once at start, for readers by name
    // Whether "Velm.ini" named the data folder when the program started; false on a first
    // start, whose default folder the start-up check may make.
    bool dataFolderNamedInIni = false;
    // The tables the last start-up check held back (an older layout not yet adapted, a repair
    // declined or not made, a table another station held during the check): read, never
    // written, until a check asks again.
    data::TableHold heldTables;
    // What the windows said of tables they cannot write since the last start-up check
    // (data::DataHost::firstNotice): each is said once.
    mutable std::set<std::string> saidNotices;
    std::string CBITMAPPATH;   // [Datei] Bitmap
    std::string CREPORTPATH;   // [Report] Berichte
    std::string _CAPPLPATH;    // program folder, ending in a separator
    std::string _CBACKUPPATH;  // program folder + "BCKData"

    // The active event: the event this station works on. Its number is the station's own; the
    // other values are the copy of what was last read of it (station_event.h), which the
    // caption shows.
    std::string _CVANUMMER;
    std::string _CVANAME;
    std::string _CVAPLZ;
    std::string _CVAORT;
    std::string _CVASTRASSE;
    std::string _CLVBNUM;
    rt::Date _DBEGINN;
    rt::Date _DENDE;
    // The two days as its record stores them (trimmed), from which _DBEGINN and _DENDE were
    // read: a text that is no date leaves the day empty, and a refusal that rests on it names it.
    std::string storedFirstDay;
    std::string storedLastDay;
    // The code page of the table these texts were read from (the caption and the messages
    // that name the event show its letters).
    rt::TextPage eventPage = rt::CodePage::Windows1252;

    // The event this station worked on until a start-up check took another one from the data
    // folder (another station activated it meanwhile), as "number - name": the command that
    // ran the check says so (station_event.h) and empties it.
    std::string eventLeft;
    // The event this station has just activated itself: the check that follows takes it
    // without a word.
    std::string eventChosenHere;

    // Its judges: LK and standard judge as last read from its exams (active_event_judges.h).
    std::string _RILK;
    std::string _RILKPRNUM;
    std::string _RISTD;
    std::string _RISTDPRNUM;
    // The exams the LK and standard judge's names were read from.
    std::optional<dbs::TextSource> lkJudgeFrom;
    std::optional<dbs::TextSource> standardJudgeFrom;
    std::optional<std::vector<JudgeEntry>> _ARICHTERVA;  // no array until loaded
    // Judges the exam dialog found deleted from the judges table: the event proposes them no
    // more while the station works on it.
    std::set<std::string> withdrawnJudges;

    std::uint32_t NDRUCKPRRECNO = 0;
    std::uint32_t NVARECNO = 0;

    // The exam chosen in the exam list, and the code page of the table its name was read from
    // (the result window's heading and boxes show its letters).
    std::string CPRNUM;
    std::string CPRBEZEICH;
    rt::TextPage examNamePage = rt::CodePage::Windows1252;

    std::string CFILENAME;   // bitmap of the bitmap backgrounds; archive name of a backup
    bool LHIDELOGO = false;  // true while the logo is hidden
    bool LDEV = false;
    bool LDEBUG = true;
    double NVERSION = 0;

    // Report runs.
    std::string CRTFDOCPFAD;
    std::string CASCIIPFAD;
    std::string CRWCREPORT;
    bool CRWLPREVIEW = true;
    bool CRWLEXPORTDOC = false;
    bool CRWLEXPORTHTM = false;
    bool CRWLEXPORTPDF = false;
    std::string CRWCEXPORTNAME;
    bool CRWLERWEITERT = false;
    bool CRWLRESTART = false;
    std::vector<std::string> ASCHECKDRUCKER;
    bool LDRUCK2 = false;

    std::uint32_t NACTIVERECNO = 0;
    bool LIMPORTOK = false;
};

}  // namespace velm::shell
