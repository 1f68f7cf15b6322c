/*
 * Maps the print engine's numeric error codes and job states to fixed German texts. Error codes
 * are searched in a table of pairs, while job states index an array directly. Each lookup has a
 * fallback text, so a caller gets something to show for every number. The returned views point at
 * string literals, which live as long as the program, so nobody has to copy or free them.
 */
#include "print/error_texts.h"

#include <algorithm>
#include <iterator>

namespace velm::print {

namespace {

// Pairs a code with its text because the codes have gaps (0, then 500 to 559, then 999) and cannot
// serve as an array index.
struct CodeText {
    int code;
    std::string_view text;
};

// Some literals are split after a hex escape because such an escape takes in every hex digit that
// follows: in "\xFC" "bergebene" the letters "be" would otherwise become part of the character's
// number. A new text needs the same split wherever a to f, A to F or a digit comes next.
constexpr CodeText kErrorTexts[] = {
    {0, "Kein Fehler"},
    {500, "Nicht gen\xFCgend Speicherplatz f\xFCr Funktionsausf\xFChrung"},
    {501, "Report Job Nummer ung\xFCltig"},
    {502, "Interner Fehler: Handle ung\xFCltig"},
    {503,
     "Der \xFC"
     "bergebene String ist zu lang"},
    {504, "Der angegebene Report befindet sich nicht im Pfad"},
    {505, "Es wurde keine Druckausgabe angegeben"},
    {506, "Fehlerhafte Dateinummer"},
    {507, "Fehlerhafter Dateiname"},
    {508, "Die spezifizierte Feldnummer ist fehlerhaft (0 <= fieldN <= N fields)"},
    {509, "Kann Feldnamen nicht hinzuf\xFCgen"},
    {510, "Fehlerhafter Formelname"},
    {511, "Sortierreihenfolge mu\xDF entweder aufsteigend oder fallend sein"},
    {512,
     "Die Crystal Print Engine ist nicht ge\xF6"
     "ffnet (CRPE.DLL)"},
    {513, "Ung\xFCltiger Drucker wurde ausgew\xE4hlt"},
    {514, "Datei exisitiert bereits"},
    {515, "Fehler in Report - Formel"},
    {516, "Fehlerhafte Gruppe, Formel ist ung\xFCltig"},
    {517, "Die Crystal Print Engine wird gerade von einer anderen Applikation verwendet"},
    {518, "Ung\xFCltiger Section-Code"},
    {519, "Kein Report - Fenster verf\xFCgbar"},
    {520, "Es wurde versucht einen Report zweimal zu starten"},
    {521, "Summenfeld ist ung\xFCltig oder existiert nicht"},
    {522, "Mangel an System Resourcen"},
    {523, "Ung\xFCltige Report - Gruppenbedingung"},
    {524,
     "Crystal reports ist mit dem Ausdruck besch\xE4"
     "ftigt"},
    {525,
     "Der zu \xF6"
     "ffnende Report ist fehlerhaft/korrupt"},
    {526, "Kein Default - Drucker eingestellt"},
    {527, "SQL Server Fehler"},
    {528, "Fehlerhafte Zeilennnummer"},
    {529, "Sortierung oder Druck wegen Speicherplatzmangel auf Festplatte fehlgeschlagen"},
    {530, "Unbestimmter Fehler beim Druck aufgetreten"},
    {531, "Falsches Pa\xDFwort"},
    {532, "Der Datenbanktreiber kommt mit der Datenbank nicht zurecht"},
    {533, "Datenbanktabelle nicht gefunden oder fehlerhaft"},
    {534, "Die Datenbanktabelle wurde ge\xE4ndert -> Verify Database in Crystal durchf\xFChren"},
    {535, "Unvollst\xE4ndige Datenbank - Logon Parameter"},
    {536, "Datenbank - Logon fehlgeschlagen, Ung\xFCltige Parameter. "},
    {537, "Angegebene Datenbanktabelle kann nicht gefunden werden"},
    {538,
     "Interner Fehler: Falsche Strukturgr\xF6\xDF"
     "e"},
    {539, "PESetPrintDate wurde mit NULL - Wert aufgerufen"},
    {540, "Export DLL nicht gefunden oder Format wird nicht unterst\xFCtzt"},
    {541, "Eine Export DLL hat einen Fehler gemeldet"},
    {542, "Es wird bereits die erste Seite des Reports angezeigt"},
    {543, "Es wird bereits die letzte Seite des Reports angezeigt"},
    {544,
     "Keine Rechte zum \xD6"
     "ffnen des Reports. OLE 2.0 Report ben\xF6tigt Schreibrecht"},
    {545, "Abbruch durch Benutzer"},
    {546, "OLE 2.0 wird verwendet, es fehlen die entsprechenden DLLs"},
    {547, "Kreuztabellengruppe ist nicht mehr g\xFCltig"},
    {548, "Es fehlt ein Summenfeld f\xFCr die Kreuztabelle"},
    {549, "PEDecodeExportOptions wurde vor PEGetExportOptions aufgerufen"},
    {550, "Ung\xFCltige Seitennummer"},
    {551, "Fehlerhafte Label Nummer"},
    {552, "Ung\xFCltige Stored Procedure (Datenbank)"},
    {553, "Ung\xFCltige Parameter bei Funktionsaufruf"},
    {554, "Report Grafik wurde nicht gefunden"},
    {555, "Ung\xFCltiger Report Grafiktyp"},
    {556, "Ung\xFCltige Daten f\xFCr Report - Grafik"},
    {557, "Kann Grafik nicht verschieben"},
    {558, "Ung\xFCltiger Text f\xFCr Report Grafik"},
    {559, "Ung\xFCltige  'graph opt'"},
    {999, "Interner Fehler"},
};

// The position is the key: the text of state n stands at index n - 1, so the order must not
// change. A text added at the end extends the accepted range by itself, since jobStatusText takes
// the limit from the array's size.
constexpr std::string_view kJobStatusTexts[] = {
    "Der Druckvorgang ist noch nicht gestartet",
    "Der Druckvorgang l\xE4uft",
    "Der Druckvorgang ist beendet",
    "Der Druckvorgang ist fehlgeschlagen",
    "Der Druckvorgang wurde abgebrochen",
};

}  // namespace

std::string_view GETERRORTEXT(int code)
{
    // A linear search where the first match wins, so the rows need no sorting, but a second row
    // with the same code would never be reached.
    const auto* found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                     [code](const CodeText& entry) { return entry.code == code; });
    // The end test has to come before found is read, because for an unknown code such as 560 it
    // points past the last row.
    return found == std::end(kErrorTexts) ? std::string_view("Unbekannter Fehlercode") : found->text;
}

std::string_view jobStatusText(int status)
{
    // Both bounds are checked before indexing: state 1 reads index 0 and state 5 index 4, while 0,
    // 6 and -1 go to the fallback. The cast keeps the comparison between signed numbers.
    if (status >= 1 && status <= static_cast<int>(std::size(kJobStatusTexts)))
        return kJobStatusTexts[status - 1];
    return "Print Job Fehler";
}

}  // namespace velm::print
