#pragma once
// STAMMTAB: the modal dialog "Stammdaten der Veranstaltung" with the five pages of an
// event's master data, its saving with the entry checks, and the event template in
// "Velm.ini". The opener (LOADVASTAMM) positions and locks the record, runs the dialog,
// and afterwards commits, unlocks and closes the table.

#include "data/data_host.h"
#include "data/table_access.h"
#include "data/vastamm.h"
#include "events/event_pages.h"
#include "platform/gui/resource_dialog.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::events {

inline constexpr std::string_view kNotLockedText =
    "Der Datensatz konnte nicht gesperrt werden. Sie k\xF6nnen nicht speichern";
inline constexpr std::string_view kWrongNumberText = "Falsche oder fehlende Veranstaltungsnummer";
inline constexpr std::string_view kDateOrderText =
    "Das Anfangsdatum kann nicht gr\xF6\xDF"
    "er als das EndDatum der Veranstaltung sein.";
inline constexpr std::string_view kNoFederationText =
    "Sie haben keinen g\xFCltigen Landesverband ausgew\xE4hlt";
// The refusal of a regional federation chosen for the event whom another station deleted from
// the federations meanwhile, naming it and the way on.
std::string federationGoneText(std::string_view shown);
inline constexpr std::string_view kShortMemberNumberText =
    "Die Betriebsnummer fehlt oder hat zu wenig Zeichen (min. 5)!";
// Below it: the field's label as the first page shows it, where the keyboard now is.
inline constexpr std::string_view kShortMemberNumberWayOn =
    "Tragen Sie die Betriebsnummer des ausf\xFChrenden Veranstalters im Feld \x84Mitgl.-Nr\x93 der ersten "
    "Seite ein (mindestens 5 Zeichen).";
inline std::string shortMemberNumberRefusal()
{
    return std::string(kShortMemberNumberText) + "\r\n" + std::string(kShortMemberNumberWayOn);
}
inline std::string templateNotSavedText(std::string_view iniFile)
{
    return "Die Vorlage konnte nicht in " + std::string(iniFile) + " gespeichert werden.";
}
inline constexpr std::string_view kTemplateQuestion =
    "Velm wird diese Veranstaltungsdaten jetzt speichern und als Vorlage f\xFCr weitere Veranstaltungen "
    "verf\xFCgbar machen. Bitte stellen Sie sicher, dass alle von Ihnen auch zuk\xFCnftig verwendeten "
    "Eintragungen vorhanden sind. Eine bereits vorhandene  Vorlage wird mit diesen Daten aktualisiert.";

class STAMMTAB : public gui::ResourceDialog {
    Q_OBJECT
public:
    // `iniFile` is "Velm.ini" in the program folder, where the template lives.
    STAMMTAB(QWidget* owner, const data::DataHost& host, std::filesystem::path iniFile);

    void SETVANUM(std::string_view number);
    // Fills the pages from the server's current record, or with a new event's defaults. An
    // event that is not locked is shown without "Speichern", saying why: the table's access
    // when it takes no writes, a lock held elsewhere otherwise.
    void SETUP(data::VASTAMM* server, bool locked, bool isNew, const data::TableAccess& access = {});

    void SPEICHERN();
    void ABBRUCH();
    // Checks and writes the record; false when nothing was written (the reason was shown).
    bool SPEICHERNDATA();
    bool PRUEFEDATEN();
    void VORLAGE();
    void READVORLAGE();

    EventPage* page(int number) const { return pages_[number - 1]; }

    data::VASTAMM* OSRV = nullptr;
    std::vector<std::pair<std::string, std::string>> ALAND;  // {LAND, KURZ}
    bool LNEU = false;
    std::uint32_t NRECNO = 0;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;

private:
    static const gui::MethodTable<STAMMTAB>& methods();
    void fillCountries();
    void loadRecord();
    // A stored country or sex that is no entry (a blank too) is shown and kept as it is; a
    // new event and a template show the entry a new event starts with instead ("Deutschland",
    // the first sex).
    enum class Unlisted { Kept, StartEntry };
    void selectCountry(int page, std::string_view control, std::string_view code, Unlisted unlisted);
    void selectSex(int page, std::string_view value, Unlisted unlisted);
    // Shows the federation of the key: its entry, or with no entry of that key the name given
    // (as the record stores it), kept as the box's choice.
    void selectFederation(std::string_view key, std::string_view name);
    void pressTrainer(std::string_view letter);
    std::string trainerLetter() const;
    // The value a save writes for one field of the table.
    std::string fieldValue(int page, std::string_view control, std::string_view field, int kind) const;
    // Whether every text fits its field whole; the first that does not is shown, after its
    // message, for shortening.
    bool textsFit();
    // Whether the sex boxes show an entry, a kept value or nothing; typed text that names no
    // entry is refused.
    bool sexesChosen();
    // Before a save: a regional federation the save puts into the event (a key it does not
    // store yet) whose row another station deleted is refused, naming it, with the focus on
    // its box. True when it refused.
    bool refuseGoneFederation();

    const data::DataHost& host_;
    std::filesystem::path iniFile_;
    std::array<EventPage*, 5> pages_{};
};

// The numeric value of the federation key as the save check reads it: leading blanks
// skipped, then its leading digits; 0 when it does not begin with a digit.
long long federationKeyValue(std::string_view key);

}  // namespace velm::events
