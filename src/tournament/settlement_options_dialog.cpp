/*
 * Runs the modal options dialog of a settlement run and turns its entries into thresholds, fee
 * switches and a selection of participants. The constructor wires the controls and calls POSTINIT,
 * which loads the two fee amounts that OK later tests. Buttons reach their methods by name through
 * one method table. OK checks the entries, asks before fees are booked, then evaluates the
 * payments table with balances from the host while a modeless progress box is shown. The results
 * stay in the dialog's public members, which the caller reads once the dialog has ended with 1.
 */
#include "tournament/settlement_options_dialog.h"

#include "data/tournament/tournament_server.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/method_target.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/number_fields.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/free_texts.h"
#include "tournament/fees/settlements.h"
#include "tournament/free_text_dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QLineEdit>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kBold{"Microsoft Sans Serif", 8, true, false};

// clang-format off
const gui::ControlSpec kSettlementOptionsDialogControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "VON", .x = 40, .y = 26, .width = 140, .height = 12, .style = style::Hidden},
    {.id = 101, .kind = ControlKind::Edit, .name = "BIS", .x = 40, .y = 42, .width = 140, .height = 12, .style = style::Hidden},
    {.id = 102, .kind = ControlKind::Edit, .name = "BETRAG", .x = 300, .y = 26, .width = 60, .height = 12},
    {.id = 103, .kind = ControlKind::Edit, .name = "BETRAG1", .x = 300, .y = 42, .width = 60, .height = 12},
    {.id = 104, .kind = ControlKind::CheckBox, .name = "AUSWAHL", .caption = "&Teilnehmerkreis einschr\xE4nken", .x = 12, .y = 10, .width = 160, .height = 10, .font = kBold},
    {.id = 105, .kind = ControlKind::FixedText, .name = "VONTXT", .caption = "von", .x = 12, .y = 28, .width = 25, .height = 10, .style = style::Hidden},
    {.id = 106, .kind = ControlKind::FixedText, .name = "BISTXT", .caption = "bis", .x = 12, .y = 44, .width = 25, .height = 10, .style = style::Hidden},
    {.id = 107, .kind = ControlKind::FixedText, .name = "FIXEDTEXT2", .caption = "Ab Sollbetrag", .x = 220, .y = 28, .width = 75, .height = 10},
    {.id = 108, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "&Ausf\xFChren", .x = 300, .y = 160, .width = 55, .height = 15},
    {.id = 109, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 362, .y = 160, .width = 55, .height = 15},
    {.id = 110, .kind = ControlKind::FixedText, .name = "FIXEDTEXT3", .caption = "Ab Guthaben", .x = 220, .y = 44, .width = 75, .height = 10},
    {.id = 111, .kind = ControlKind::FixedText, .name = "AKTION", .x = 12, .y = 146, .width = 405, .height = 10, .style = style::Centred},
    {.id = 112, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .x = 6, .y = 2, .width = 200, .height = 60},
    {.id = 113, .kind = ControlKind::GroupBox, .name = "GROUPBOX2", .x = 212, .y = 2, .width = 210, .height = 60, .font = kBold},
    {.id = 114, .kind = ControlKind::GroupBox, .name = "GROUPBOX3", .caption = "Bearbeitungsgeb\xFChr - Optionen", .x = 6, .y = 66, .width = 416, .height = 44, .font = kBold},
    {.id = 115, .kind = ControlKind::CheckBox, .name = "BGEBUEHR1", .caption = "Bearbeitungsgeb\xFChr BG0&1", .x = 12, .y = 78, .width = 110, .height = 10},
    {.id = 116, .kind = ControlKind::CheckBox, .name = "BGEBUEHR2", .caption = "Bearbeitungsgeb\xFChr BG0&2", .x = 12, .y = 94, .width = 110, .height = 10},
    {.id = 117, .kind = ControlKind::FixedText, .name = "GEBUEHRTEXT", .caption = "Geb\xFChr vorher anlegen", .x = 200, .y = 76, .width = 215, .height = 30, .font = kBold, .style = style::Hidden, .textColour = gui::Rgb{255, 0, 0}, .background = gui::Rgb{255, 255, 128}},
    {.id = 118, .kind = ControlKind::FixedText, .name = "BG01", .x = 126, .y = 78, .width = 60, .height = 10, .style = style::RightAligned, .background = gui::Rgb{255, 255, 255}},
    {.id = 119, .kind = ControlKind::FixedText, .name = "BG02", .x = 126, .y = 94, .width = 60, .height = 10, .style = style::RightAligned, .background = gui::Rgb{255, 255, 255}},
    {.id = 120, .kind = ControlKind::PushButton, .name = "HILFE", .caption = "?", .x = 12, .y = 160, .width = 20, .height = 15, .image = "BMP_QUESTION"},
    {.id = 121, .kind = ControlKind::PushButton, .name = "TEXT1", .caption = "Te&xt zu BG01", .tooltip = "Erg\xE4nzender Text, wenn BG01 vorhanden (ggf. Mahntext)", .x = 12, .y = 124, .width = 70, .height = 14},
    {.id = 122, .kind = ControlKind::PushButton, .name = "TEXT2", .caption = "Text &zu BG02", .tooltip = "Erg\xE4nzender Text, wenn BG02 vorhanden (ggf. Mahntext 2)", .x = 100, .y = 124, .width = 70, .height = 14},
    {.id = 123, .kind = ControlKind::GroupBox, .name = "GROUPBOX4", .caption = "Freitext (vor den Texten BG01/02)", .x = 6, .y = 112, .width = 416, .height = 32, .font = kBold},
    {.id = 124, .kind = ControlKind::PushButton, .name = "TEXT3", .caption = "&Freitext - f\xFCr Abrechnungsreport", .tooltip = "Erg\xE4nzender Text, wenn BG01 vorhanden (ggf. Mahntext)", .x = 200, .y = 124, .width = 120, .height = 14},
    {.id = 125, .kind = ControlKind::FixedText, .name = "TXT1Y", .x = 84, .y = 126, .width = 10, .height = 10, .style = style::Hidden, .background = gui::Rgb{0, 128, 0}, .description = "Text vorhanden"},
    {.id = 126, .kind = ControlKind::FixedText, .name = "TXT2Y", .x = 172, .y = 126, .width = 10, .height = 10, .style = style::Hidden, .background = gui::Rgb{0, 128, 0}, .description = "Text vorhanden"},
    {.id = 127, .kind = ControlKind::FixedText, .name = "TXT3Y", .x = 322, .y = 126, .width = 10, .height = 10, .style = style::Hidden, .background = gui::Rgb{0, 128, 0}, .description = "Text vorhanden"},
};
// clang-format on

