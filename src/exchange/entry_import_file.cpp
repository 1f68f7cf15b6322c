/*
 * Reads a HorseSport XML file into an EntryFile and writes its horses as a text list.
 * parseEntryFile rejects empty or wrongly encoded bytes, then a Parser walks the XML: every start
 * tag may add a row or fill slots of the row still open, and the matching end tag closes it. The
 * open athlete, horse, event, competition and entry are raw pointers into the vectors of the
 * result being built, so each is set straight after its row is appended. The look-ups work on the
 * finished rows by their first column and return 1-based positions.
 */
#include "exchange/entry_import_file.h"

#include "exchange/file_object.h"
#include "exchange/xml_input.h"
#include "platform/runtime/strings.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velm::exchange {
namespace {

// The message texts are Windows-1252 bytes, with umlauts written as hex escapes so that they do
// not depend on the encoding of this source file.
const char* const kNoAthleteText = "Die Nennungsdatei enth\xE4lt keine Teilnehmer (Athlete).";
const char* const kHorseEntryWithoutKeyText =
    "Eine Pferdenennung (HorseEntry) hat keine FEIID des Pferdes (Zeile %1, Spalte %2).";
// The literal is split after \xFC because a hex escape takes every hex digit that follows: joined
// up, the "f" of "fungsnummer" would become part of the escape.
const char* const kBadCompetitionNumberText =
    "Die Pr\xFC"
    "fungsnummer \"%1\" ist keine Zahl (Zeile %2, Spalte %3).";

// Attribute names per slot; an empty name is a slot that a nested element fills or that
// stays empty.
constexpr std::array<const char*, kAthleteSlots> kAthleteKeys{"FEIID",
                                                              "NFID",
                                                              "FirstName",
                                                              "FamilyName",
                                                              "Gender",
                                                              "BirthDate",
                                                              "JumpingRegistrationLastYear",
                                                              "CompetingFor",
                                                              "",
                                                              "Quality",
                                                              "MobilePhone",
                                                              "Email",
                                                              "",
                                                              "",
                                                              ""};
// The position in this array is the HorseSlot, so a name moved here without the enum puts values
// into the wrong slot. The three empty names at the end are the owner's family name, first name
// and corporation, which readOwner fills from nested elements.
constexpr std::array<const char*, kHorseSlots> kHorseKeys{"FEIID",
                                                          "IDType",
                                                          "NFID",
                                                          "UELN",
                                                          "ChipID",
                                                          "Name",
                                                          "Gender",
                                                          "Stallion",
                                                          "Bedding",
                                                          "BirthDate",
                                                          "BirthCountry",
                                                          "JumpingRegistrationLastYear",
                                                          "AdminNF",
                                                          "Color",
                                                          "ColorComplement",
                                                          "Pony",
                                                          "StudBookCode",
                                                          "StudBook",
                                                          "Breeder",
                                                          "Sire",
                                                          "Dam",
                                                          "SireOfDam",
                                                          "Owner",
                                                          "TimeStamp",
                                                          "",
                                                          "",
                                                          ""};
// Same order as EventColumn. No name is empty here: every column comes from the attributes of the
// Event element itself.
constexpr std::array<const char*, kEventColumns> kEventKeys{"FEIID",
                                                            "DisciplineCode",
                                                            "Discipline",
                                                            "CategoryCode",
                                                            "Category",
                                                            "Code",
                                                            "LevelCode",
                                                            "Level",
                                                            "AthletesMinAge",
                                                            "AthletesMaxAge",
                                                            "HorsesMinAge",
                                                            "HorsesMaxAge",
                                                            "StartDate",
                                                            "EndDate",
                                                            "Indoor",
                                                            "OfficialTeam",
                                                            "DefiniteEntriesDate",
                                                            "LastDateSubstitution",
                                                            "TimeStamp"};

// Lower case, then every word's first letter in upper case.
std::string properCase(std::string_view text)
{
    std::string result = rt::Lower(text);
    bool wordStart = true;
    // Only a blank starts a new word, so "VON DER HEIDE" becomes "Von Der Heide" but "MEYER-LANG"
    // becomes "Meyer-lang".
    for (char& c : result) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            c = rt::Upper(std::string_view(&c, 1))[0];
            wordStart = false;
        }
    }
    return result;
}

