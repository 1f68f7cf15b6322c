#pragma once
// VAREITER, the participant dialog "Teilnehmerdaten": enters a new participant of an exam
// or edits one in the active event's results table, and keeps the person in the
// participant archive, from which a person can also be taken over ("Archiv"); the archive
// takes what a save changed of the person, never the older rest of the row, and an edited
// participant whose person the archive holds otherwise asks as it opens which values count.
// The club
// comes from the clubs already used in the event or from the club archive ("Verein").
//
// Calling order: construct, set CPRNUMMER, CID and CNOTENFOLGE, SETUP with the record
// number (0 for a new participant), show modally; the result is the record number of the
// saved participant record, 0 when nothing was saved.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/apr.h"
#include "data/referenced_row.h"
#include "data/table_access.h"
#include "data/taken_text.h"
#include "data/tarchiv.h"
#include "data/ve.h"
#include "persons/choice_lists.h"
#include "platform/dbserver/listed_record.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/gui/date_field.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/shown_choice.h"
#include "toolkit/boxes_after_release.h"

namespace velm::data {
class DataHost;
}

namespace velm::dbs {
class SavePatience;
}

namespace velm::persons {

// The club of a participant without one, and the placeholder item of the club box.
inline constexpr std::string_view kNoClubName = "Keine Vereinsmitgliedschaft";
inline constexpr std::string_view kNoClubKey = "990001009";
inline constexpr std::string_view kClubPlaceholderText = " Bitte einen Verein ausw\xE4hlen--->";
inline constexpr std::string_view kClubPlaceholderKey = "XXXBBB";

// The refusal of a club chosen for the participant whom another station deleted from the
// clubs meanwhile, naming the club and the way on.
std::string clubGoneText(std::string_view name);
// The refusal of a club of the event's list whose row the club archive holds only as a
// deleted one (deleted there at some time, maybe long ago): the way on is another club, or
// the club taken into the archive again.
std::string clubDeletedFromArchiveText(std::string_view name, std::string_view key);
// The refusal of a club that another station gave a new key meanwhile (`keyNow`).
std::string clubKeyChangedText(std::string_view name, std::string_view key, std::string_view keyNow);
// The refusal of a club whose row another station is editing in the club archive.
std::string clubInUseText(std::string_view name);

// Asked when an edited participant opens whose person the archive holds with other values
// (`differences`: a line for each field, with both values).
inline constexpr std::string_view kArchiveDiffersCaption = "Teilnehmerarchiv";
std::string archiveDiffersQuestion(std::string_view differences);
// Asked at a save when the archive holds the person otherwise than when the form was filled
// (`differences`: a line for each field another save changed, the archive's value now and the
// form's now, "hier geändert zu" where the user changed it too).
std::string archiveChangedQuestion(std::string_view differences);

class VAREITER : public gui::ResourceDialog {
    Q_OBJECT
public:
    VAREITER(QWidget* owner, const data::DataHost& host);
    ~VAREITER() override;

    static const gui::DialogSpec& form();

    VAREITER& SETUP(std::uint32_t recordNumber);

    void SPEICHERN();
    void ABBRUCH();
    void ARCHIV();
    void VEREIN();
    // Fills the form from the archive person chosen in the participant archive, found again by
    // its identifier; a person deleted meanwhile is said to be gone and fills nothing.
    void READARCHIV(const dbs::ListedRecord& person);
    void READVEREIN();
    bool DATAOK();
    bool IDOK();
    // IDOK and PRUEFNAME with their refusals kept in `boxes` (shown once the save's rows go).
    bool IDOK(toolkit::BoxesAfterRelease& boxes);
    bool PRUEFNAME(toolkit::BoxesAfterRelease& boxes, std::string_view personNumber);
    // Takes a club chosen in the club archive (name and key as stored; the name with the
    // table it was read from, so that the save writes it with the letters that table holds).
    void takeClub(const dbs::SourcedText& name, std::string_view key);

