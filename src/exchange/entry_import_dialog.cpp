/*
 * Lets the user give each competition of an entry file its number and its start places before the
 * import goes on. SETUP copies the competitions into ACOMP and into an in-memory table, where a
 * row's ID is the 1-based position in ACOMP and the only link back to it. A typed number passes
 * Rows::writeField; SPEICHERN checks the whole grid again with CHECKPRNUM, then copies the cells
 * into ACOMP and ends with 1. Both ask numberRefusal, so cell and confirmation follow the same
 * rule. SETUP has to run before the dialog is shown, because it makes rows_ and gives the grid its
 * source.
 */
#include "exchange/entry_import_dialog.h"

#include "exchange/entry_import_keys.h"
#include "platform/gui/data_grid.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/search_term_dialogs.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace velm::exchange {
namespace {

using gui::ControlKind;

constexpr gui::FontSpec kArial8{"Arial", 8, false, false};
constexpr gui::FontSpec kArialBold8{"Arial", 8, true, false};
// The literals are split after \xFC because a hex escape takes in every hex digit that follows: an
// "f" or "b" straight after it would become part of the character.
const char* const kHeaderText =
    "Analyse der Pr\xFC"
    "fungsnummern FEI-Datei:";
const char* const kEditHint =
    "Sie k\xF6nnen durch Doppelklick oder 'Enter' in der Spalte 'PrNum' die Pr\xFC"
    "fungsnummer \xFC"
    "berschreiben, falls diese von Ihrer Dunaperfassung abweicht";

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "ENDE", .caption = "&X", .x = 505, .y = 2, .width = 18,
     .height = 14},
    {.id = 101, .kind = ControlKind::Custom, .name = "BROWSER", .x = 4, .y = 22, .width = 518, .height = 210},
    {.id = 102, .kind = ControlKind::FixedText, .name = "HEADER", .caption = kHeaderText, .x = 4, .y = 3,
     .width = 496, .height = 14, .font = kArial8, .style = gui::style::Centred,
     .background = gui::Rgb{254, 249, 231}},
    {.id = 103, .kind = ControlKind::PushButton, .name = "EDIT", .caption = "&Anzahl Startpl\xE4tze", .x = 4,
     .y = 240, .width = 100, .height = 18, .font = kArialBold8, .style = gui::style::HyperLabelTip,
     .description = "Setzt eine Anzahl Startpl\xE4tze bei allen Pr\xFC" "fungen"},
    {.id = 104, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Datei einlesen", .x = 340,
     .y = 240, .width = 90, .height = 18, .font = kArialBold8, .style = gui::style::HyperLabelTip,
     .description = "Liest die FEI-Datei ein"},
    {.id = 105, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 434, .y = 240,
     .width = 88, .height = 18, .font = kArialBold8},
    {.id = 106, .kind = ControlKind::PushButton, .name = "PRNUMSAVE", .caption = "&Speichern der Pr\xFC" "fungsnummern",
     .x = 120, .y = 240, .width = 120, .height = 18, .font = kArialBold8, .style = gui::style::Hidden},
};
// clang-format on

const gui::DialogSpec kForm{.name = "CompetTest",
                            .caption = "Pr\xFC" "fungsnummern der Nennungsdatei",
                            .width = 526,
                            .height = 264,
                            .font = gui::kShellDlgFont,
                            .controls = kControls};

// clang-format off
const std::array<gui::ColumnSpec, 6> kColumns{{
    {.field = "ID", .caption = "Id", .width = 5, .align = gui::ColumnAlign::Right, .readOnly = true},
    {.field = "FEIID", .caption = "FEI-Id", .width = 24, .readOnly = true},
    {.field = "PRFBEZ", .caption = "Pr\xFC" "fung", .width = 30, .readOnly = true},
    {.field = "PRNUM", .caption = "PrNum", .width = 6},
    {.field = "ANZSTART", .caption = "Anzstart", .width = 7},
    {.field = "GELDPREIS", .caption = "Geldpreis", .width = 10, .readOnly = true},
}};
// clang-format on

constexpr int kNumberColumn = 3;  // PRNUM in kColumns

// The order has to match the values SETUP pushes for each row, and the names have to match
// kColumns. ANZSTART is one character wide, which is why setStartPlacesForAll stops below 10.
std::vector<dbs::FieldInfo> gridStructure()
{
    return {{"ID", 'N', 10, 0},   {"FEIID", 'C', 30, 0},   {"PRFBEZ", 'C', 40, 0},
            {"PRNUM", 'C', 5, 0}, {"ANZSTART", 'C', 1, 0}, {"GELDPREIS", 'C', 10, 0}};
}

std::string text(const dbs::DataServer& server, std::string_view field)
{
    return dbs::asText(server.FIELDGET(field));
}

}  // namespace