// Digits only once outer blanks are trimmed: " 12 " passes, while "12a", "-1" and "1.5" are
// refused.
bool isNumber(std::string_view text)
{
    const std::string trimmed = rt::AllTrim(text);
    if (trimmed.empty())
        return true;  // an empty number is left to the mapping, which refuses it
    // The cast matters: Windows-1252 letters above 0x7F can be negative as plain char, and
    // std::isdigit is undefined for such values.
    for (char c : trimmed)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Good for one run over one file, because run() moves the result out. The bytes are not copied
// into the reader, so they must outlive the parser.
class Parser {
public:
    Parser(std::string_view bytes, ImportedLetters* letters)
        : letters_(letters), xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))
    {
        // Prefixes are not resolved, so one that the file never declares is no reading error.
        xml_.setNamespaceProcessing(false);
    }

    // A wrong root is already refused in startElement, so rootSeen_ is still false here only when
    // reading ended without any element. The reader's own failure comes first, as it tells more
    // than the checks below.
    rt::Result<EntryFile> run()
    {
        if (auto read = readElements(
                xml_, [this] { return startElement(); }, [this] { endElement(); });
            !read.ok())
            return read.failure();
        if (!rootSeen_)
            return rt::fail(rt::ErrorKind::Invalid, std::string(kNoHorseSportText));
        // Only athletes are required. A file without horses or without events passes, with those
        // lists empty.
        if (file_.athletes.empty())
            return rt::fail(rt::ErrorKind::Invalid, kNoAthleteText);
        return std::move(file_);
    }

