#include "persons/judge_dialog.h"

#include <QLineEdit>

#include "data/data_host.h"
#include "data/lock_retry.h"
#include "data/exam_presence.h"
#include "data/natfei.h"
#include "data/scrambled_write.h"
#include "data/scrambler.h"
#include "data/taken_text.h"
#include "data/text_helpers.h"
#include "persons/changed_key.h"
#include "persons/judge_archive.h"
#include "persons/key_holder.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/gui/unstorable_text.h"
#include "platform/gui/view_only.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/boxes_after_release.h"
#include "toolkit/edit_binding.h"
#include "toolkit/held_record.h"
#include "toolkit/list_controls.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/typing_limit.h"

namespace velm::persons {

namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::Rgb kNoteBackground{255, 255, 128};
constexpr gui::Rgb kNoteText{0, 0, 255};

// Labels and group boxes first, so that they lie below the controls. The two
// qualification edits stand one above the other, so that both are seen.
// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 125, .kind = ControlKind::GroupBox, .caption = "Sexus", .x = 252, .y = 144, .width = 119, .height = 44},
    {.id = 139, .kind = ControlKind::GroupBox, .caption = "Einstufung", .x = 254, .y = 65, .width = 119,
     .height = 79},
    {.id = 114, .kind = ControlKind::FixedText, .caption = "Vollst\xE4ndiger Name", .x = 10, .y = 33, .width = 78,
     .height = 12},
    {.id = 118, .kind = ControlKind::FixedText, .caption = "Nachname", .x = 10, .y = 50, .width = 78, .height = 12},
    {.id = 115, .kind = ControlKind::FixedText, .caption = "PK-Nummer", .x = 249, .y = 22, .width = 50,
     .height = 9},
    {.id = 128, .kind = ControlKind::FixedText, .caption = "FEI-ID", .x = 304, .y = 22, .width = 60, .height = 9},
    {.id = 117, .kind = ControlKind::FixedText, .caption = "Vorname", .x = 10, .y = 66, .width = 78, .height = 12},
    {.id = 116, .kind = ControlKind::FixedText, .caption = "vor Vorname", .x = 10, .y = 82, .width = 78,
     .height = 12},
    {.id = 119, .kind = ControlKind::FixedText, .caption = "nach Vorname", .x = 10, .y = 98, .width = 78,
     .height = 12},
    {.id = 120, .kind = ControlKind::FixedText, .caption = "Strasse", .x = 10, .y = 114, .width = 78, .height = 12},
    {.id = 121, .kind = ControlKind::FixedText, .caption = "Plz/Ort", .x = 10, .y = 130, .width = 78, .height = 12},
    {.id = 122, .kind = ControlKind::FixedText, .caption = "Telefon", .x = 10, .y = 146, .width = 78, .height = 12},

