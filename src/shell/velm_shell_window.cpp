#include "shell/velm_shell_window.h"
#include "data/apr.h"
#include "data/event_presence.h"

#include "data/table_messages.h"
#include "data/text_helpers.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_restore.h"
#include "events/load_vastamm.h"
#include "exams/model/stored_decisions.h"
#include "exchange/velm_xml.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/application.h"
#include "platform/gui/data_window.h"
#include "platform/gui/dialog_registry.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/images.h"
#include "platform/gui/message_box.h"
#include "platform/gui/method_target.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/report/report_printer.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/background.h"
#include "shell/check_tables.h"
#include "shell/menus.h"
#include "shell/station_event.h"
#include "shell/table_window.h"
#include "shell/window_placement.h"
#include "toolkit/document_open.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>

namespace velm::shell {

using toolkit::INFOBOX;

VELMSHELLWINDOW* OMAINWINDOW = nullptr;
VELMSHELLWINDOW* OSHELLREF = nullptr;
VELMSHELLWINDOW* OAPPSHELLREF = nullptr;
VELMSHELLWINDOW* OXMLPARSERHOST = nullptr;
MSGWND* OMSGWND = nullptr;

namespace {

// The consumed command codes: nothing in the program sends them.
constexpr std::uintptr_t kConsumedCommands[] = {1124, 1125, 1126, 1127, 1129, 1130,
                                                1131, 1132, 1175, 1176, 1177, 3023};

class MainWindowDataHost : public data::DataHost {
public:
    explicit MainWindowDataHost(const ShellState& state) : state_(state) {}
    std::filesystem::path CDATAPATH() const override { return rt::toNativePath(state_.CDATAPATH); }
    std::filesystem::path startDataPath() const override { return rt::toNativePath(state_._CDATAPATH); }
    std::string CVANUMMER() const override { return state_._CVANUMMER; }
    std::optional<rt::Error> writeRefusal(const std::filesystem::path& table) const override
    {
        if (auto held = state_.heldTables.refusal(table))
            return held;
        if (data::sameTableFile(table, CDATAPATH() / (state_._CVANUMMER + data::APR::LAYOUT().fileName)))
            return activeEventRefusal();
        return std::nullopt;
    }
    std::optional<rt::Error> activeEventRefusal() const override
    {
        return data::eventGoneRefusal(*this, state_._CVANUMMER);
    }
    // The tables of the data folder are Velm's to check: one the check of this session did not
    // look at (the results table of another event, every table when the check stopped before
    // it looked) is read until a check has. A table elsewhere is no table of the check's.
    data::SessionCheck sessionCheck(const std::filesystem::path& table) const override
    {
        const auto inFolder = [&table](const std::filesystem::path& folder) {
            return !folder.empty() && data::sameTableFile(table, folder / table.filename());
        };
        if (!inFolder(CDATAPATH()) && !inFolder(startDataPath()))
            return data::SessionCheck::NoneRuns;
        return state_.heldTables.lookedAt(table) ? data::SessionCheck::LookedAt : data::SessionCheck::NotYet;
    }
    bool firstNotice(const std::string& notice) const override { return state_.saidNotices.insert(notice).second; }

private:
    const ShellState& state_;
};

const gui::MethodTable<VELMSHELLWINDOW>& shellWindowMethods()
{
    using W = VELMSHELLWINDOW;
    static const gui::MethodTable<W> table{
        {"FILEEXIT", &W::FILEEXIT},
        {"FILEOPEN", &W::FILEOPEN},
        {"FILEPRINTERSETUP", &W::FILEPRINTERSETUP},
        {"WINDOWCASCADE", &W::WINDOWCASCADE},
        {"WINDOWICON", &W::WINDOWICON},
        {"WINDOWTILE", &W::WINDOWTILE},
        {"DEBUGWINDOW", &W::DEBUGWINDOW},
        {"HELPINDEX", &W::HELPINDEX},
        // The table window's help items open the one help there is, the handbook.
        {"HELPCONTEXT", &W::HELPINDEX},
        {"HELPUSINGHELP", &W::HELPINDEX},
        {"MAILDLG", &W::MAILDLG},
        {"DOZIP", &W::DOZIP},
        {"INITLOGO", &W::INITLOGO},
        {"SHOWLOGO", &W::SHOWLOGO},
        {"HIDELOGO", &W::HIDELOGO},
        {"VASTAMM", &W::VASTAMM},
        {"PROPEN", &W::PROPEN},
        {"OPENPRUEFUNG", &W::OPENPRUEFUNG},
        {"DOLVDTA", &W::DOLVDTA},
        {"DOREORG", &W::DOREORG},
        {"CHANGEDATAPATH", &W::CHANGEDATAPATH},
        {"CHECKTABLES", &W::checkTablesCommand},
    };
    return table;
}

void registerShellDialogClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    gui::registerDialogClass("HELPABOUT", [](QWidget* owner) -> QDialog* {
        static const ShellState none;
        const VELMSHELLWINDOW* main = owner ? dynamic_cast<VELMSHELLWINDOW*>(owner->window()) : nullptr;
        if (!main)
            main = OMAINWINDOW;
        return new HELPABOUT(owner, main ? static_cast<const ShellState&>(*main) : none);
    });
}

// The way on from a report file that the file already there, or its folder, refuses (a
// write-protected file, a folder Velm may not write): another folder, or the protection
// removed. Empty when both take writes: then a table stopped the report, and its message
// says what to do.
std::string reportFileWayOn(const rt::FileSpec& file, const rt::Error& failure)
{
    if (rt::isOutOfSpace(failure))
        return "\nSchaffen Sie auf dem Datentr\xE4ger Platz (etwa indem Sie nicht mehr ben\xF6tigte Dateien l\xF6schen) "
               "und w\xE4hlen Sie \"R\xFC" "ckmeldung\" erneut, oder w\xE4hlen Sie dort einen Ordner auf einem anderen "
               "Datentr\xE4ger.";
    const std::filesystem::path path = rt::toNativePath(file.fullPath());
    bool refused = false;
    if (rt::findExisting(path)) {
        refused = rt::refusesWrites(path);
    } else {
        refused = !rt::probeWritable(path.parent_path());
    }
    if (!refused)
        return {};
    return "\nW\xE4hlen Sie \"R\xFC" "ckmeldung\" erneut und dort einen anderen Ordner, oder lassen Sie sich von Ihrem "
           "Systembetreuer Schreibrechte f\xFCr die Datei und ihren Ordner geben.";
}

QPixmap loadBitmapFile(const std::string& file)
{
    if (const auto found = rt::FileSpec(file).find())
        return QPixmap(QString::fromStdString(found->string()));
    return {};
}

}  // namespace