const gui::DialogSpec kSettlementOptionsDialogForm{.name = "TeGeld",
                            .caption =
                                "Parameter f\xFC"
                                "r Abrechnungsausgabe",
                            .x = 20,
                            .y = 20,
                            .width = 429,
                            .height = 184,
                            .font = gui::kShellDlgFont,
                            .controls = kSettlementOptionsDialogControls};

// The literals are split wherever a letter from a to f would follow an escape. Unsplit, the "\xFC"
// and the "c" of "cksichtigt" would be read as one longer hexadecimal escape and the text would
// not compile or would come out wrong.
constexpr std::string_view kHelpText =
    "Hilfe zur Bedarbeitungsgeb\xFChr\r\nDie Bearbeitungsgeb\xFChr (BG01 und BG02) wird hinzugef\xFCgt wenn "
    "der "
    "Schalter bei BG01/BG02 gesetzt ist. Eventuelle Voreinstellungen / Soll-Geldvorgaben werden dabei "
    "ber\xFC"
    "cksichtigt\r\nACHTUNG, die Geb\xFChren selbst sollten vorher in den Geb\xFChren-Stammdaten der "
    "Veranstaltung gesetzt sein.\r\nDie Geb\xFChren werden wie folgt verarbeitet. Es wird beim ersten Lauf "
    "nur "
    "die BG01 verarbeitet. \r\nEine BG02 ist ohne vorhandene BG01 nicht m\xF6glich. Der Lauf kann beliebig "
    "oft "
    "wiederholt werden.\r\nLediglich die Auswahlkriterien m\xFCssen identisch sein.\r\nBei gesetzten "
    "Schaltern BG werden nur noch nicht gesetzte Teilnehmer erg\xE4nzt.";
