#pragma once
// The judge data dialog "Richterdaten": enters a new judge or edits one of the judges
// table. _RICHTERDATEN builds the form and fills the nation list from "NF.DBF";
// RICHTERDATEN reads the record, composes the full name from its parts as they are typed,
// checks the person number and writes the record. Street, postcode, place, telephone, fax
// and e-mail are stored scrambled. Every field shows and takes the letters of the judges
// table's code page, the scrambled ones too.
//
// A judge being edited is locked when the dialog opens and held until the save or the close,
// as the other edit forms hold their record: at a second station he is shown for reading
// only, with the reason, so that no station writes its older copy over another's save.
//
// Calling order of the judge archive: construct, SETDATA with the archive's server (the
// dialog opens its own server on the same record; false: the judge is gone, said, and
// nothing is to be shown), show modally.

#include <QCheckBox>
#include <QRadioButton>
#include <memory>
#include <string>
#include <string_view>

#include "data/richterdb.h"
#include "data/table_access.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/list_controls.h"

namespace velm::toolkit {
class BoxesAfterRelease;
}

namespace velm::data {
class DataHost;
}

namespace velm::persons {

// The judge dialog in a data folder without the nations table "NF.DBF": said once a run.
inline constexpr std::string_view kNationsMissingText = "NF.DBF: die Tabelle der Nationen fehlt im Datenordner";
inline constexpr std::string_view kNationsWayOnText =
    "Die Auswahlliste \"NF\" bietet nur \"---\"; die gespeicherte Nation eines Richters bleibt erhalten. "
    "Kopieren Sie NF.DBF mit den Nationen in den Datenordner, dann bietet die Liste sie an.";
// A judge another station has open for editing: shown here for reading only.
// Its box names the judge between the two texts, as his table's refused lock names him.
inline constexpr std::string_view kJudgeHeldText = "Diesen Richter bearbeitet gerade eine andere Station.";
inline constexpr std::string_view kJudgeShownOnlyText =
    "Er wird hier nur angezeigt: speichern k\xF6nnen Sie ihn, wenn die andere Station ihn gespeichert oder "
    "geschlossen hat und Sie ihn hier erneut \xF6" "ffnen.";
// A save of a judge whose lock this dialog lost: the form stays open with its entries, and the
// next save takes him again when no other station changed him meanwhile.
inline constexpr std::string_view kJudgeNotHeldText =
    "Der Richter ist hier nicht mehr gesperrt. Es wurde nichts gespeichert; Ihre Eingaben stehen weiter im "
    "Dialog. Speichern Sie erneut: Velm sperrt den Richter dann wieder und speichert, wenn ihn keine andere "
    "Station inzwischen ge\xE4ndert hat.";
// The next save found him changed (or deleted) at another station meanwhile: the form is not
// written over him.
inline constexpr std::string_view kJudgeChangedText =
    "Der Richter war hier nicht mehr gesperrt und wurde inzwischen an einer anderen Station ge\xE4ndert oder "
    "gel\xF6scht. Es wurde nichts gespeichert; Ihre Eingaben stehen weiter im Dialog. Schlie\xDF" "en Sie ihn "
    "mit \x84" "Abbruch\x93 und \xF6" "ffnen Sie den Richter erneut, um Ihre \xC4nderungen dort einzutragen.";

class _RICHTERDATEN : public gui::ResourceDialog {
    Q_OBJECT
public:
    _RICHTERDATEN(QWidget* owner, const data::DataHost& host);

    static const gui::DialogSpec& form();
    toolkit::MYCOMBOBOX* nationBox() const { return nations_; }

protected:
    void POSTINIT();
    const data::DataHost& host_;

private:
    toolkit::MYCOMBOBOX* nations_ = nullptr;
};

class RICHTERDATEN : public _RICHTERDATEN {
    Q_OBJECT
public:
    RICHTERDATEN(QWidget* owner, const data::DataHost& host);
    ~RICHTERDATEN() override;

    [[nodiscard]] bool SETDATA(bool isNew, const dbs::DbServer& archiveServer);
    void READDATA();
    void SPEICHERN();
    // Whether another judge holds the typed number, said at once; with `boxes`, said once they
    // come up (after the table lock the check runs under).
    bool CHECKEXISTING();
    bool CHECKEXISTING(toolkit::BoxesAfterRelease& boxes);
    void ABBRUCH();

    bool LNEU = true;
    // The dialog's own server (for tests and the archive's re-read).
    const data::RICHTERDB* server() const { return server_.get(); }
    // The record the dialog saved (0 until it saved one): the archive stands on it afterwards.
    std::uint32_t savedRecord() const { return saved_; }

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<RICHTERDATEN>& methods();
    void EDITCHANGE();
    void padPersonNumber();
    bool askForPseudoNumber();
    // Refuses, naming the field, a value a scrambled field could not give back exactly.
    bool refuseUnscrambledValue();
    bool appendUnderTableLock();
    // The judge stays shown without "Speichern" and takes no entries, the reason said.
    void showOnly();
    bool writeRecord();
    std::string nationToStore() const;

    std::unique_ptr<data::RICHTERDB> server_;
    data::TableAccess access_;  // whether the judges table takes writes, and why not
    std::uint32_t saved_ = 0;
    std::string read_;  // the judge's row as the form was filled from it
};

}  // namespace velm::persons