ShellServices& shellServices()
{
    static ShellServices services;
    return services;
}

std::string versionBackgroundText(double version)
{
    std::string number = rt::AllTrim(rt::Str(version, 10, 3));
    std::replace(number.begin(), number.end(), ',', '.');
    return "VELM 2023 - V. " + number;
}

std::string activeEventCaption(const ShellState& state)
{
    // Without an active event (its tables could not be read) the caption names the program
    // alone, not an empty event.
    if (rt::AllTrim(state._CVANUMMER).empty())
        return std::string(kPlainCaption);
    return std::string(kPlainCaption) + " [" + rt::AllTrim(state._CVANUMMER) + "] - " +
           rt::AllTrim(state._CVANAME) + " - Plz/Ort: " + rt::AllTrim(state._CVAPLZ) + " " +
           rt::AllTrim(state._CVAORT);
}

VELMSHELLWINDOW::VELMSHELLWINDOW(QWidget* parent)
    : gui::ShellWindow(parent), host_(std::make_unique<MainWindowDataHost>(*this))
{
    registerShellDialogClasses();
    LHIDELOGO = true;
    rt::settings().deletedHidden = true;
    setShellMenu(EMPTYSHELLMENU());
    setWindowIcon(gui::findIcon("VELM_ICO"));
    setCaption(kPlainCaption);
    CFILENAME = std::string(kDefaultBackgroundBitmap);
    SHELLWITHMSGRADIENT(versionBackgroundText(kProgramVersion));
    OMAINWINDOW = this;
    LDEBUG = false;
    DEBUGWINDOW();
    resize(1024, 740);
    // F1 opens the handbook from every window of Velm, over the window it was pressed in.
    setHelp([this](QWidget* window) { openHandbook(window); });
    // A table window over the background hides the logo; the last one closed brings it back.
    connect(this, &gui::ShellWindow::childrenChanged, this, &VELMSHELLWINDOW::updateLogo);
}