    std::vector<Choice> ASEX;
    std::unique_ptr<data::APR> OSRV;
    bool LNEU = false;
    std::string CPRNUMMER;
    bool LBESETZT = false;
    std::string CID;
    std::string CNOTENFOLGE;
    std::string CTID;
    std::string CVEREINNAME;
    std::string CVNUMMER;
    std::string CRPNR;
    std::vector<Choice> AVEREIN;
    // The exam's record in "APRSTAMM.DBF" (0: found by CPRNUMMER). The dialog writes only
    // while the exam is there: a new participant is added under the exam's record lock.
    std::uint32_t examRecord = 0;
    // Set when the dialog found the exam, or the edited participant, deleted at another
    // station (and said so); nothing was written then.
    bool examGone = false;
    bool participantGone = false;
    bool gone() const { return examGone || participantGone; }

    QComboBox* clubBox() const;
    QComboBox* countryBox() const;
    QComboBox* sexBox() const;
    QCheckBox* noClubBox() const;
    gui::DateField* birthDate() const;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<VAREITER>& methods();
    void POSTINIT();
    void clubSelected();   // LISTBOXSELECT of the club box
    void noClubClicked();  // BUTTONCLICK of the check box
    // Before a save: the club the participant names is looked up in the clubs table under its
    // row's lock, which `hold` keeps until the save is done. A club whose row another station
    // deleted, gave another key or is editing right now is refused, naming what happened and
    // the way on, with the focus on the club box (kept in `boxes`). False when it refused. A
    // club row another station holds is waited for with what is left of the save's `patience`.
    bool holdClub(toolkit::BoxesAfterRelease& boxes, std::optional<data::VE>& clubs,
                  std::optional<data::ReferenceHold>& hold, dbs::SavePatience& patience);
    // Shows the club put aside when "Keine Vereinsmitgliedschaft" was ticked, or the request
    // to choose one.
    void showClubBeforeNoClub();
    void fillCountries();
    void selectCountry(std::string_view storedCode);
    void selectSex(std::string_view storedSex);
    void fillFromRecord();
    // Shows the person as personShown_ holds him (read from the archive) in the form: every
    // field the archive hands over (a person taken over), or only `fields` (the fields a
    // question about the archive named), so that every other field keeps what was typed.
    void showPersonShown();
    void showPersonShown(const std::vector<std::string>& fields);
    // After an edited participant was read: the archive person's values become what a save
    // compares with, and where they differ from the participant's, the user chooses which the
    // form shows.
    void compareWithArchive();
    // Shows a stored birth date (from the participant or the archive person).
    void showBirthDate(std::string_view stored);
    // Lists the club `selectKey` under `name` when the box lacks that key, and chooses it.
    void refillClubs(const dbs::SourcedText& name, std::string_view selectKey);
    // Notes where the name the box lists for the club `key` was read.
    void listClubName(std::string_view key, const dbs::SourcedText& name);
    // Remembers the clubs table's rows of those of `keys` the dialog has none of yet.
    void takeClubRows(const std::vector<std::string>& keys);
    // The clubs table the dialog keeps open (for reading) while it is open, so that no pack
    // renumbers the rows it took; null when it cannot be read.
    data::VE* keptClubs();
    // The name the clubs table's row of `key` holds now, when a row taken carries the key.
    std::optional<dbs::SourcedText> clubRowName(std::string_view key);
    // Fills the club box from AVEREIN: each club under its clubs table's name where a row
    // carries its key, and with its key where two entries would show one text.
    void fillClubBox();
    // The name the box lists the club `key` under (without its key), or `shown`.
    std::string listedClubName(std::string_view key, std::string_view shown) const;
    // The club name the save writes: a listed club's name as read from its table while the
    // save writes that name, else as typed text.
    dbs::SourcedText savedClubName() const;
    // The texts a save of an edited participant gives the archive person as copies: those of
    // the participant's row as read, and the club's name as read from its table.
    data::TakenTexts archiveCopies() const;
    // Puts the form into the locked record; false when a field could not be written.
    bool writeParticipant();
    // Keeps the person `row` holds as the one the form was filled from (personShown_).
    void keepPersonShown(const dbs::DbServer& row);
    // The form's value of `field` as the person shown holds it, with the row it was read from;
    // one without a source for a field he lacks.
    dbs::SourcedText shownText(std::string_view field) const;
    // The country code the form saves: the chosen one, the stored one kept, "D-" for none.
    std::string savedCountry() const;
    // How the save holds the archive person: his row locked and unchanged since the form was
    // filled (Held), or the table locked for a person the archive lacks (New); Refused when
    // another station holds either (the participant is saved, the archive is not updated);
    // Changed when the archive changed since the form was filled: its row is let go, `change`
    // holds what to ask, and the values it holds now become the ones compared (nothing is
    // saved); None without a writable archive. A row or table another station holds is
    // waited for with what is left of the save's `patience`.
    enum class ArchiveHold { None, Held, New, Refused, Changed };
    // What the archive holds otherwise than the form was filled from, to be asked about.
    struct ArchiveChange {
        std::string differences;
        std::vector<std::string> fields;  // the fields the lines name
        rt::HeldTexts held;
    };
    ArchiveHold holdArchivePerson(data::TARCHIV& archive, dbs::SavePatience& patience, ArchiveChange& change);
    // How a save with its rows held ended: stored, refused (said once the rows were let go),
    // the exam found deleted (said so), or the archive changed since the form was filled.
    enum class SaveEnd { Stored, Refused, ExamGone, ArchiveChanged };
    // The save's part that holds the club, the exam, the archive person and the participant's
    // row; every box it has to show comes up once they are let go. `stored`: the participant's
    // record once stored.
    SaveEnd saveHolding(ArchiveChange& change, std::uint32_t& stored);
    // Asks, with no row held, whether the archive's values changed since are taken into the
    // fields the user left as filled (true: they are, nothing is saved) or this form's values
    // count (false).
    bool askArchiveChanged(const ArchiveChange& change);
    struct ChangedSinceFilled;
    // The lines of that question and the fields "Ja" takes: `archive` (read from a table of
    // `archivePage`) against `compared`, the values the archive was last compared with.
    ChangedSinceFilled changedSinceFilled(const data::PersonValues& archive, rt::TextPage archivePage,
                                          const data::PersonValues& compared) const;
    // The person as the form holds him now, as a save would store him.
    data::PersonValues formPersonValues() const;
    // The club name and key a save stores from the club box (the no-club pair when it shows
    // no club).
    std::pair<std::string, std::string> shownClub() const;
    // Writes the saved participant's person into the held archive row, or appends him under
    // the table lock; false at the first refusal, with the archive's failure saying why.
    // `appended` tells whether a record was appended (to be taken back on a refusal).
    bool writeArchivePerson(data::TARCHIV& archive, bool held, bool& appended);
    std::uint32_t examRecordNumber() const;
    // Under the lock of the edited record: reports and sets examGone or participantGone
    // when either was deleted meanwhile.
    void checkPresence();
    std::string newPersonId() const;
    // Whether a save of the edited participant gives him a person number or a person
    // identifier his record does not hold.
    bool givesNumberOrPerson() const;

