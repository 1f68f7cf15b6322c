/*
 * Gets an event number either from the two edits or from a chosen file and leaves it in CVANUM.
 * Both ways meet in ANLEGEN, which joins letter and digits, has CHECKVANUM look the number up and
 * ends the dialog with NRETURN. LVIMPORT passes the file to the reader, fills the edits with the
 * number read and then calls ANLEGEN itself. The operating controls are disabled during the
 * import, so each later way out that keeps the dialog open has to enable them again.
 */
#include "events/vanumdlg.h"

#include "data/prstamm.h"
#include "data/table_access.h"
#include "events/event_numbers.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle_numeric.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/typing_limit.h"

#include <QLineEdit>

namespace velm::events {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kVanumdlgControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "ALPHA", .caption = "S", .x = 77, .y = 22, .width = 17, .height = 13},
    {.id = 101, .kind = ControlKind::Edit, .name = "NUMMER", .x = 97, .y = 22, .width = 53, .height = 13},
    {.id = 102, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Fixed Text", .x = 165, .y = 1, .width = 107,
     .height = 72, .style = style::Sunken | style::NoTabStop, .background = gui::Rgb{255, 255, 225}},
    {.id = 103, .kind = ControlKind::FixedText, .name = "FIXEDTEXT1", .caption = "Va-Nummer :", .x = 14, .y = 24,
     .width = 54, .height = 12, .style = style::NoTabStop},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ANLEGEN", .caption = "Veranstaltung anlegen", .x = 12, .y = 77,
     .width = 105, .height = 20},
    {.id = 105, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Anlegen a&bbrechen", .x = 172, .y = 77,
     .width = 105, .height = 20},
    {.id = 106, .kind = ControlKind::FixedText, .name = "FIXEDTEXT3", .caption = "9-Stellige Nr.", .x = 101, .y = 7,
     .width = 53, .height = 12, .style = style::NoTabStop},
    {.id = 107, .kind = ControlKind::PushButton, .name = "LVIMPORT", .caption = "LV-Veranstaltungsdatei ", .x = 12,
     .y = 48, .width = 105, .height = 20, .style = style::HyperLabelTip,
     .description = "Ich habe eine Veranstaltungsdatei von meinem Landesverband und m\xF6" "chte diese verwenden"},
};
// clang-format on

const gui::DialogSpec kVanumdlgForm{.name = "VaNumDlg",
                            .caption = "Bitte die Veranstaltungsnummer eingeben",
                            .x = 35,
                            .y = 28,
                            .width = 281,
                            .height = 101,
                            .font = {"MS Shell Dlg", 8, false, false},
                            .style = gui::dialog_style::TabByNumbers | gui::dialog_style::EntryForm,
                            .controls = kVanumdlgControls};

// enableControls finds these by name, so they must match the names in kVanumdlgControls. The
// controls left out only show text.
constexpr const char* kOperatingControls[] = {"LVIMPORT", "ANLEGEN", "ABBRUCH", "ALPHA", "NUMMER"};

}  // namespace

// The host is kept by reference and the reader as a plain pointer: both must outlive the dialog,
// and the reader may be null.
VANUMDLG::VANUMDLG(QWidget* owner, const data::DataHost& host, EventFileReader* reader)
    : ResourceDialog(kVanumdlgForm, owner, gui::DialogMode::Modal), host_(host), reader_(reader)
{
    auto* number = new toolkit::SLENUMERIC(this, nullptr);
    // The numeric edit takes over the name "NUMMER", so later lookups by that name reach it. The
    // limits below therefore go on the new edit.
    controls().replace("NUMMER", number);
    toolkit::limitTyping(control<QLineEdit>("ALPHA"), 1);
    toolkit::limitTyping(number, 9);
    toolkit::limitCharacters(number, toolkit::kDigitCharacters);  // nine digits, no separators
    setCaption("Bitte die Veranstaltungsnummer eingeben");
    setControlText("INFO", kNumberHint);
    // The letter stands ready ("S"): the dialog opens where the nine digits are typed, so that
    // a number typed at once goes whole into its field instead of replacing the letter.
    number->setFocus(Qt::OtherFocusReason);
}