    {.id = 100, .kind = ControlKind::Edit, .name = "NAME", .x = 94, .y = 32, .width = 150, .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "NNAME", .x = 94, .y = 49, .width = 150, .height = 12},
    {.id = 102, .kind = ControlKind::Edit, .name = "PNR", .x = 249, .y = 32, .width = 44, .height = 12},
    {.id = 103, .kind = ControlKind::Edit, .name = "VNAME", .x = 94, .y = 65, .width = 150, .height = 13},
    {.id = 104, .kind = ControlKind::Edit, .name = "VVNAME", .x = 94, .y = 81, .width = 150, .height = 13},
    {.id = 105, .kind = ControlKind::Edit, .name = "NVNAME", .x = 94, .y = 97, .width = 150, .height = 13},
    {.id = 106, .kind = ControlKind::Edit, .name = "STRASSE", .x = 94, .y = 113, .width = 150, .height = 13},
    {.id = 107, .kind = ControlKind::Edit, .name = "PLZ", .x = 94, .y = 129, .width = 30, .height = 13},
    {.id = 108, .kind = ControlKind::Edit, .name = "ORT", .x = 126, .y = 129, .width = 119, .height = 13},
    {.id = 109, .kind = ControlKind::Edit, .name = "TEL1", .x = 94, .y = 145, .width = 150, .height = 13},
    {.id = 110, .kind = ControlKind::Edit, .name = "FAX", .x = 94, .y = 161, .width = 150, .height = 13},
    {.id = 111, .kind = ControlKind::Edit, .name = "QUAL1", .x = 92, .y = 246, .width = 150, .height = 13},
    {.id = 112, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 250, .y = 254,
     .width = 54, .height = 21},
    {.id = 113, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 313, .y = 254,
     .width = 53, .height = 21, .style = style::Dismisses},
    {.id = 123, .kind = ControlKind::FixedText, .caption = "Qual. (Q1, Ri)", .x = 8, .y = 247, .width = 78,
     .height = 13},
    {.id = 124, .kind = ControlKind::FixedText, .caption = "Fax", .x = 10, .y = 165, .width = 78, .height = 12},
    {.id = 126, .kind = ControlKind::RadioButton, .name = "MALE", .caption = "Herr", .x = 262, .y = 157,
     .width = 80, .height = 11},
    {.id = 127, .kind = ControlKind::RadioButton, .name = "FEMALE", .caption = "Dame", .x = 262, .y = 171,
     .width = 80, .height = 11},
    {.id = 129, .kind = ControlKind::Edit, .name = "FEI_ID", .x = 304, .y = 32, .width = 70, .height = 12},
    {.id = 130, .kind = ControlKind::CheckBox, .name = "ST", .caption = "Steward ", .x = 263, .y = 102,
     .width = 80, .height = 11},
    {.id = 131, .kind = ControlKind::CheckBox, .name = "VT", .caption = "Veterin\xE4r", .x = 263, .y = 115,
     .width = 80, .height = 11},
    {.id = 132, .kind = ControlKind::FixedText, .caption = "NF:", .x = 254, .y = 49, .width = 16, .height = 12},
    {.id = 133, .kind = ControlKind::ComboBox, .name = "NF", .x = 275, .y = 46, .width = 100, .height = 72,
     .style = style::DropDownList | style::Sorted},
    {.id = 134, .kind = ControlKind::FixedText, .caption = "Fei-Qual/Dis", .x = 10, .y = 210, .width = 78,
     .height = 14, .textColour = kNoteText, .background = kNoteBackground},
    {.id = 135, .kind = ControlKind::CheckBox, .name = "TD", .caption = "Technischer Delegierter", .x = 263,
     .y = 128, .width = 99, .height = 11},
    {.id = 136, .kind = ControlKind::FixedText, .name = "STATDIS", .caption = "Fei-Qual/Dis", .x = 94, .y = 210,
     .width = 150, .height = 30, .textColour = kNoteText, .background = kNoteBackground},
    {.id = 137, .kind = ControlKind::Edit, .name = "EMAIL", .x = 92, .y = 192, .width = 280, .height = 12},
    {.id = 138, .kind = ControlKind::FixedText, .caption = "Email", .x = 10, .y = 195, .width = 78, .height = 13},
    {.id = 140, .kind = ControlKind::CheckBox, .name = "RI", .caption = "Richter", .x = 263, .y = 76, .width = 80,
     .height = 12},
    {.id = 141, .kind = ControlKind::CheckBox, .name = "PC", .caption = "Parcourchef", .x = 263, .y = 89,
     .width = 80, .height = 11},
    {.id = 142, .kind = ControlKind::Edit, .name = "QUAL2", .x = 92, .y = 262, .width = 150, .height = 13},
    {.id = 143, .kind = ControlKind::FixedText, .caption = "Qual. (Q2, PC)", .x = 8, .y = 263, .width = 78,
     .height = 13},
};
// clang-format on

const gui::DialogSpec kForm{.name = "_Richterdaten",
                            .caption = "Richterdaten",
                            .width = 402,
                            .height = 283,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Centred | gui::dialog_style::EntryForm,
                            .controls = kControls};

// The edits, the fields they show and store, their typing limits, and whether the field
// is kept scrambled.
struct JudgeField {
    std::string_view control;
    std::string_view field;
    int limit;
    bool scrambled;
};

constexpr JudgeField kFields[] = {
    {"PNR", "PNR", 7, false},        {"FEI_ID", "FEI_ID", 15, false},  {"NAME", "NAME", 29, false},
    {"NNAME", "NNAME", 25, false},   {"VNAME", "VNAME", 25, false},    {"VVNAME", "VVNAME", 15, false},
    {"NVNAME", "NVNAME", 15, false}, {"STRASSE", "STRASSE", 30, true}, {"PLZ", "PLZ", 5, true},
    {"ORT", "ORT", 30, true},        {"TEL1", "TEL1", 15, true},       {"FAX", "FAX", 25, true},
    {"QUAL1", "R_QUAL", 50, false},  {"QUAL2", "PC_QUAL", 50, false},  {"EMAIL", "EMAIL", 100, true},
};