// Starts with its own line break because POSTINIT appends it directly to the sentence that names
// the missing fee.
constexpr std::string_view kCreateFirst = "\r\nW\xE4hlen Sie als Buchungsart 'einmalig als Lastschrift'";

// Ties control names to methods, so a new button needs an entry here under its control name.
// AUSWAHL leads to showRange, the same method that the toggled signal calls.
const gui::MethodTable<TEGELD>& settlementOptionsMethods()
{
    // Built on the first call and then shared by all dialogs of this type; it holds member
    // pointers only, no dialog state.
    static const gui::MethodTable<TEGELD> table{{"OK", &TEGELD::OK},
                                                {"ABBRUCH", &TEGELD::ABBRUCH},
                                                {"HILFE", &TEGELD::HILFE},
                                                {"TEXT1", &TEGELD::TEXT1},
                                                {"TEXT2", &TEGELD::TEXT2},
                                                {"TEXT3", &TEGELD::TEXT3},
                                                {"AUSWAHL", &TEGELD::showRange}};
    return table;
}

}  // namespace

_TEGELD::_TEGELD(QWidget* owner) : ResourceDialog(kSettlementOptionsDialogForm, owner, gui::DialogMode::Modal) {}

const gui::DialogSpec& _TEGELD::form()
{
    return kSettlementOptionsDialogForm;
}

// The base constructor gets the form first, so the control lookups in the body can find their
// widgets. POSTINIT comes last because it needs host_ and writes into those controls.
TEGELD::TEGELD(QWidget* owner, FeeCaptureHost& host) : _TEGELD(owner), host_(host)
{
    setCaption(kSettlementOptionsDialogForm.caption);
    // The toggled signal also fires when code changes the tick, which clicked would not, so the
    // range fields follow the box either way.
    if (auto* range = control<QAbstractButton>("AUSWAHL"))
        connect(range, &QAbstractButton::toggled, this, [this] { showRange(); });
    for (std::string_view amount : {"BETRAG", "BETRAG1"})
        toolkit::acceptNumbersOnly(control<QLineEdit>(amount));
    POSTINIT();
}

// The base class is asked only when this dialog's table does not take the name, so an entry here
// wins over a base method of the same name.
bool TEGELD::callMethod(std::string_view name)
{
    return settlementOptionsMethods().call(*this, name) || _TEGELD::callMethod(name);
}

// Must look in the same places as callMethod, or a name could be reported as present and then not
// be called.
bool TEGELD::hasMethod(std::string_view name) const
{
    return settlementOptionsMethods().has(name) || _TEGELD::hasMethod(name);
}

// A control that is not found counts as not ticked, so callers need no null check of their own.
bool TEGELD::ticked(std::string_view name) const
{
    const auto* box = control<QAbstractButton>(name);
    return box && box->isChecked();
}

// Takes the fee amounts from the host once and keeps them. OK tests these copies and does not ask
// the host again, so an amount entered elsewhere while the dialog is open is not noticed until
// POSTINIT runs again.
void TEGELD::POSTINIT()
{
    NBG1 = host_.GETGEBUEHR(fees::kFirstHandlingFee);
    NBG2 = host_.GETGEBUEHR(fees::kSecondHandlingFee);
    setControlText("BG01", NBG1.toFixed(10, 2));
    setControlText("BG02", NBG2.toFixed(10, 2));
    // Stays empty when both amounts are set. With BG01 at zero and BG02 at 5.00 it becomes "BG01",
    // and the warning asks for an amount in BG01 only.
    std::string missing;
    if (NBG1.isZero() && NBG2.isZero())
        missing = "BG01/BG02";
    else if (NBG1.isZero())
        missing = "BG01";
    else if (NBG2.isZero())
        missing = "BG02";
    if (QWidget* warning = control("GEBUEHRTEXT")) {
        if (!missing.empty())
            setControlText("GEBUEHRTEXT", "Bitte legen Sie erst den entsprechenden Betrag in " + missing +
                                              " an." + std::string(kCreateFirst));
        // Set in both directions, so a repeated call also takes the warning away once both amounts
        // are there.
        warning->setVisible(!missing.empty());
    }
    SHOWFREITEXTSTATUS();
}