// CELLEDIT: a competition number is stored as two digits and refused when another row
// has it already (the cell keeps its number then), or when the dialog refuses it for the
// row's competition (numberRefusal).
class COMPETTEST::Rows : public gui::ServerRowSource {
public:
    // The refusal of a two-digit number for a row, or none when the row may take it.
    using NumberCheck = std::function<std::optional<std::string>(int row, const std::string& number)>;

    // The two callbacks for the base class have nothing to do for rows held in memory: the first
    // agrees for any record, the second is empty.
    Rows(dbs::ArrayServer& server, NumberCheck check)
        : gui::ServerRowSource(server, {[](std::uint32_t) { return true; }, [](std::uint32_t) {}}),
          server_(server), check_(std::move(check))
    {}

    bool writeField(int row, std::string_view field, std::string_view value) override
    {
        // The other editable column, ANZSTART, goes straight to the base class without a check
        // here.
        if (!rt::equalsNoCaseAscii(field, "PRNUM"))
            return gui::ServerRowSource::writeField(row, field, value);
        // Refusal, comparison and storage all use the two-digit form, not the text as typed.
        const std::string number = twoDigitNumber(value);
        if (const auto refusal = check_(row, number)) {
            toolkit::STOPBOX(*refusal);
            return false;
        }
        const auto& all = server_.rows();
        // FIELDPOS counts from 1, the values of a row from 0.
        const int column = server_.FIELDPOS("PRNUM") - 1;
        // The row being edited is left out, so typing its own number again is no duplicate.
        for (int other = 0; other < static_cast<int>(all.size()); ++other)
            if (other != row && rt::AllTrim(dbs::asText(all[other][column])) == number) {
                toolkit::STOPBOX(kDuplicateNumberText);
                return false;
            }
        return gui::ServerRowSource::writeField(row, field, number);
    }

private:
    // Refers to the server that ODB owns. COMPETTEST declares ODB before rows_, so this object is
    // destroyed before the server is.
    dbs::ArrayServer& server_;
    NumberCheck check_;
};

const gui::DialogSpec& COMPETTEST::form()
{
    return kForm;
}

// The grid is created with the dialog as its parent, so Qt deletes it; grid_ is only a plain
// pointer to it.
COMPETTEST::COMPETTEST(QWidget* owner, InfoLine info)
    : gui::ResourceDialog(kForm, owner, gui::DialogMode::Modal), info_(std::move(info)),
      ODB(std::make_unique<dbs::ArrayServer>(gridStructure())), grid_(new gui::DataGrid(this))
{
    // The form merely reserves the place of BROWSER as a custom control; the real grid is put
    // there.
    controls().replace("BROWSER", grid_);
    // The competition number and the start places are typed into the grid.
    grid_->setReadOnly(false);
    connect(grid_, &gui::DataGrid::cellDoubleClicked, this, [this](int, int) { CELLDOUBLECLICK(); });
    // Enter edits the number (or the start places) of the current row, as the hint says.
    grid_->setOwner(this);
    // Qt reports the Enter key of the number pad with the keypad modifier, so that combination
    // needs a binding of its own.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                                      QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)})
        grid_->bindKey(key, "EDITCELL");
}

COMPETTEST::~COMPETTEST()
{
    // The grid is deleted by the base class, after rows_ and ODB are already gone. Taking its
    // source away first keeps it from reaching into them during that time.
    grid_->setSource(nullptr, {});
}

// Connects names with methods: the names of the buttons in kControls and the "EDITCELL" the
// constructor binds to the Enter keys. A renamed control needs its entry here renamed too.
const gui::MethodTable<COMPETTEST>& COMPETTEST::methods()
{
    using C = COMPETTEST;
    static const gui::MethodTable<C> table{{"EDIT", &C::EDIT},
                                           {"SPEICHERN", &C::SPEICHERN},
                                           {"ENDE", &C::ENDE},
                                           {"ABBRUCH", &C::ABBRUCH},
                                           {"CELLDOUBLECLICK", &C::CELLDOUBLECLICK},
                                           {"EDITCELL", &C::EDITCELL}};
    return table;
}