// The scrambled edits by the names a refusal gives them (postcode and place share a label).
constexpr std::pair<std::string_view, std::string_view> kScrambledNames[] = {
    {"STRASSE", "Strasse"}, {"PLZ", "Plz"}, {"ORT", "Ort"}, {"TEL1", "Telefon"}, {"FAX", "Fax"}, {"EMAIL", "Email"},
};

// The role boxes: field, box and the letter that marks the role.
struct Role {
    std::string_view name;
    std::string_view letter;
};
constexpr Role kRoles[] = {{"RI", "R"}, {"PC", "P"}, {"ST", "S"}, {"VT", "V"}, {"TD", "T"}};

constexpr std::string_view kNameParts[] = {"NNAME", "VNAME", "VVNAME", "NVNAME"};

}  // namespace

const gui::DialogSpec& _RICHTERDATEN::form()
{
    return kForm;
}

_RICHTERDATEN::_RICHTERDATEN(QWidget* owner, const data::DataHost& host)
    : ResourceDialog(kForm, owner, gui::DialogMode::Modal), host_(host)
{
    for (const JudgeField& field : kFields)
        toolkit::limitTyping(toolkit::bindEdit<toolkit::SLE>(controls(), field.control, nullptr), field.limit);
    nations_ = new toolkit::MYCOMBOBOX(this);
    nations_->setEditable(false);
    nations_->setProperty(gui::kSortedProperty, true);
    controls().replace("NF", nations_);
    setCaption("Richterdaten");
    POSTINIT();
}

void _RICHTERDATEN::POSTINIT()
{
    // The nations are only read. A table that cannot be read is named, and the list offers
    // the blank nation alone; so does a data folder without the table, which is said once a
    // run with the way to the nations.
    auto nations = data::openForReading<data::NATFEI>(host_);
    if (!rt::findExisting(nations.server->tablePath())) {
        if (host_.firstNotice(std::string(kNationsMissingText)))
            toolkit::STOPBOX(data::tableUnreadableText(kNationsMissingText, kNationsWayOnText));
    } else if (!nations.readable()) {
        toolkit::announceTableAccess(nations.access, data::kChoiceStaysEmptyText);
    }
    // The list closes the table: its page is taken before.
    const rt::TextPage page = nations.server->textPage();
    for (const data::NationItem& nation : data::nationList(*nations.server))
        gui::addComboItem(nations_, nation.text, gui::toQt(nation.code), page);
}

const gui::MethodTable<RICHTERDATEN>& RICHTERDATEN::methods()
{
    static const gui::MethodTable<RICHTERDATEN> table{
        {"SPEICHERN", &RICHTERDATEN::SPEICHERN},
        {"ABBRUCH", &RICHTERDATEN::ABBRUCH},
    };
    return table;
}

RICHTERDATEN::RICHTERDATEN(QWidget* owner, const data::DataHost& host) : _RICHTERDATEN(owner, host)
{
    control<QRadioButton>("FEMALE")->setChecked(true);
    control("NAME")->setEnabled(false);
    for (std::string_view part : kNameParts)
        connect(control<QLineEdit>(part), &QLineEdit::textChanged, this, [this] { EDITCHANGE(); });
}

RICHTERDATEN::~RICHTERDATEN() = default;

bool RICHTERDATEN::SETDATA(bool isNew, const dbs::DbServer& archiveServer)
{
    LNEU = isNew;
    auto opened = data::openReadable<data::RICHTERDB>(host_);
    server_ = std::move(opened.server);
    access_ = opened.access;
    server_->GOTO(archiveServer.RECNO());
    // What is typed goes into the judges table: every field takes the letters its page holds,
    // a scrambled one too (the scrambler leaves such a letter's byte as it is).
    const std::string table = server_->filePath().filename().string();
    for (const JudgeField& field : kFields) {
        gui::setEditPage(control(field.control), server_->textPage());
        gui::setEditTable(control(field.control), table);
    }
    if (LNEU) {
        nationBox()->FINDSETITEM(gui::toQt("GER"));
        return true;
    }
    // The judge is held from now until the save or the close, so that what the form shows is
    // what is stored and no other station changes him in between; the lock reads him anew.
    // A table that takes no writes takes no lock: its save refuses with the reason.
    if (access_.writable() && !data::lockRecordForSave(*server_)) {
        if (server_->recordDeleted()) {
            toolkit::ENTRYGONE(kJudgeGoneText);
            return false;
        }
        showOnly();
    }
    READDATA();
    read_ = rowAsRead(*server_, server_->RECNO());
    return true;
}