// Edits one of the free texts 1 to 3. Only the caption lookup is clamped to that range; reading
// and storing use the number as passed, so callers must keep to it.
void TEGELD::SETFREITEXT(int number)
{
    static constexpr std::pair<std::string_view, int> kCaptions[] = {
        {"Freitext f\xFCr BG01", 1024}, {"Freitext f\xFCr BG02", 1025}, {"Unabh\xE4ngiger Freitext", 1026}};
    // Turns the number into an index from zero: 2 gives entry 1, the caption for BG02 with the
    // number 1025.
    const auto& [caption, captionNumber] = kCaptions[std::clamp(number, 1, 3) - 1];
    FREITXT editor(this);
    editor.setCaption(toolkit::GETCAPTIONTEXT(caption, captionNumber));
    // The editor shows and takes the letters of the table the text is read from.
    if (auto stored = fees::readFreeText(host_.dataHost(), number))
        editor.SETTXT(stored->text, dbs::shownPage(*stored));
    // Any other result leaves the stored text as it was. The text is saved together with the
    // editor's page, so that its letters are stored in the table they were typed in.
    if (editor.showModal() == 1) {
        const auto saved =
            fees::storeFreeText(host_.dataHost(), rt::scratchFolder() / std::string(fees::kSettingsCopyFile),
                                number, editor.text(), editor.page());
        // A lock gets a numbered box of its own, while other failures show their own text. In both
        // cases the method goes on to refresh the markers.
        if (saved.is(rt::ErrorKind::Locked))
            toolkit::STOPBOXNR(saved.error(), "", 1023);
        else if (!saved)
            toolkit::STOPBOX(saved.failure());
    }
    // Read back from the store and not derived from the editor, so the markers show what was
    // really saved, also after a cancel or a failed save.
    SHOWFREITEXTSTATUS();
}

// A text that cannot be read hides its marker just like an empty one; no box reports the failure
// here.
void TEGELD::SHOWFREITEXTSTATUS()
{
    for (int number = 1; number <= 3; ++number) {
        auto stored = fees::readFreeText(host_.dataHost(), number);
        if (QWidget* marker = control("TXT" + std::to_string(number) + "Y"))
            marker->setVisible(stored && !stored->text.empty());
    }
}

// Reads the tick itself instead of taking it as an argument, so the signal and a call by name give
// the same result.
void TEGELD::showRange()
{
    const bool shown = ticked("AUSWAHL");
    for (std::string_view name : {"VON", "BIS", "VONTXT", "BISTXT"})
        if (QWidget* widget = control(name))
            widget->setVisible(shown);
}

void TEGELD::HILFE()
{
    toolkit::INFOBOX(kHelpText);
}

// Ends with 0, which tells the caller not to use the criteria or the selection.
void TEGELD::ABBRUCH()
{
    endDialog(0);
}

// Locks what could start a second run, close the dialog or open the text editor while OK lets
// events through. HILFE stays usable. Whoever calls this with false must call it with true on each
// path that keeps the dialog open.
void TEGELD::enableButtons(bool enabled)
{
    for (std::string_view name : {"OK", "ABBRUCH", "TEXT1", "TEXT2", "TEXT3"})
        if (QWidget* button = control(name))
            button->setEnabled(enabled);
}