VELMSHELLWINDOW::~VELMSHELLWINDOW()
{
    for (VELMSHELLWINDOW** reference : {&OMAINWINDOW, &OSHELLREF, &OAPPSHELLREF, &OXMLPARSERHOST})
        if (*reference == this)
            *reference = nullptr;
    delete OLOGO.data();
}

const data::DataHost& VELMSHELLWINDOW::dataHost() const
{
    return *host_;
}

std::string VELMSHELLWINDOW::caption() const
{
    return caption_;
}

void VELMSHELLWINDOW::setCaption(std::string_view text)
{
    caption_ = std::string(text);
    setWindowTitle(gui::toQt(caption_, data::heldTexts(keptEventSummary(*this))));
}

std::filesystem::path VELMSHELLWINDOW::programFolder() const
{
    return rt::toNativePath(_CAPPLPATH);
}

std::filesystem::path VELMSHELLWINDOW::backupFolder() const
{
    return rt::toNativePath(_CBACKUPPATH);
}

data::EventSummary VELMSHELLWINDOW::activeEvent()
{
    return stationEvent(*this);
}

std::optional<std::string> VELMSHELLWINDOW::checkCannotRun()
{
    return scratchFolderRefusal();
}

void VELMSHELLWINDOW::eventActivatedHere(std::string_view number)
{
    _RILK.clear();
    _RILKPRNUM.clear();
    _RISTD.clear();
    _RISTDPRNUM.clear();
    lkJudgeFrom.reset();
    standardJudgeFrom.reset();
    eventChosenHere = rt::AllTrim(number);
}

void VELMSHELLWINDOW::tellEventLeft(std::string_view command)
{
    shell::tellEventLeft(*this, command);
}

void VELMSHELLWINDOW::setCommandsHeld(bool held)
{
    // The menu and tool-bar commands wait while a backup or restore runs.
    if (QMenuBar* bar = menuBar())
        bar->setEnabled(!held);
    if (QToolBar* tools = mainToolBar())
        tools->setEnabled(!held);
}

void VELMSHELLWINDOW::SETVA(std::uint32_t record)
{
    (void)events::SETVA(*this, record);
}

std::uint32_t VELMSHELLWINDOW::LOADVASTAMM(std::uint32_t record, bool isNew, QWidget* owner,
                                           std::string_view newNumber)
{
    return events::LOADVASTAMM(*this, record, isNew, owner, newNumber);
}

bool VELMSHELLWINDOW::DOEXPORT(std::string_view eventNumber, const std::string& target)
{
    return events::DOEXPORT(*this, eventNumber, target);
}

void VELMSHELLWINDOW::_VACOPYBACKUPFILES(std::string_view eventNumber)
{
    (void)events::_VACOPYBACKUPFILES(*this, eventNumber);
}

std::uint32_t VELMSHELLWINDOW::DOIMPORT(const std::string& archive)
{
    return events::DOIMPORT(*this, archive);
}

std::uint32_t VELMSHELLWINDOW::IMPORTREADIN()
{
    return events::IMPORTREADIN(*this);
}

std::uint32_t VELMSHELLWINDOW::GETPRRECNO(std::string_view eventNumber, std::string_view examNumber)
{
    return events::GETPRRECNO(dataHost(), eventNumber, examNumber);
}

QToolBar* VELMSHELLWINDOW::mainToolBar()
{
    return shellMenu() ? shellMenu()->toolBar(this) : nullptr;
}

