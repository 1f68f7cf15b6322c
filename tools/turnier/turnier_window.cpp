/*
 * Runs the main window of the program: it turns menu command names into method calls and guards
 * those that need an active event before handing the work to the tournament and exchange code. The
 * folders and the event number sit in one shared state, which the start fills before it calls for
 * the modes, and the data host reads that same state on every request. The fee-capture switches
 * live both in members and in the ini file, with the menu ticks following the members. Entry
 * import runs from checks through file choice and reading to the start-places window.
 */
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "exchange/entry_import_dialog.h"
#include "exchange/entry_import_event.h"
#include "exchange/entry_import_view.h"
#include "exchange/xml_parser.h"
#include "platform/gui/application.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/ini_file.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"
#include "tournament/fee_help.h"
#include "tournament/gelderfassung.h"
#include "tournament/result_commands.h"
#include "turnier/turnier_menu.h"

#include <QAction>
#include <QCloseEvent>

namespace velm::turnier {
namespace {

// Built once, on first use. Calling a command and asking whether it exists both look here, so one
// new entry serves both.
const gui::MethodTable<VELMTURNIERWINDOW>& methods()
{
    using W = VELMTURNIERWINDOW;
    static const gui::MethodTable<W> table{
        {"FILEEXIT", &W::FILEEXIT},
        {"GELDERFASSUNG", &W::GELDERFASSUNG},
        {"NENNUNGSDATEIEINLESEN", &W::NENNUNGSDATEIEINLESEN},
        {"VORERFASSUNGSCHALTEN", &W::VORERFASSUNGSCHALTEN},
        {"NACHERFASSUNGSCHALTEN", &W::NACHERFASSUNGSCHALTEN},
        {"ERGEBNISSEBERECHNEN", &W::ERGEBNISSEBERECHNEN},
        {"TEILUNGNACHLEISTUNG", &W::TEILUNGNACHLEISTUNG},
        {"ERGEBNISEXPORT", &W::ERGEBNISEXPORT},
    };
    return table;
}

// Plain joining: the program folder must already end in its separator, as "C:\Velm\" gives
// "C:\Velm\Velm.ini".
std::string iniPath(const shell::ShellState& state)
{
    return state._CAPPLPATH + "Velm.ini";
}

}  // namespace

// Converted from the shared state at each call, so a folder set after this window was constructed
// still counts.
std::filesystem::path VELMTURNIERWINDOW::StateDataHost::CDATAPATH() const
{
    return rt::toNativePath(state_.CDATAPATH);
}

// The start copies the data folder here once the settings are read; later changes to the current
// folder do not move this one.
std::filesystem::path VELMTURNIERWINDOW::StateDataHost::startDataPath() const
{
    return rt::toNativePath(state_._CDATAPATH);
}

VELMTURNIERWINDOW::VELMTURNIERWINDOW(QWidget* parent) : gui::ShellWindow(parent)
{
    setWindowTitle(gui::toQt(kTurnierCaption));
    setShellMenu(TURNIERMENU());
    // Qt ignores setChecked on an action that is not checkable, so this must precede the first
    // showModes.
    for (int id : {command::kPreCaptureMode, command::kLateEntryMode})
        if (QAction* action = shellMenu()->itemAction(id))
            action->setCheckable(true);
    // F1: the page that describes the window, not that of the window which opened it.
    setHelp([this](QWidget* window) {
        tournament::openHelpDocument(*this, window, tournament::helpDocumentFor(window));
    });
}

// Members go in reverse order of declaration: the reports first, then the data host they refer to,
// then the state that host reads.
VELMTURNIERWINDOW::~VELMTURNIERWINDOW() = default;

// The window's own commands come first; a name not in the table falls through to the base window.
bool VELMTURNIERWINDOW::callMethod(std::string_view name)
{
    return methods().call(*this, name) || gui::ShellWindow::callMethod(name);
}

bool VELMTURNIERWINDOW::hasMethod(std::string_view name) const
{
    return methods().has(name) || gui::ShellWindow::hasMethod(name);
}

void VELMTURNIERWINDOW::loadModes()
{
    // A missing entry reads as 0, hence off; a value other than 0 counts as on.
    toolkit::FABINIFILEDUNAP ini(iniPath(state_));
    preCapture_ = ini.GETINT(kModeSection, kPreCaptureEntry, 0) != 0;
    lateEntry_ = ini.GETINT(kModeSection, kLateEntryEntry, 0) != 0;
    showModes();
    // The event's name shows the letters the events table holds.
    const std::string event = rt::AllTrim(state_._CVANUMMER);
    const std::string name = rt::AllTrim(state_._CVANAME);
    // Event "2024001" named "Cup" gives "VelmTurnier [2024001] - Cup"; with a blank event number
    // the plain caption stays.
    setWindowTitle(event.empty() ? gui::toQt(kTurnierCaption)
                                 : gui::toQt(std::string(kTurnierCaption) + " [" + event + "] - " + name,
                                             rt::HeldTexts{{name, state_.eventPage}}));
}

void VELMTURNIERWINDOW::showModes()
{
    if (QAction* action = shellMenu()->itemAction(command::kPreCaptureMode))
        action->setChecked(preCapture_);
    if (QAction* action = shellMenu()->itemAction(command::kLateEntryMode))
        action->setChecked(lateEntry_);
}

// The mode is one of the two members, changed in place, and must be paired with its own entry
// name: off becomes on and writes 1, the next call writes 0.
void VELMTURNIERWINDOW::toggleMode(bool& mode, std::string_view entry)
{
    mode = !mode;
    toolkit::FABINIFILEDUNAP ini(iniPath(state_));
    ini.SETINT(kModeSection, entry, mode ? 1 : 0);
    // A checkable action flips its own tick when clicked; setting both ticks from the members
    // keeps the menu right when the command came another way.
    showModes();
}

void VELMTURNIERWINDOW::VORERFASSUNGSCHALTEN()
{
    toggleMode(preCapture_, kPreCaptureEntry);
}

void VELMTURNIERWINDOW::NACHERFASSUNGSCHALTEN()
{
    toggleMode(lateEntry_, kLateEntryEntry);
}

void VELMTURNIERWINDOW::FILEEXIT()
{
    close();
}

// The program ends with its main window ("Datei" -> "Beenden", the close button): the
// application does not quit on its last window by itself.
void VELMTURNIERWINDOW::closeEvent(QCloseEvent* event)
{
    // The base decides first. If it ignores the event the window stays, and so must the event
    // loop.
    gui::ShellWindow::closeEvent(event);
    if (event->isAccepted())
        gui::Application::endRunningLoop();
}

// True means stop: callers return at once, as the message has already been shown.
bool VELMTURNIERWINDOW::refuseWithoutEvent() const
{
    if (data::isValidEventNumber(rt::AllTrim(state_._CVANUMMER)))
        return false;
    toolkit::STOPBOX(kNoActiveEventText);
    return true;
}

void VELMTURNIERWINDOW::GELDERFASSUNG()
{
    if (refuseWithoutEvent())
        return;
    // The guarded pointer turns null when the window is destroyed, so a stale one is never brought
    // forward.
    if (feeCapture_) {
        bringToFront(feeCapture_);
        return;
    }
    feeCapture_ = new tournament::GELDERFASSUNG(*this);
    addChild(feeCapture_);
}

void VELMTURNIERWINDOW::REMOVECHILD()
{
    // The modes held for this window end with it; "Velm.ini" keeps the switches for the
    // next start of the program.
    feeCapture_ = nullptr;
    // The next toggle after this starts from off and so writes 1, whatever the file holds.
    preCapture_ = false;
    lateEntry_ = false;
    showModes();
}

namespace {

// What the entry-file reader needs of this window: the folders and the active event, the
// status line and the boxes. The event-file import's tables are Velm's; nothing here
// reads an event file.
class EntryFileHost : public exchange::ExchangeHost {
public:
    EntryFileHost(VELMTURNIERWINDOW& window, const data::DataHost& data) : window_(window), data_(data) {}