const gui::MethodTable<VANUMDLG>& VANUMDLG::methods()
{
    static const gui::MethodTable<VANUMDLG> table{
        {"ANLEGEN", &VANUMDLG::ANLEGEN}, {"ABBRUCH", &VANUMDLG::ABBRUCH}, {"LVIMPORT", &VANUMDLG::LVIMPORT}};
    return table;
}

void VANUMDLG::enableControls(bool enabled)
{
    for (const char* name : kOperatingControls)
        control(name)->setEnabled(enabled);
}

// Reads the number from CVANUM, so callers must set that first. A lookup that fails is answered
// like a taken number: without an answer from the table no number passes as free.
bool VANUMDLG::CHECKVANUM()
{
    auto exists = eventNumberExists(host_, CVANUM);
    // Two separate questions: `!exists` means the lookup itself failed, while `*exists` is its
    // answer.
    if (!exists) {
        toolkit::STOPBOX(exists.failure());
        return false;
    }
    if (*exists) {
        toolkit::STOPBOX(kNumberExistsText);
        return false;
    }
    return true;
}

// "S" and "123456789" give "S123456789"; eight digits are refused. When both edits are incomplete,
// the message points at the letter first.
void VANUMDLG::ANLEGEN()
{
    const std::string alpha = controlText("ALPHA");
    const std::string number = controlText("NUMMER");
    if (rt::EmptyText(alpha) || number.size() != 9) {
        // A number read from a file that is incomplete leaves the dialog usable.
        enableControls(true);
        toolkit::refuseAt(control(rt::EmptyText(alpha) ? "ALPHA" : "NUMMER"), kIncompleteNumberText);
        return;
    }
    // Set before the check because CHECKVANUM reads the member. After a refusal CVANUM still holds
    // the refused number.
    CVANUM = alpha + number;
    if (!CHECKVANUM()) {
        enableControls(true);
        gui::focusControl(control("NUMMER"));
        return;
    }
    endDialog(static_cast<int>(NRETURN));
}

void VANUMDLG::ABBRUCH()
{
    endDialog(0);
}

void VANUMDLG::LVIMPORT()
{
    // The file's exams are written with its event: an exams table that takes no writes
    // refuses the file at once, before one is chosen.
    if (toolkit::refuseTableWrite(data::tableAccess<data::PRSTAMM>(host_)))
        return;
    // Takes back the 2 an earlier successful read may have left, so a cancelled or failed attempt
    // does not keep it.
    NRETURN = 1;
    enableControls(false);
    gui::FileDialogRequest request;
    request.owner = this;
    request.fileName = "*.xml";
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    if (!answer.accepted || answer.path.empty()) {
        enableControls(true);
        return;
    }
    if (!reader_) {
        toolkit::STOPBOX(kNoVelmFileText, kNoVelmFileCaption);
        enableControls(true);
        return;
    }
    // The reader calls this with the number it found, and the result tells it whether to go on.
    // The format is tested first, so a malformed number is not looked up in the table.
    auto read = reader_->readEventFile(rt::toNativePath(answer.path), [this](const std::string& number) {
        CVANUM = number;
        if (!data::isValidEventNumber(number)) {
            toolkit::STOPBOX(data::kInvalidEventNumberMessage);
            return false;
        }
        return CHECKVANUM();
    });
    if (!read) {
        // A refused number has been told by the check; any other failure says why here.
        if (!read.is(rt::ErrorKind::InUse))
            toolkit::STOPBOX(read.error().empty() ? std::string(kNoVelmFileText) : read.error(),
                             kNoVelmFileCaption);
        enableControls(true);
        return;
    }
    const std::string& fileNumber = *read;
    setControlText("ALPHA", fileNumber.substr(0, 1));
    // "S123456789" is split into "S" and "123456789". substr(1) would throw on an empty string,
    // hence the length test.
    setControlText("NUMMER", fileNumber.size() > 1 ? fileNumber.substr(1) : std::string());
    NRETURN = 2;
    // The controls are still disabled here. ANLEGEN either ends the dialog or enables them in its
    // refusing branches, and it checks the number again as read back from the edits.
    ANLEGEN();
}

}  // namespace velm::events