// ---- Closing ------------------------------------------------------------------------

void VELMSHELLWINDOW::FILEEXIT()
{
    close();
}

void VELMSHELLWINDOW::closeEvent(QCloseEvent* event)
{
    // The child windows close first, as each closes for its user: one holding entries not
    // yet saved asks, and an answer that keeps it open keeps the program running.
    for (gui::DataWindow* child : children()) {
        if (!child->closeWindow()) {
            event->ignore();
            return;
        }
    }
    _ARICHTERVA.reset();
    HBACKBITMAP = QPixmap();
    if (OLOGO) {
        OLOGO->endDialog(0);
        data::WARTESEKUNDEN(0.1);
    }
    delete OLOGO.data();
    OLOGO = nullptr;
    event->accept();
    gui::ShellWindow::closeEvent(event);
    gui::Application::endRunningLoop();
}

// ---- Simple commands ----------------------------------------------------------------

void VELMSHELLWINDOW::FILEOPEN()
{
    HIDELOGO();
    gui::FileDialogRequest request;
    request.owner = this;
    request.filters = {{"dBase", "*.dbf"}};
    request.offerReadOnly = true;
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    if (answer.accepted && !answer.path.empty())
        DOOPENFILE(answer.path, answer.readOnly);
    SHOWLOGO();
}

void VELMSHELLWINDOW::DOOPENFILE(const std::string& fileName, bool readOnly)
{
    if (fileName.size() > 3 && rt::Upper(fileName.substr(fileName.size() - 4)) == ".DBF") {
        if (shellServices().tableWindow)
            shellServices().tableWindow(*this, fileName, readOnly);
        return;
    }
    gui::MessageBoxRequest request;
    request.owner = this;
    request.caption = std::string(kFileOpenErrorCaption);
    request.text = fileName + std::string(kNotADbfText);
    request.buttons = gui::MsgButtons::Ok;
    gui::showMessageBox(request);
}

QPrinter& VELMSHELLWINDOW::PRINTER()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void VELMSHELLWINDOW::FILEPRINTERSETUP()
{
    QPrinter& printer = PRINTER();
    const report::PageChoice shown = report::pageChoiceOf(printer);
    if (!gui::printerSetupDialog(this, printer))
        return;
    // The paper and orientation taken are what the prints of this run use, on any printer
    // or into a file, and what the dialog shows next (it keeps them on the printer). Confirmed
    // unchanged before any was chosen, the templates keep their own.
    if (const report::PageChoice chosen = report::pageChoiceOf(printer);
        chosen != shown || reports_.page != report::PageChoice{})
        reports_.page = chosen;
    // The printer chosen is the one the prints of this run use and their dialogs offer, in
    // place of a PDF file printed into before.
    if (const std::string chosen = gui::fromQt(printer.printerName());
        printer.outputFormat() == QPrinter::NativeFormat && !chosen.empty()) {
        reports_.printerName = chosen;
        reports_.printFile.clear();
    }
}

void VELMSHELLWINDOW::WINDOWCASCADE()
{
    mdiArea()->cascadeSubWindows();
}

void VELMSHELLWINDOW::WINDOWICON()
{
    gui::ShellWindow::callMethod("WINDOWARRANGE");
}

void VELMSHELLWINDOW::WINDOWTILE()
{
    mdiArea()->tileSubWindows();
}

void VELMSHELLWINDOW::DEBUGWINDOW()
{
    if (!LDEBUG)
        return;
    OO = new toolkit::DBDEBUG(this, dbs::areaAlias);
    OO->showModeless();
}

void VELMSHELLWINDOW::HELPINDEX()
{
    openHandbook(this);
}

void VELMSHELLWINDOW::MAILDLG()
{
    toolkit::INFOBOX(kNoMailText);
}