// Works in a fixed order: entries, fee amounts, question, lock, evaluation. A return before the
// lock leaves the dialog as the user filled it; a return after it has to release the buttons
// first. Only the last line ends the dialog with 1.
void TEGELD::OK()
{
    // The thresholds as their fields show them; a text that is no amount is named.
    if (!toolkit::readNumberField(control("BETRAG"), "Ab Sollbetrag") ||
        !toolkit::readNumberField(control("BETRAG1"), "Ab Guthaben"))
        return;
    // Read once, so that the checks, the question and the criteria work with the same two
    // switches.
    const bool first = ticked("BGEBUEHR1");
    const bool second = ticked("BGEBUEHR2");
    // Only a ticked fee needs an amount. With BG01 at zero, BG02 at 5.00 and only BGEBUEHR2
    // ticked, both checks pass.
    if (first && NBG1.isZero()) {
        toolkit::STOPBOXNR(
            "Sie wollen die Bearbeitungsgeb\xFChr 1 benutzen, haben aber keinen Betrag in den "
            "Geb\xFChrenarten eingetragen.",
            "", 1029);
        gui::focusControl(control("BGEBUEHR1"));
        return;
    }
    if (second && NBG2.isZero()) {
        toolkit::STOPBOXNR(
            "Sie wollen die Bearbeitungsgeb\xFChr 2 benutzen, haben aber keinen Betrag in den "
            "Geb\xFChrenarten eingetragen.",
            "", 1028);
        gui::focusControl(control("BGEBUEHR2"));
        return;
    }
    // Without a ticked fee the condition is already false, so the question is skipped and the run
    // starts at once.
    if ((first || second) &&
        !toolkit::QUESTBOXNR(
            "Sie haben Barbeitungsgeb\xFChren definiert und wollen diese ggf. automatisch "
            "buchen lassen. \r\nDie dabei erstellten Geb\xFChren sind beim Telnehmerkonto "
            "gebucht und k\xF6nnen nur einzelnd per Hand wieder gel\xF6scht werden.\r\nWollen "
            "Sie fortfahren ?",
            "", 1027))
        return;

    enableButtons(false);
    if (ticked("AUSWAHL")) {
        CVON = controlText("VON");
        CBIS = controlText("BIS");
    }
    // The thresholds are dereferenced without a test and rely on the field checks at the top of
    // this method having passed.
    criteria = {.NSOLL = *fees::thresholdOf(controlText("BETRAG")),
                .NGUT = *fees::thresholdOf(controlText("BETRAG1")),
                .firstFee = first,
                .secondFee = second};

    const data::tournament::TournamentTable* table = data::tournament::findTable("SCHECK");
    data::tournament::TournamentServer payments(*table, host_.dataHost());
    // Checked before the progress box appears. The buttons have to be released here, or the dialog
    // would stay open with no way to start or cancel.
    if (!payments.isOpen()) {
        toolkit::STOPBOX(payments.STATUS());
        enableButtons(true);
        return;
    }
    // Shown modeless so that control comes back and the evaluation can run beside it; its LCLOSE
    // flag is how the user's cancel reaches the loop.
    toolkit::INFODIALOG wait(this);
    wait.setCaption(
        "Rechnungs\xFC"
        "berpr\xFC"
        "fung");
    wait.showModeless();
    wait.SETDATA("Auswertung", "in Arbeit", "", "");
    wait.SHOWBUTTON();
    // Lets the box paint itself before the evaluation starts to keep this thread busy.
    gui::processPendingEvents();
    // The first callback supplies a participant's balance, the second reports progress and decides
    // whether to go on. Both use this dialog and the local box, so they must not outlive the call.
    auto evaluated = fees::evaluateSettlement(
        payments, criteria,
        [this](std::string_view participant) { return host_.GETKONTODIREKT(participant); },
        [&](int step, int steps, std::string_view name) {
            // For step 3 of 120 the line reads "3 von 120 - " followed by the name without its
            // padding.
            setControlText(
                "AKTION", std::to_string(step) + " von " + std::to_string(steps) + " - " + rt::AllTrim(name));
            wait.UPDATEDATA(std::to_string(step), "von " + std::to_string(steps));
            // A cancel takes effect at the next progress call, not in the middle of a participant.
            return !wait.LCLOSE;
        });
    // With LCLOSE set the box has already been closed by the user, so it is ended here only
    // otherwise.
    if (!wait.LCLOSE)
        wait.ENDDIALOG();
    // Released before the result is looked at, which covers the failure, the empty result and the
    // success alike.
    enableButtons(true);
    if (!evaluated) {
        // The balances cannot be read: the run stops here, not with a choice of nobody.
        toolkit::STOPBOX(evaluated.failure());
        return;
    }
    // The evaluation did not fail but brought no selection: no box appears and the dialog stays
    // open for another try.
    if (!*evaluated)
        return;
    // One dereference opens the result, the other the optional selection inside it, both tested
    // above. The selection has to be in place before the dialog ends, since the caller reads it
    // then.
    selection = std::move(**evaluated);
    endDialog(1);
}

}  // namespace velm::tournament