    const data::DataHost& host_;
    // Whether the participant archive takes the saved person; said once when the dialog opens.
    data::TableAccess archiveAccess_;
    // The club the form showed when "Keine Vereinsmitgliedschaft" was ticked: the tick and a
    // club never show together, and unticking brings the club back (so a stray double click
    // on the tick keeps it). Blank when there was none.
    gui::ShownChoice clubBeforeNoClub_;
    // The keys of the clubs taken from the club archive while the dialog is open.
    std::set<std::string> clubsFromArchive_;
    // The person as the archive held him when the form was filled (the participant's row for a
    // person the archive lacks). The archive takes only the fields a save holds otherwise, so
    // that what another exam saved into it since stays.
    data::PersonValues personShown_;
    // The person as the form showed him when it was filled (from the participant's row, the
    // archive's values chosen as it opened or taken over, or those "Ja" took at a save): a
    // field that holds something else now is one the user changed.
    data::PersonValues formFilled_;
    // The table and record personShown_ was read from: a value the form still shows as read
    // is written as a copy from that row, with the letters it holds.
    dbs::TextSource personShownFrom_{};
    // The edited participant's person as his results row held him when the form was filled:
    // a value the form still shows so goes to the archive with the letters that row holds.
    data::TakenTexts participantRead_;
    // The name each club key of the box is listed under, as read from its table (the results
    // table, the archive person's row, the clubs table), by the key without blanks around it.
    std::map<std::string, dbs::SourcedText, std::less<>> clubNames_;
    // The clubs table's row each club key of the box stood at when the box listed it or the
    // club archive handed it over: the save finds the club there again and names the key
    // another station gave it since. A key the table lacked then is looked for by itself, and
    // a club of the same name under another key is another club.
    data::TakenRows clubRows_;
    std::unique_ptr<data::VE> keptClubs_;
};

}  // namespace velm::persons
