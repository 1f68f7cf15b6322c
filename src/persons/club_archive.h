#pragma once
// The club archive "Vereinsarchiv" (ARCHIVVEREIN) and the club dialog "Verein"
// (VEREINEDIT). The archive lists the clubs by search name, searches, adds, edits and
// deletes them and, as the participant dialog's chooser, hands back the chosen club's name
// and key; the club dialog enters or edits a club's name and its nine-character key, which
// no other club may hold.
//
// A command on the club the grid shows as current first checks that the club is still there;
// one another station deleted meanwhile is said to be gone, and the grid shows the table anew.
//
// Chooser calling order: construct (which opens the table, lists the clubs and says once when
// the table can only be read or not at all), SHOWAUSWAHL, show modally; with the result 1,
// CVNAME and CVSCHL describe the chosen club, nameSource where its name was read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/table_access.h"
#include "data/ve.h"
#include "persons/archive_master.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"

namespace velm::toolkit {
class BoxesAfterRelease;
}

namespace velm::data {
class DataHost;
}

namespace velm::persons {

// A save of an edited club whose lock the dialog lost: the form stays open with its entries,
// and the next save takes him again when no other station changed him meanwhile.
inline constexpr std::string_view kClubNotHeldText =
    "Der Verein ist hier nicht mehr gesperrt. Es wurde nichts gespeichert; Ihre Eingaben stehen weiter im "
    "Dialog. Speichern Sie erneut: Velm sperrt den Verein dann wieder und speichert, wenn ihn keine andere "
    "Station inzwischen ge\xE4ndert hat.";
// The next save found him changed (or deleted) at another station meanwhile: the form is not
// written over him.
inline constexpr std::string_view kClubChangedText =
    "Der Verein war hier nicht gesperrt und wurde inzwischen an einer anderen Station ge\xE4ndert oder "
    "gel\xF6scht. Es wurde nichts gespeichert; Ihre Eingaben stehen weiter im Dialog. Schlie\xDF" "en Sie ihn "
    "mit \x84" "Abbruch\x93 und \xF6" "ffnen Sie den Verein erneut, um Ihre \xC4nderungen dort einzutragen.";
// A club another station holds, as the club dialog opens it (named between the two texts as
// his table's refused lock names him), and a save whose table lock another station refuses.
inline constexpr std::string_view kClubHeldText = "Diesen Verein bearbeitet gerade eine andere Station.";
inline constexpr std::string_view kClubShownOnlyText =
    "Er wird hier nur angezeigt: \xE4ndern k\xF6nnen Sie ihn, wenn die andere Station ihn gespeichert oder "
    "geschlossen hat und Sie ihn hier erneut \xF6" "ffnen.";
inline constexpr std::string_view kClubGoneText =
    "Diesen Verein gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.";

class ARCHIVVEREIN : public _ARCHIVE_MASTER {
    Q_OBJECT
public:
    ARCHIVVEREIN(QWidget* owner, const data::DataHost& host);

    void SHOWAUSWAHL();
    void AUSWAHL();
    void EDIT();
    void CELLDOUBLECLICK();
    void SUCHEN();
    void SUCHE();
    // The search of SUCHE for a confirmed term: the hits are listed for the user to pick.
    void SEARCHTERM(std::string_view term);
    void NEU();
    void BEARBEITEN();
    void ENTFERNEN();
    void ABBRUCH();

    std::uint32_t NRECNO = 0;
    std::string CVNAME;
    std::string CVSCHL;
    // The clubs table and record CVNAME was read from: the name goes into another table as a
    // copy from there, with the letters that table holds.
    dbs::TextSource nameSource;
    data::VE* ODB = nullptr;
    bool LAUSWAHL = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<ARCHIVVEREIN>& methods();
    void POSTINIT();
    // Opens the table and lists the clubs, saying once when the table can only be read or not
    // at all; run by the constructor alone, so that the note never comes twice.
    void SETUP();
    void afterClubDialog(std::uint32_t saved);
    // Whether the grid's current club is still there (else said so, the grid shown anew).
    bool currentClubThere();

    const data::DataHost& host_;
    // Whether the clubs table takes writes, and why not (it is then shown for reading only).
    data::TableAccess access_;
};

class VEREINEDIT : public gui::ResourceDialog {
    Q_OBJECT
public:
    VEREINEDIT(QWidget* owner, const data::DataHost& host);
    ~VEREINEDIT() override;

    static const gui::DialogSpec& form();

    void READDATA(std::uint32_t recordNumber);
    void SPEICHERN();
    void ABBRUCH();

    std::unique_ptr<data::VE> OVEREIN;
    bool LNEUERVEREIN = true;
    // The record the dialog saved (0 until it saved one): the archive stands on it afterwards.
    std::uint32_t savedRecord() const { return saved_; }

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    // A table lock a save was refused: held by another station (named, with the way on), or
    // refused for another reason.
    void refuseTableLock(const rt::Error& refusal);
    static const gui::MethodTable<VEREINEDIT>& methods();
    void POSTINIT();
    // Whether another club than `except` holds the key, said at once; with `boxes`, said once
    // they come up (after the table lock the check runs under).
    bool refuseTakenKey(std::string_view key, std::uint32_t except);
    bool refuseTakenKey(std::string_view key, std::uint32_t except, toolkit::BoxesAfterRelease& boxes);

    const data::DataHost& host_;
    data::TableAccess access_;  // whether the clubs table takes writes, and why not
    std::uint32_t saved_ = 0;
    std::string read_;  // the club's row as the form was filled from it
};

}  // namespace velm::persons