void COMPETTEST::SETUP(const std::vector<EntryRow>& competitions, const std::string& fileName,
                       const std::vector<ExistingCompetition>& existing)
{
    ACOMP = competitions;
    APRUEFUNG = existing;
    setControlText("HEADER", std::string(kHeaderText) + " " + fileName);
    std::vector<std::vector<dbs::FieldValue>> rows;
    for (std::size_t n = 0; n < ACOMP.size(); ++n) {
        const EntryRow& row = ACOMP[n];
        // The ID starts at 1, so the first competition, ACOMP[0], gets 1 and an ID of 0 belongs to
        // none. The number shown is the one read from the file (kCompNumberRead); SPEICHERN later
        // fills kCompNumber.
        rows.push_back({static_cast<double>(n + 1), row[kCompFeiId], row[kCompName], row[kCompNumberRead],
                        row[kCompStartPlaces], row[kCompTotal]});
    }
    ODB->setRows(std::move(rows));
    // The check takes the grid row to its competition at the time of the edit, so it sees the
    // lists as they are then.
    rows_ = std::make_unique<Rows>(*ODB, [this](int row, const std::string& number) {
        return numberRefusal(competitionOf(row), number);
    });
    grid_->setSource(rows_.get(), kColumns);
    if (info_)
        info_(kEditHint, 4);
    ODB->GOTOP();
}

// Goes by the row's ID, not by its position, just as SPEICHERN does: a row with ID 3 gives
// ACOMP[2]. A row outside the table or an ID outside 1 to ACOMP.size() gives null, which
// numberRefusal lets pass.
const EntryRow* COMPETTEST::competitionOf(int row) const
{
    const auto& all = ODB->rows();
    if (row < 0 || row >= static_cast<int>(all.size()))
        return nullptr;
    const auto n = static_cast<std::size_t>(dbs::asNumber(all[row][ODB->FIELDPOS("ID") - 1]));
    return n >= 1 && n <= ACOMP.size() ? &ACOMP[n - 1] : nullptr;
}

std::optional<std::string> COMPETTEST::numberRefusal(const EntryRow* competition, const std::string& number) const
{
    if (!competition)
        return std::nullopt;
    // A match by FEI identifier decides the matter either way, and the first one found counts. If
    // the event holds the competition as 07, then 07 is allowed and 08 is refused with a text
    // naming 07. The question whether someone else holds the number is reached only by
    // competitions the event does not know.
    for (const ExistingCompetition& known : APRUEFUNG)
        if (known.feiId == (*competition)[kCompFeiId]) {
            const std::string fixed = twoDigitNumber(known.number);
            if (number == fixed)
                return std::nullopt;
            std::string text(kMatchedNumberText);
            text.replace(text.find("%1"), 2, fixed);
            return text;
        }
    if (const ExistingCompetition* holder = competitionHoldingNumber(number, (*competition)[kCompFeiId], APRUEFUNG))
        return numberHeldText(number, holder->feiId);
    return std::nullopt;
}

gui::RowSource& COMPETTEST::rows()
{
    // Valid only after SETUP, which creates rows_.
    return *rows_;
}

// Goes through the rows in order and stops at the first refusal, so the user sees one message at a
// time. It is needed besides the check in the cell because numbers that came from the file were
// never typed and so never passed writeField.
bool COMPETTEST::CHECKPRNUM()
{
    std::vector<std::string> seen;
    bool passed = true;
    // The grid stays on the row a refusal names, so that its number can be typed over at once.
    std::uint32_t refused = 0;
    for (ODB->GOTOP(); !ODB->eof(); ODB->SKIP()) {
        const std::string number = rt::AllTrim(text(*ODB, "PRNUM"));
        const std::string caption = "PrNr:" + number;
        const char* refusal = nullptr;
        // RECNO counts from 1, competitionOf from 0.
        const int row = static_cast<int>(ODB->RECNO()) - 1;
        // A number that is zero or longer than two characters is not put to numberRefusal; it
        // falls through to the checks below, which have their own texts for it.
        if (const auto taken = rt::Val(number) == 0 || number.size() > 2
                                   ? std::nullopt
                                   : numberRefusal(competitionOf(row), twoDigitNumber(number))) {
            toolkit::STOPBOX(*taken, caption);
            passed = false;
            refused = ODB->RECNO();
            break;
        }
        if (rt::Val(number) == 0)
            refusal =
                "Dunap: Diese Pr\xFC"
                "fungsnr. ist ung\xFCltig (Nur Zahlen  0  erlaubt)";
        else if (number.size() > 2)
            refusal =
                "Diese Pr\xFC"
                "fungsnr. ist ung\xFCltig (Nu 2-Stellig erlaubt";
        // Numbers are compared whole: "1" after "12" is a number of its own.
        else if (std::find(seen.begin(), seen.end(), twoDigitNumber(number)) != seen.end())
            refusal =
                "Diese Pr\xFC"
                "fungsnr. ist bereits vorhanden";
        if (refusal) {
            toolkit::STOPBOX(refusal, caption);
            passed = false;
            refused = ODB->RECNO();
            break;
        }
        // Kept in two-digit form, so that 7 and 07 count as the same number.
        seen.push_back(twoDigitNumber(number));
    }
    if (passed)
        ODB->GOTOP();
    else
        ODB->GOTO(refused);
    return passed;
}