void VELMSHELLWINDOW::openHandbook(QWidget* owner)
{
    const data::DocumentOpenHooks hooks = toolkit::documentOpenHooks(shellServices().documentOpen, owner);
    // Found without regard to case, as on Windows ("Hilfe\\velmhb.pdf" serves as well).
    data::OPENDOCUMENT(rt::FileSpec(_CAPPLPATH + "hilfe\\" + "VelmHB.pdf").nativePath(), hooks);
}

// ---- Background ---------------------------------------------------------------------

void VELMSHELLWINDOW::SHELLWITHMSGRADIENT(std::optional<std::string_view> text)
{
    const std::string shown(text.value_or("VELM XTV 2014 Edition"));
    SUBCLASSWINDOW(mdiArea(), MdiClientProc::MDICLIENTWINPROC6);
    sendSetText(mdiArea(), shown);
    mdiArea()->viewport()->update();
}

void VELMSHELLWINDOW::SHELLWITHTEXTUREDBITMAP(std::optional<std::string_view> text)
{
    const std::string shown(text.value_or("Textured Bitmaps"));
    SUBCLASSWINDOW(mdiArea(), MdiClientProc::MDICLIENTWINPROC2);
    HBACKBITMAP = loadBitmapFile(CFILENAME.empty() ? std::string("d:\\mdiclient\\bmps\\123.bmp") : CFILENAME);
    sendSetText(mdiArea(), shown);
    sendSetBitmap(mdiArea(), HBACKBITMAP);
    mdiArea()->viewport()->update();
}

void VELMSHELLWINDOW::SHELLWITHCENTREDBITMAP(std::optional<std::string_view> text)
{
    const std::string shown(text.value_or("Bitmap centred"));
    SUBCLASSWINDOW(mdiArea(), MdiClientProc::MDICLIENTWINPROC4);
    HBACKBITMAP = loadBitmapFile(CFILENAME);
    sendSetText(mdiArea(), shown);
    sendSetBitmap(mdiArea(), HBACKBITMAP);
    if (OCOLOUR)
        sendOwnerBrush(mdiArea(), QBrush(*OCOLOUR));
    mdiArea()->viewport()->update();
}

// ---- Logo ---------------------------------------------------------------------------

void VELMSHELLWINDOW::placeLogo()
{
    DUNAPMOVEWINDOW(this, OLOGO, 1, 0.5);
}

void VELMSHELLWINDOW::updateLogo()
{
    if (!OLOGO)
        return;
    if (LHIDELOGO || !children().empty()) {
        OLOGO->hide();
        return;
    }
    OLOGO->showModeless();
    placeLogo();
}

bool VELMSHELLWINDOW::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && OLOGO && watched == OLOGO->parentWidget() && !OLOGO->isHidden())
        placeLogo();
    return gui::ShellWindow::eventFilter(watched, event);
}

void VELMSHELLWINDOW::INITLOGO()
{
    delete OLOGO.data();
    // The logo lies in the client area, under the child windows and every dialog.
    OLOGO = new LOGODLG(mdiArea()->viewport());
    OLOGO->showModeless();
    placeLogo();
}

void VELMSHELLWINDOW::SHOWLOGO()
{
    if (!LHIDELOGO)
        return;
    LHIDELOGO = false;
    updateLogo();
}

void VELMSHELLWINDOW::HIDELOGO()
{
    if (LHIDELOGO)
        return;
    if (OLOGO)
        OLOGO->hide();
    LHIDELOGO = true;
}

// ---- Commands of other parts of the program -------------------------------------------

void VELMSHELLWINDOW::VASTAMM()
{
    if (shellServices().eventList)
        shellServices().eventList(*this);
}

void VELMSHELLWINDOW::PROPEN()
{
    if (toolkit::refuseGoneActiveEvent(dataHost()))
        return;
    if (shellServices().examList)
        shellServices().examList(*this);
}

void VELMSHELLWINDOW::DOREORG()
{
    if (shellServices().reorganisation)
        shellServices().reorganisation(*this);
}

void VELMSHELLWINDOW::CHANGEDATAPATH()
{
    if (shellServices().dataPathChange)
        shellServices().dataPathChange(*this);
}