void RICHTERDATEN::showOnly()
{
    // Another station edits the judge: he is shown, and nothing typed here could be stored.
    if (server_->statusKind() == rt::ErrorKind::Locked)
        toolkit::RECORDHELD(*server_, kJudgeHeldText, kJudgeShownOnlyText);
    else
        toolkit::STOPBOXSERVER(*server_);
    control("SPEICHERN")->hide();
    gui::takeNoEntries(this);
}

void RICHTERDATEN::READDATA()
{
    for (const JudgeField& field : kFields) {
        const std::string stored = dbs::asText(server_->FIELDGET(field.field));
        setControlText(field.control, field.scrambled ? data::DECODESTR(stored) : rt::AllTrim(stored),
                       server_->textPage());
    }
    setControlText("STATDIS", rt::AllTrim(server_->STATDIS()));
    for (const Role& role : kRoles)
        if (rt::AllTrim(dbs::asText(server_->FIELDGET(role.name))) == role.letter)
            control<QCheckBox>(role.name)->setChecked(true);
    const bool male = rt::Val(server_->SEX()) == 1;
    control<QRadioButton>(male ? "MALE" : "FEMALE")->setChecked(true);
    // A code the list lacks is shown and kept as stored unless the user picks a nation; a
    // blank is the list's "---".
    const std::string nation = server_->NF();
    int row = nationBox()->findData(gui::toQt(nation));
    if (row < 0)
        row = toolkit::findCodeItem(nationBox(), nation);
    gui::showStoredValue(nationBox(), row, nation);
}

void RICHTERDATEN::EDITCHANGE()
{
    auto part = [this](std::string_view name) { return rt::AllTrim(controlText(name)); };
    setControlText("NAME",
                   rt::AllTrim(part("VVNAME") + " " + part("VNAME") + " " + part("NVNAME")) + " " + part("NNAME"),
                   server_->textPage());
}

void RICHTERDATEN::padPersonNumber()
{
    const std::string number = controlText("PNR");
    if (number.size() < 7 && rt::Val(number) > 0) {
        const std::string padded = "0000000" + number;
        setControlText("PNR", padded.substr(padded.size() - 7), server_->textPage());
    }
}

bool RICHTERDATEN::askForPseudoNumber()
{
    if (!toolkit::FRAGEBOX("Die Richter-Personennummer fehlt. Soll Velm eine Pseudonummer generieren ?\r\n"
                           "Bitte w\xE4hlen Sie 'Nein' um die Nummer einzutragen.",
                           "Frage")) {
        gui::focusControl(control("PNR"));
        return false;
    }
    const std::string id = data::MAKEUNIQUEID();
    setControlText("PNR", "#" + id.substr(id.size() - 6), server_->textPage());
    return true;
}

bool RICHTERDATEN::CHECKEXISTING()
{
    toolkit::BoxesAfterRelease boxes;
    return CHECKEXISTING(boxes);
}

bool RICHTERDATEN::CHECKEXISTING(toolkit::BoxesAfterRelease& boxes)
{
    // A new judge's number is tested against every judge, an edited one's against the others.
    server_->SETORDER(1);
    const std::uint32_t holder = keyHolder(*server_, "PNR", controlText("PNR"), LNEU ? 0 : server_->RECNO());
    if (holder == 0)
        return false;
    data::RICHTERDB other(host_);
    other.GOTO(holder);
    const std::string name = rt::AllTrim(other.NNAME()) + "," + rt::AllTrim(other.VNAME());
    (void)boxes.refuseAt(control("PNR"), "Diese Personennummer ist bereits vergeben.", name,
                         {{name, other.textPage()}});
    return true;
}

bool RICHTERDATEN::appendUnderTableLock()
{
    // The number test runs again under the table lock, so that no other station stores the
    // same number between the test and the append; the new record keeps the append's lock. Its
    // refusal comes up once the table lock has ended.
    toolkit::BoxesAfterRelease boxes;
    if (!data::lockTableForSave(*server_)) {
        if (server_->statusKind() == rt::ErrorKind::Locked)
            toolkit::RECORDHELD(*server_, data::kNothingSavedText, toolkit::kSaveAgainWhenFreeText);
        else
            toolkit::LOCKREFUSED(*server_);
        return false;
    }
    if (CHECKEXISTING(boxes)) {
        (void)server_->UNLOCK();  // nothing was written under the table lock
        return false;
    }
    if (!server_->APPEND(false)) {
        toolkit::STOPBOXSERVER(*server_);
        (void)server_->UNLOCK();  // the append was refused: nothing was written
        return false;
    }
    return true;
}

std::string RICHTERDATEN::nationToStore() const
{
    return gui::takeShownChoice(nationBox()).value;
}