// Nothing is copied into ACOMP until every row has passed; after a refusal the dialog stays open
// on the row concerned.
void COMPETTEST::SPEICHERN()
{
    if (!CHECKPRNUM()) {
        if (info_)
            info_(kInvalidNumbersInfo, 15);
        return;
    }
    for (ODB->GOTOP(); !ODB->eof(); ODB->SKIP()) {
        const auto n = static_cast<std::size_t>(dbs::asNumber(ODB->FIELDGET("ID")));
        if (n < 1 || n > ACOMP.size())
            continue;
        EntryRow& row = ACOMP[n - 1];
        const std::string number = rt::AllTrim(text(*ODB, "PRNUM"));
        // Pads to two digits: "7" becomes "007" and then "07", "12" becomes "0012" and then "12".
        // CHECKPRNUM has already refused anything longer than two characters, so Right cuts off
        // padding and no digits of the number.
        row[kCompNumber] = rt::Right("00" + rt::AllTrim(rt::Str(rt::Val(number), 10)), 2);
        row[kCompNumberRead] = number;
        row[kCompStartPlaces] = rt::AllTrim(text(*ODB, "ANZSTART"));
    }
    ODB->GOTOP();
    // Any result but 0 makes mapCompetitions return ACOMP, so this comes after the copying.
    endDialog(1);
}

void COMPETTEST::setStartPlacesForAll(std::string_view entered)
{
    const double value = rt::Val(entered);
    // Zero is allowed. The value has to fit the single character of ANZSTART.
    if (value < 0 || value >= 10) {
        toolkit::STOPBOXTEXT(kBadStartPlacesText, entered);
        return;
    }
    // Asked first because the value replaces what was typed into single rows before.
    if (!toolkit::FRAGEBOX("Jetzt ausf\xFChren? - Sie k\xF6nnen einzelne Pr\xFC"
                           "fungen danach durch Doppelclik im "
                           "Feld Anzstart nachtr\xE4glich ver\xE4ndern.",
                           std::string_view("Frage")))
        return;
    // After the range check, fabs can change nothing but a negative zero, which would otherwise
    // bring a sign into the one-character text.
    const std::string places = rt::AllTrim(rt::Str(std::fabs(value), 1));
    for (ODB->GOTOP(); !ODB->eof(); ODB->SKIP()) {
        // The list is held in memory: a refusal means it has no such column, so there is
        // nothing to set in any row.
        if (!ODB->FIELDPUT("ANZSTART", dbs::FieldValue(places)))
            break;
    }
    ODB->GOTOP();
}

// Uses the search dialog as a plain input box: CSUCHE holds the text entered, and a result of 0 or
// less leaves the rows as they are.
void COMPETTEST::EDIT()
{
    toolkit::SUCHDLG search(this);
    search.setCaption(
        "Bitte die Anzahl Startpl\xE4tze je Pr\xFC"
        "fung");
    if (search.showModal() > 0)
        setStartPlacesForAll(search.CSUCHE);
}

void COMPETTEST::EDITCELL()
{
    QAbstractItemModel& cells = *grid_->model();
    // With no rows there is no cell to edit, not even the fallback in row 0.
    if (cells.rowCount() == 0)
        return;
    const QModelIndex current = grid_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // With the cursor on ANZSTART that cell is edited; on a read-only one such as PRFBEZ the same
    // row's PRNUM is. Without a current cell it is PRNUM of the first row.
    const int column = current.isValid() && (cells.flags(current) & Qt::ItemIsEditable) ? current.column()
                                                                                       : kNumberColumn;
    const QModelIndex target = cells.index(row, column);
    // Moves the cursor along, so that the current cell and the one being edited are the same.
    grid_->setCurrentIndex(target);
    grid_->edit(target);
}

// Ends with 0 like ABBRUCH. ACOMP then still holds what SETUP put there, and mapCompetitions
// returns none.
void COMPETTEST::ENDE()
{
    endDialog(0);
}

void COMPETTEST::ABBRUCH()
{
    endDialog(0);
}

bool EntryImportDialogs::ask(std::string_view question)
{
    return toolkit::FRAGEBOX(question);
}

// The dialog lives only for this call, so the confirmed list is returned as a copy of its ACOMP.
// Whatever was typed before a cancel is dropped with the dialog.
std::optional<std::vector<EntryRow>> EntryImportDialogs::mapCompetitions(
    const std::vector<EntryRow>& competitions, const std::string& fileName,
    const std::vector<ExistingCompetition>& existing)
{
    COMPETTEST dialog(owner_, info_);
    dialog.SETUP(competitions, fileName, existing);
    if (dialog.showModal() == 0)
        return std::nullopt;
    return dialog.ACOMP;
}

}  // namespace velm::exchange