events::TablesCheck VELMSHELLWINDOW::CHECKTABLES()
{
    if (shellServices().startupCheck)
        return shellServices().startupCheck(*this);
    return {};
}

void VELMSHELLWINDOW::checkTablesCommand()
{
    // Called by name, the check is the command: its own boxes say what it found, and a check
    // that stops says in its box that it looked at nothing and why.
    (void)CHECKTABLES();
}

void VELMSHELLWINDOW::DOLVDTA()
{
    // Without the report writer there is nothing to write and nothing to report.
    if (!shellServices().reportFileWriter)
        return;
    if (toolkit::refuseGoneActiveEvent(dataHost()))
        return;
    // A damaged table the report reads is named before the folder is asked for.
    if (auto sound = exchange::reportTablesServe(dataHost()); !sound) {
        toolkit::STOPBOX(sound.failure());
        return;
    }
    // So is a stored date the report cannot carry (a text the federation would misread).
    if (auto dates = exchange::reportDatesServe(dataHost()); !dates) {
        toolkit::STOPBOX(dates.failure());
        return;
    }
    // A judge of an exam whom the judges table lacks has no name or address to send: named,
    // and the user asked before the folder, "Nein" writing nothing.
    if (const auto missing = exchange::missingReportJudges(dataHost()); !missing.empty() &&
        !toolkit::FRAGEBOX(exchange::missingJudgesQuestion(missing), std::string_view("Frage"),
                           exchange::missingJudgesHeld(missing)))
        return;
    // The report sends a grade only under its position's code: an exam holding grades at
    // positions without one is named with them, and the user asked before the folder, "Nein"
    // writing nothing.
    if (const auto unsent = exchange::unsentReportGrades(dataHost()); !unsent.empty() &&
        !toolkit::FRAGEBOX(exchange::unsentGradesQuestion(unsent), std::string_view("Frage"),
                           exchange::unsentGradesHeld(unsent)))
        return;
    // The report sends the stored decisions and averages: a participant whose stored grades
    // give other ones is named and the user asked before the folder, "Nein" writing nothing.
    if (const auto differing = exams::differingRows(dataHost(), {}); !differing.empty() &&
        !toolkit::FRAGEBOX(exams::reportDifferencesQuestion(differing), std::string_view("Frage"), exams::heldNames(differing)))
        return;
    const std::string folder = DIRDIALOG(this, "Ausgabepfad");
    // A cancelled folder choice writes nothing (the file would land in whatever folder the
    // process happens to run in).
    if (folder.empty())
        return;
    rt::FileSpec file;
    file.setPath(folder);
    file.setFileName("AEX" + _CVANUMMER + ".XML");
    if (const rt::Status written = shellServices().reportFileWriter(*this, file); !written) {
        toolkit::STOPBOX("Die Datei " + file.fullPath() + " konnte nicht geschrieben werden.\n" +
                         written.error() + reportFileWayOn(file, written.failure()));
        return;
    }
    INFOBOX("Ausgabe in das Verzeichnis " + file.fullPath() + " erfolgt");
}

events::EventFileReader* VELMSHELLWINDOW::eventFileReader()
{
    return shellServices().eventFileReader;
}

std::string DIRDIALOG(QWidget* owner, std::string_view caption, std::string_view startFolder)
{
    gui::FolderDialogRequest request;
    request.owner = owner;
    request.caption = caption.empty() ? std::string("Verzeichnisauswahl") : std::string(caption);
    request.folder = std::string(startFolder);
    return gui::folderDialog(request);
}

data::DBINTERFACE VELMSHELLWINDOW::OPENDBINTERFACE()
{
    return data::OPENDBINTERFACE(dataHost(), rt::scratchFolder());
}

data::DBINTERFACE VELMSHELLWINDOW::OPENDBINTERFACEIMPORT()
{
    return data::OPENDBINTERFACEIMPORT(rt::scratchFolder());
}

// ---- Result windows -----------------------------------------------------------------

void VELMSHELLWINDOW::dropGoneChildren()
{
    if (!children_)
        return;
    std::erase_if(*children_, [](const Child& child) { return child.alive.isNull(); });
}