    const data::DataHost& dataHost() const override { return data_; }
    void MSGSETINFO(std::string_view text, double seconds) override { window_.setStatusMessage(text, seconds); }
    data::DBINTERFACE OPENDBINTERFACE() override { return {}; }
    void INFOBOX(std::string_view text, std::string_view caption) override
    {
        toolkit::INFOBOX(text, caption);
    }
    void processPendingEvents() override { gui::processPendingEvents(); }

private:
    VELMTURNIERWINDOW& window_;
    const data::DataHost& data_;
};

}  // namespace

void VELMTURNIERWINDOW::NENNUNGSDATEIEINLESEN()
{
    if (refuseWithoutEvent())
        return;
    // Refused before the file is chosen while a table the import writes is missing or takes no
    // writes.
    if (const auto missing = exchange::missingEntryTable(dataHost_)) {
        toolkit::STOPBOX(*missing);
        return;
    }
    if (const auto refused = exchange::unwritableEntryTable(dataHost_); refused) {
        toolkit::refuseTableWrite(*refused);
        return;
    }
    gui::FileDialogRequest request;
    request.owner = this;
    request.caption = "Nennungsdatei einlesen";
    request.fileName = "*.xml";
    request.filters = {{"XML-Dateien", "*.xml"}};
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    // Cancelling the chooser ends the command silently.
    if (!answer.accepted || answer.path.empty())
        return;
    readEntryFile(rt::toNativePath(answer.path));
}

void VELMTURNIERWINDOW::readEntryFile(const std::filesystem::path& file)
{
    // The host and the dialogs are declared before the reader that uses them, so they outlive it.
    EntryFileHost host(*this, dataHost_);
    exchange::EntryImportDialogs dialogs(
        this, [this](std::string_view text, double seconds) { setStatusMessage(text, seconds); });
    exchange::XMLPARSER reader(file, host, {});
    reader.setEntryImportUi(&dialogs);
    const rt::Status read = reader.READDATA(1);
    // Closed on success and failure alike, before a message box can hold the method up; the status
    // was kept beforehand.
    reader.CLOSE();
    if (!read) {
        // A failure without a text of its own gets the general one.
        toolkit::STOPBOX(read.error().empty() ? exchange::kEntryFileFailedText
                                              : std::string_view(read.error()));
        return;
    }
    toolkit::INFOBOX(exchange::outcomeText(reader.entryOutcome), std::string_view("Nennungsdatei"),
                     reader.entryOutcome.held);
    showStartPlaces();
}

void VELMTURNIERWINDOW::showStartPlaces()
{
    for (gui::DataWindow* child : children())
        if (auto* view = qobject_cast<exchange::STARTPLAETZE*>(child)) {
            // An open view still shows the rows from before an import, so it is read again before
            // coming to the front.
            view->reread();
            bringToFront(view);
            return;
        }
    addChild(new exchange::STARTPLAETZE(dataHost_));
}

void VELMTURNIERWINDOW::ERGEBNISSEBERECHNEN()
{
    if (refuseWithoutEvent())
        return;
    // The qualifier is needed: unqualified, the name would find this method itself.
    tournament::ERGEBNISSEBERECHNEN(this, dataHost_);
}

void VELMTURNIERWINDOW::TEILUNGNACHLEISTUNG()
{
    if (refuseWithoutEvent())
        return;
    // The callback lends this window's report output: the one template it is given is always
    // previewed, with the owner the caller names.
    tournament::TEILUNGNACHLEISTUNG(this, dataHost_,
                                    {state_.CREPORTPATH, [this](QWidget* owner, const std::string& report) {
                                         return reports_.print(owner, {report}, true);
                                     }});
}

void VELMTURNIERWINDOW::ERGEBNISEXPORT()
{
    if (refuseWithoutEvent())
        return;
    // Opened anew for each export, so complements edited since the start take effect.
    toolkit::FABINIFILEDUNAP ini(iniPath(state_));
    tournament::ExportSettings settings;
    settings.version = rt::AllTrim(rt::Str(state_.NVERSION, 0, 2));
    settings.statusComplements = exchange::statusComplementsFrom(ini.GETSECTION(kStatusComplementSection));
    tournament::ERGEBNISEXPORT(this, dataHost_, settings);
}

}  // namespace velm::turnier