private:
    // An attribute's value without any ";": the file's values never carry one, so that the
    // horse list, which joins its columns with ";", keeps them apart.
    std::string value(const char* name) const
    {
        // An empty name marks a slot with no attribute of its own.
        if (!*name)
            return {};
        // A missing attribute and an empty one both give an empty text; callers that must tell
        // them apart ask attributes_ directly.
        std::string text = fromQt(attributes_.value(QLatin1String(name)), letters_);
        std::erase(text, ';');
        return text;
    }

    // N comes from the key array, so a row has its full number of slots from the start. Code that
    // later fills a nested slot by index relies on that size.
    template <std::size_t N>
    EntryRow row(const std::array<const char*, N>& keys) const
    {
        EntryRow values(N);
        for (std::size_t i = 0; i < N; ++i)
            values[i] = value(keys[i]);
        return values;
    }

    // True when an element of that name encloses the current one. This holds because startElement
    // adds its own name last and endElement removes it first, so path_ has only the ancestors
    // whenever this is asked.
    bool within(std::string_view name) const
    {
        for (const std::string& open : path_)
            if (open == name)
                return true;
        return false;
    }

    // The reader's current position, which need not be where the element begins.
    FilePlace place() const { return {xml_.lineNumber(), xml_.columnNumber()}; }

    // The first matching branch wins, so the order of the tests counts. An element that matches
    // none is still put on the path, but its attributes are dropped.
    rt::Status startElement()
    {
        const std::string name = fromQt(xml_.name());
        // Kept in a member so that value() and the read methods can use them. They last only until
        // the next start tag: by the time an element closes they may belong to one of its
        // children, so anything needed then has to be saved now.
        attributes_ = xml_.attributes();
        // Nothing is open yet, so this is the root element, and any other name ends the import
        // here.
        if (path_.empty()) {
            if (name != "HorseSport")
                return rt::fail(rt::ErrorKind::Invalid, std::string(kNoHorseSportText));
            rootSeen_ = true;
        } else if (name == "Generated") {
            readGenerated();
        } else if (name == "Show") {
            readShow();
        } else if (name == "Venue") {
            file_.header.CVENUENAME = value("Name");
            file_.header.CCOUNTRYNOC = value("CountryNOC");
            file_.header.CCOUNTRY = value("Country");
        } else if (name == "Athlete" && !within("Athlete")) {
            // Appending can move all athlete rows in memory, so the pointer is taken again after
            // each append. Only an outermost Athlete makes a row, which keeps athlete_ valid until
            // its end tag.
            file_.athletes.push_back(row(kAthleteKeys));
            // Only the family name is recased; the first name stays as the file has it.
            file_.athletes.back()[kFamilyName] = properCase(file_.athletes.back()[kFamilyName]);
            athlete_ = &file_.athletes.back();
        } else if (name == "ContactPerson" && athlete_) {
            (*athlete_)[kContactName] = value("Name");
        } else if (name == "Horse" && !within("Horse")) {
            file_.horses.push_back(row(kHorseKeys));
            file_.horses.back()[kHorseName] = properCase(file_.horses.back()[kHorseName]);
            // The national id is kept with every "-" as a blank, as the horse keys formed
            // from it have always been.
            std::replace(file_.horses.back()[kHorseNfId].begin(), file_.horses.back()[kHorseNfId].end(), '-', ' ');
            horse_ = &file_.horses.back();
            // There is no slot for this attribute, and attributes_ will have changed by the end
            // tag, so it is set aside for finishHorse.
            oldOwner_ = value("OwnerOldFormat");
        } else if (horse_ && (attributes_.hasAttribute(QLatin1String("FamilyName")) ||
                              attributes_.hasAttribute(QLatin1String("FirstName")) ||
                              attributes_.hasAttribute(QLatin1String("CorporationName")))) {
            // Any element inside a horse that carries one of these attributes counts as an owner,
            // whatever its tag, unless a branch above took it. The test asks whether the attribute
            // exists; readOwner then decides whether it says anything.
            readOwner();
        } else if (name == "Event" && !within("Event")) {
            // Competitions and entries start empty and are filled by the nested elements through
            // event_.
            file_.events.push_back({row(kEventKeys), {}, {}});
            event_ = &file_.events.back();
        } else if (name == "Competition" && event_) {
            if (auto refused = readCompetition(); !refused.ok())
                return refused;
        } else if (name == "Prizes" && competition_) {
            (*competition_)[kCompCurrency] = value("Currency");
            (*competition_)[kCompTotal] = value("Total");
        } else if (name == "AthleteEntry" && event_) {
            // The order follows the fields of EntryAthleteEntry, and the last one, the horse list,
            // is filled by the HorseEntry elements inside.
            event_->entries.push_back({value("FEIID"),
                                       value("Withdrawn"),
                                       value("Accepted"),
                                       value("Rejected"),
                                       value("Pending"),
                                       {}});
            entry_ = &event_->entries.back();
        } else if (name == "HorseEntry" && entry_) {
            EntryHorseEntry horse{value("FEIID"),    value("Withdrawn"), value("Accepted"),
                                  value("Rejected"), value("Pending"),   value("CompetitionsCode")};
            // An id of blanks counts as missing, but an accepted id is stored untrimmed. The first
            // bad entry stops the whole import, not just this one.
            if (rt::AllTrim(horse.FEIID).empty()) {
                const FilePlace at = place();
                return rt::fail(rt::ErrorKind::Invalid,
                                message(kHorseEntryWithoutKeyText,
                                        {QString::number(at.line), QString::number(at.column)}));
            }
            entry_->horses.push_back(std::move(horse));
        }
        // Every element is pushed, known or not, so that each end tag removes exactly its own
        // name.
        path_.push_back(name);
        return {};
    }

    void endElement()
    {
        if (path_.empty())
            return;
        // A copy, not a reference, because pop_back destroys the string that the tests below still
        // need.
        const std::string name = path_.back();
        path_.pop_back();
        // The name is off the path by now, so within() tells whether an outer element of the same
        // name is still open. The end of a nested Horse therefore leaves the outer horse open.
        // Closing an event drops the competition and entry too, since both point into that event's
        // lists.
        if (name == "Athlete" && !within("Athlete"))
            athlete_ = nullptr;
        else if (name == "Horse" && !within("Horse"))
            finishHorse();
        else if (name == "Event" && !within("Event"))
            event_ = nullptr, competition_ = nullptr, entry_ = nullptr;
        else if (name == "Competition")
            competition_ = nullptr;
        else if (name == "AthleteEntry")
            entry_ = nullptr;
    }

    void readGenerated()
    {
        FEIXMLHEADER& header = file_.header;
        header.CDATE = value("Date");
        header.CSOFTWARE = value("Software");
        header.CSOFTWAREVERSION = value("SoftwareVersion");
        header.CORGANIZATION = value("Organization");
    }

    // The version test below uses what readGenerated stored, so the Generated element has to come
    // before Show. With no version yet the text is empty, counts as 0, and the URL stays empty.
    void readShow()
    {
        FEIXMLHEADER& header = file_.header;
        header.CFEIID = value("FEIID");
        header.CTYPECODE = value("TypeCode");
        header.CTYPE = value("Type");
        header.CSTARTDATE = value("StartDate");
        header.CENDDATE = value("EndDate");
        header.CTIMESTAMP = value("TimeStamp");
        // The show's address came with version 3 of the format.
        if (versionNumber(header.CSOFTWAREVERSION) >= 3)
            header.CURL = value("URL");
    }

    // The owner person is the first element of the horse that names a person, taken whole
    // (either of its names may be missing): names are never joined across elements, which
    // would make one owner of two. The corporation is the first element that names one; a
    // corporation first and a person after it give the person and the corporation.
    void readOwner()
    {
        // Attributes that are present but empty name nobody, so such an element leaves the place
        // to a later one.
        const bool namesPerson = !value("FamilyName").empty() || !value("FirstName").empty();
        if (namesPerson && !ownerPersonSeen_) {
            // The flag is needed because an empty slot does not show that the person is still
            // open. After an element with only FamilyName "Meyer", a second one with FirstName
            // "Anna" must not complete it to "Anna Meyer".
            ownerPersonSeen_ = true;
            (*horse_)[kOwnerFamilyName] = value("FamilyName");
            (*horse_)[kOwnerFirstName] = value("FirstName");
        }
        if (!value("CorporationName").empty() && !ownerCorporationSeen_) {
            ownerCorporationSeen_ = true;
            (*horse_)[kCorporationName] = value("CorporationName");
        }
    }

    // The owner: the attribute, else the old-format attribute, else a name of the owner
    // element; first and family name together win over all of them.
    void finishHorse()
    {
        // Not null here: the end of an outermost Horse is always preceded by the start that set
        // the pointer.
        EntryRow& horse = *horse_;
        if (horse[kOwner].empty())
            horse[kOwner] = oldOwner_;
        // The first non-empty slot wins, and the later ones then find the owner filled. A horse
        // with family name "Meyer", no first name and a corporation gets "Meyer" as owner.
        for (HorseSlot slot : {kOwnerFamilyName, kOwnerFirstName, kCorporationName})
            if (horse[kOwner].empty() && !horse[slot].empty())
                horse[kOwner] = horse[slot];
        // Replaces even an Owner attribute that was given: "Anna" and "Meyer" make "Anna Meyer".
        if (!horse[kOwnerFamilyName].empty() && !horse[kOwnerFirstName].empty())
            horse[kOwner] = horse[kOwnerFirstName] + " " + horse[kOwnerFamilyName];
        horse_ = nullptr;
        // Without this reset the next horse would skip its own owner elements, or inherit the
        // old-format owner of this one.
        ownerPersonSeen_ = ownerCorporationSeen_ = false;
        oldOwner_.clear();
    }

    // Leaves currency and total empty; a Prizes element inside the competition fills them through
    // competition_.
    rt::Status readCompetition()
    {
        EntryRow competition(kCompetitionColumns);
        competition[kCompFeiId] = value("FEIID");
        competition[kCompName] = value("Name");
        competition[kCompNumberRead] = value("ScheduleCompetitionNr");
        if (!isNumber(competition[kCompNumberRead])) {
            const FilePlace at = place();
            return rt::fail(
                rt::ErrorKind::Invalid,
                message(kBadCompetitionNumberText, {QString::fromLatin1(competition[kCompNumberRead].c_str()),
                                                    QString::number(at.line), QString::number(at.column)}));
        }
        // The last two characters of the padded text: "5" gives "05", "12" stays "12", an empty
        // number gives "00" and "112" gives "12". The text as read is kept in kCompNumberRead.
        competition[kCompNumber] = rt::Right("00" + competition[kCompNumberRead], 2);
        competition[kCompRule] = value("Rule");
        competition[kCompStartPlaces] = std::string("1");
        event_->competitions.push_back(std::move(competition));
        // Taken after the append, since appending may move the earlier competition rows.
        competition_ = &event_->competitions.back();
        return {};
    }

    // Not owned and null when the caller wants no notes.
    ImportedLetters* letters_;
    QXmlStreamReader xml_;
    QXmlStreamAttributes attributes_;
    EntryFile file_;
    // Names of the elements open around the current one, root first.
    std::vector<std::string> path_;
    bool rootSeen_ = false;
    // This and the pointers below are null while no such element is open, which is how
    // startElement ignores, for example, a Competition outside an event. They own nothing.
    EntryRow* athlete_ = nullptr;
    EntryRow* horse_ = nullptr;
    bool ownerPersonSeen_ = false;       // an element of the horse named the owner person
    bool ownerCorporationSeen_ = false;  // an element of the horse named a corporation
    std::string oldOwner_;
    EntryEvent* event_ = nullptr;
    EntryRow* competition_ = nullptr;
    EntryAthleteEntry* entry_ = nullptr;
};

}  // namespace