std::optional<std::vector<ExamWindow*>> VELMSHELLWINDOW::ACHILDREN() const
{
    if (!children_)
        return std::nullopt;
    std::vector<ExamWindow*> list;
    for (const Child& child : *children_)
        if (!child.alive.isNull())
            list.push_back(child.window);
    return list;
}

bool VELMSHELLWINDOW::ISPRUEFUNGOPEN(const std::string& examNumber)
{
    dropGoneChildren();
    if (!children_)
        return false;
    for (const Child& child : *children_) {
        if (child.window->CPRNUMMER() == examNumber) {
            child.window->SHOW(1);
            child.window->TOTOP();
            return true;
        }
    }
    return false;
}

void VELMSHELLWINDOW::OPENPRUEFUNG()
{
    if (ISPRUEFUNGOPEN(CPRNUM))
        return;
    if (!shellServices().resultWindow)
        return;
    if (!children_ || children_->empty()) {
        children_.emplace();
        if (QToolBar* bar = mainToolBar())
            bar->hide();
        HIDELOGO();
    }
    ExamWindow* window = shellServices().resultWindow(*this);
    if (!window)
        return;
    window->setCPRNUMMER(CPRNUM);
    window->SHOW(1);
    window->SETUP();
    ADDCHILD(window);
}

void VELMSHELLWINDOW::ADDCHILD(ExamWindow* window)
{
    if (!window)
        return;
    if (!children_)
        children_.emplace();
    const auto found = std::find_if(children_->begin(), children_->end(),
                                    [window](const Child& child) { return child.window == window; });
    if (found != children_->end())
        window->SHOW(1);
    else
        children_->push_back({window, window->widget()});
}

void VELMSHELLWINDOW::REMOVECHILD(ExamWindow* window)
{
    if (children_)
        std::erase_if(*children_, [window](const Child& child) { return child.window == window; });
    dropGoneChildren();
    if (!children_ || children_->empty()) {
        children_.reset();
        if (QToolBar* bar = mainToolBar())
            bar->show();
        SHOWLOGO();
        setCaption(kPlainCaption);
        CFILENAME = std::string(kDefaultBackgroundBitmap);
        SHELLWITHMSGRADIENT(versionBackgroundText(kProgramVersion));
    }
    // The original forced a garbage collection here; objects are released by ownership.
}

// ---- Messages -----------------------------------------------------------------------

bool VELMSHELLWINDOW::DISPATCH(const WindowMessage& message)
{
    if (message.message == WM_COMMAND) {
        if (message.wParam == kOpenExamCommand) {
            OPENPRUEFUNG();
            return true;
        }
        if (message.wParam == kReportRerunCommand) {
            rerunReport();
            return true;
        }
        if (std::find(std::begin(kConsumedCommands), std::end(kConsumedCommands), message.wParam) !=
            std::end(kConsumedCommands))
            return true;
    } else if (message.message == WM_TIMER) {
        if (OO)
            OO->GETDBHANDLES();
        return true;
    }
    if (message.message == WM_COMMAND)
        dispatchCommand(static_cast<int>(message.wParam));
    return false;
}

void VELMSHELLWINDOW::POSTMESSAGE(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    QPointer<VELMSHELLWINDOW> self = this;
    gui::postCommand(this, [self, message, wParam, lParam] {
        if (self)
            self->DISPATCH({message, wParam, lParam});
    });
}

bool VELMSHELLWINDOW::callMethod(std::string_view name)
{
    return shellWindowMethods().call(*this, name) || gui::ShellWindow::callMethod(name);
}

bool VELMSHELLWINDOW::hasMethod(std::string_view name) const
{
    return shellWindowMethods().has(name) || gui::ShellWindow::hasMethod(name);
}

void REGISTERXMLPARSER(VELMSHELLWINDOW* host)
{
    OXMLPARSERHOST = host;
}

void UNREGISTERXMLPARSER()
{
    OXMLPARSERHOST = nullptr;
}

}  // namespace velm::shell