bool RICHTERDATEN::writeRecord()
{
    // The first field the table refuses ends the writing, so that its reason is what the
    // message says.
    bool ok = true;
    auto put = [&](std::string_view field, std::string_view value) {
        ok = ok && server_->FIELDPUT(field, dbs::FieldValue(std::string(value)));
    };
    put("STATDIS", LNEU ? std::string() : controlText("STATDIS"));
    for (const JudgeField& field : kFields) {
        const std::string text = controlText(field.control);
        // The typed text is checked for the page it was read by, its scrambled form written.
        if (field.scrambled)
            ok = ok && data::putScrambledField(*server_, field.field, text, data::ENCODESTR(text),
                                               gui::editPage(control(field.control)));
        else if (field.field == "NAME")
            // The full name is made of the name parts, each checked as it is written: a letter
            // of another program that a stored part holds stays as the table holds it.
            ok = ok && server_->putCopiedField(server_->FIELDPOS(field.field), dbs::FieldValue(text));
        else
            // Read by the judges table's page, a letter of that page typed here is kept.
            ok = ok && data::putFormText(*server_, server_->FIELDPOS(field.field), text, {},
                                         gui::editPage(control(field.control)));
    }
    // The surname as the table holds it, also a letter of another program the form shows as it
    // is stored.
    put("SUCHNAME", data::searchNameOfTableText(controlText("NNAME"), server_->textPage()));
    put("SEX", control<QRadioButton>("MALE")->isChecked() ? "1" : "2");
    put("NF", nationToStore());
    for (const Role& role : kRoles)
        put(role.name, control<QCheckBox>(role.name)->isChecked() ? role.letter : std::string_view());
    return ok && server_->COMMIT();
}

bool RICHTERDATEN::refuseUnscrambledValue()
{
    // A value the scrambled field would not give back exactly is refused before anything is
    // locked or written.
    for (const auto& [name, shown] : kScrambledNames) {
        const std::string text = controlText(name);
        if (!data::unscramblesExactly(text)) {
            toolkit::refuseAt(control(name), data::notUnscrambledText(shown, text));
            return true;
        }
    }
    return false;
}

void RICHTERDATEN::SPEICHERN()
{
    if (toolkit::refuseTableWrite(access_) || refuseUnscrambledValue())
        return;
    padPersonNumber();
    if (rt::AllTrim(controlText("PNR")).empty()) {
        askForPseudoNumber();
        return;
    }
    if (CHECKEXISTING())
        return;
    const std::uint32_t record = server_->RECNO();
    if (LNEU) {
        if (!appendUnderTableLock())
            return;
    } else if (!holdRowForSave(*server_, record, read_, kJudgeChangedText)) {
        return;
    } else if (rt::AllTrim(controlText("PNR")) != rt::AllTrim(server_->PNR())) {
        // A changed number is checked again under the table lock, as a new judge's is, so that
        // no other station stores the same number between the test and the write.
        switch (lockTableForChangedKey(
            *server_, record, [this](toolkit::BoxesAfterRelease& boxes) { return CHECKEXISTING(boxes); },
            [](const rt::Error& refusal) {
                toolkit::STOPBOX(toolkit::recordHeldRefusal(refusal, data::kNothingSavedText, toolkit::kSaveAgainWhenFreeText));
            })) {
        case ChangedKeyLock::Held: break;
        case ChangedKeyLock::RowLost: toolkit::STOPBOX(kJudgeNotHeldText); return;
        case ChangedKeyLock::Taken:
        case ChangedKeyLock::Refused: return;
        }
    }
    // Releasing the table lock of a new judge writes the record to disk. A new judge that
    // could not be written leaves no half-filled record behind, also none that waits in
    // memory for a later write; a judge being edited stays as stored, and held, so that the
    // save can be tried again over what the form was read from (and his number checked again).
    if (!writeRecord() || !server_->UNLOCK()) {
        if (LNEU) {
            toolkit::STOPBOXFAILURE(dbs::abandonRecord(*server_, server_->failure(), 0, true));
            return;
        }
        toolkit::STOPBOXFAILURE(keepRowAfterRefusedSave(*server_, server_->failure(), record));
        return;
    }
    saved_ = server_->RECNO();
    endDialog(1);
}

void RICHTERDATEN::ABBRUCH()
{
    endDialog(0);
}

void RICHTERDATEN::dialogClosing()
{
    if (server_ && server_->isOpen()) {
        if (!server_->COMMIT())
            toolkit::STOPBOXSERVER(*server_);
        server_->CLOSE();
    }
    server_.reset();
}

}  // namespace velm::persons