double versionNumber(std::string_view text)
{
    return rt::Val(rt::AllTrim(text));
}

namespace {

// Column 0 is the FEI id for athletes and horses alike. Empty rows are skipped because they have
// no column 0. The first match wins, so a later row with the same id is never found.
template <typename Matches>
std::size_t positionOf(const std::vector<EntryRow>& rows, Matches matches)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && matches(rows[i][0]))
            return i + 1;
    return 0;
}

}  // namespace

// "100" finds a stored "10012345" if that row comes first. An empty id matches the first row that
// is not empty, since every text begins with the empty one.
std::size_t SEEKATHLETE(const std::vector<EntryRow>& athletes, std::string_view id)
{
    return positionOf(athletes, [id](const std::string& stored) { return stored.starts_with(id); });
}

// An empty id finds only a row whose FEI id is empty too.
std::size_t SCANATHLETE(const std::vector<EntryRow>& athletes, std::string_view id)
{
    return positionOf(athletes, [id](const std::string& stored) { return stored == id; });
}

std::size_t SCANHORSE(const std::vector<EntryRow>& horses, std::string_view id)
{
    return positionOf(horses, [id](const std::string& stored) { return stored == id; });
}

rt::Status FEICREATEHORSESOLD(const std::vector<EntryRow>& horses, const std::filesystem::path& entryFile)
{
    // The column order of the written list, which differs from the slot order. There is no header
    // line, so a reader can tell the columns only by position.
    static constexpr HorseSlot kColumns[] = {kHorseFeiId, kHorseNfId, kHorseName,   kHorseGender, kStallion,
                                             kBedding,    kHorseBirthDate, kBirthCountry, kColor, kPony,
                                             kBreeder,    kSire,       kDam,         kSireOfDam,   kOwner};
    // Only the last extension is replaced: "entry.xml" gives "HORSE_entry.csv" and "show.2.xml"
    // gives "HORSE_show.2.csv", both in the entry file's own folder.
    std::filesystem::path target = entryFile.parent_path() / ("HORSE_" + entryFile.filename().string());
    target.replace_extension("csv");
    FILEOBJECT file(target);
    // Works on the file by reference, so the error text is the one at the time of the failure.
    const auto refused = [&] {
        return rt::fail(rt::ErrorKind::IO,
                        "Die Pferdeliste " + target.string() + " kann nicht geschrieben werden: " + file.ERRSTRING());
    };
    if (file.CREATE() != FILEOBJECT::Handle::Open)
        return refused();
    for (const EntryRow& horse : horses) {
        std::string line;
        for (HorseSlot slot : kColumns) {
            // The separator goes before every column but the first, so kHorseFeiId has to stay
            // first in kColumns. Empty values still get theirs, which keeps the column count equal
            // on every line.
            if (slot != kHorseFeiId)
                line += ';';
            std::string value = horse[slot];
            if (slot == kHorseName)
                for (std::size_t at = value.find("&Apos"); at != std::string::npos; at = value.find("&Apos", at + 1))
                    value.replace(at, 5, "'");
            line += value;
        }
        file.WRITELINE(line);
        if (file.ERROR())
            return refused();
    }
    // A write error may show only when the data is flushed or the file closed, so success is
    // reported after both.
    if (file.COMMIT() != 0 || file.CLOSE() != 0)
        return refused();
    return {};
}

rt::Result<EntryFile> parseEntryFile(std::string_view bytes, ImportedLetters* letters)
{
    // Gives the message about the missing HorseSport tag rather than an XML error about a document
    // that ends too early.
    if (bytes.empty())
        return rt::fail(rt::ErrorKind::Invalid, std::string(kNoHorseSportText));
    // Checked on the raw bytes before any XML is read, so that the message can name the line.
    if (const auto line = firstBadUtf8Line(bytes))
        return rt::fail(rt::ErrorKind::Invalid, message(kNotUtf8Text, {QString::number(*line)}));
    // The parser lives only for this call while `bytes` is still valid, and the result holds its
    // own copies of all texts.
    return Parser(bytes, letters).run();
}

}  // namespace velm::exchange
