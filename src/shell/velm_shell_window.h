#pragma once
// VELMSHELLWINDOW: the program's main window. An MDI frame with the main menu, tool bar,
// status bar with clock, painted background and logo, and at the same time the record of
// the running program (ShellState) that every other window and data server reads.
//
// It runs the main menu's commands, keeps the list of open result windows (tool bar and
// logo hidden while one is open; caption and background restored when the last closes),
// and answers the command message with which the exam list asks it to open an exam.
// Commands whose windows belong to other parts of the program (event list, exam list,
// result window, report file, reorganisation, data-folder change, start-up check, table
// window) reach them through ShellServices; while a service is missing its command does
// nothing.

#include "data/data_host.h"
#include "data/dbinterface.h"
#include "data/text_helpers.h"
#include "events/event_host.h"
#include "platform/gui/shell_window.h"
#include "platform/runtime/file_location.h"
#include "shell/exam_window.h"
#include "shell/logo_dialogs.h"
#include "shell/report_print.h"
#include "shell/shell_state.h"
#include "toolkit/db_debug_dialog.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QToolBar;

namespace velm::shell {

class VELMSHELLWINDOW;

struct ShellServices {
    std::function<void(VELMSHELLWINDOW&)> eventList;  // VASTAMM
    std::function<void(VELMSHELLWINDOW&)> examList;   // PROPEN: runs the modal exam list
    // OPENPRUEFUNG: creates the result window of an exam as a child of the main window.
    std::function<ExamWindow*(VELMSHELLWINDOW&)> resultWindow;
    // DOLVDTA: writes the active event's report file to the given file; says why not.
    std::function<rt::Status(VELMSHELLWINDOW&, const rt::FileSpec&)> reportFileWriter;
    // The new-event dialog's reader of the regional federation's event files.
    events::EventFileReader* eventFileReader = nullptr;
    std::function<void(VELMSHELLWINDOW&)> reorganisation;  // DOREORG
    std::function<void(VELMSHELLWINDOW&)> dataPathChange;  // CHANGEDATAPATH
    std::function<events::TablesCheck(VELMSHELLWINDOW&)> startupCheck;  // CHECKTABLES
    // DOOPENFILE: opens a table file in the generic table window.
    std::function<void(VELMSHELLWINDOW&, const std::string& file, bool readOnly)> tableWindow;
    // How HELPINDEX opens the help file; a missing failure report gets the beep and the
    // information box.
    data::DocumentOpenHooks documentOpen;
};

// The services of the running program (empty members until their parts are built).
ShellServices& shellServices();

// A window message as the main window's handler sees it.
struct WindowMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
inline constexpr unsigned WM_COMMAND = 273;
inline constexpr unsigned WM_TIMER = 275;
// wParam of the command message with which the exam list asks to open the chosen exam.
inline constexpr std::uintptr_t kOpenExamCommand = 1174;

inline constexpr std::string_view kPlainCaption = "VELM - Abzeichenbearbeitung";
// "Stammdaten" -> "Send...": what Velm does not do, and the way the office sends its files.
inline constexpr std::string_view kNoMailText =
    "Velm versendet keine E-Mails. Speichern Sie eine Liste oder Urkunde in der Druckvorschau mit "
    "\"Exportieren\" als Datei (PDF, HTML oder Word), oder schreiben Sie die R\xFC"
    "ckmeldedatei mit \"Landesverband\" -> \"R\xFC"
    "ckmeldung\" in einen Ordner, und versenden Sie die Datei mit Ihrem E-Mail-Programm.";
inline constexpr std::string_view kDefaultBackgroundBitmap = "C:\\bx20\\winprg32\\bitmap\\harmonie2.bmp";

// "VELM 2023 - V. " and the version with "." as decimal separator.
std::string versionBackgroundText(double version);
// The caption with the active event, as the start-up check sets it; the plain caption
// when no active event is known.
std::string activeEventCaption(const ShellState& state);

class VELMSHELLWINDOW : public gui::ShellWindow, public ShellState, public events::EventHost {
    Q_OBJECT
public:
    explicit VELMSHELLWINDOW(QWidget* parent = nullptr);
    ~VELMSHELLWINDOW() override;

    // Fields that hold objects (the plain fields are in ShellState).
    std::optional<QColor> OCOLOUR;  // fill colour of the centred-bitmap background
    QPixmap HBACKBITMAP;            // bitmap of the bitmap backgrounds
    QPointer<LOGODLG> OLOGO;
    QPointer<toolkit::DBDEBUG> OO;  // database debug window while open
    QPointer<QObject> OCRYSTAL;     // open report preview
    QPointer<QWidget> CRWOPARENT;

    // The data folder and event number as the data servers read them.
    const data::DataHost& dataHost() const override;

    // The caption as program text. It may name the active event: the title bar shows the
    // event's texts with the letters its table holds, which the title cannot give back.
    std::string caption() const override;
    void setCaption(std::string_view caption) override;

    // Commands and methods.
    void FILEEXIT();
    void FILEOPEN();
    void DOOPENFILE(const std::string& fileName, bool readOnly);
    void FILEPRINTERSETUP();
    QPrinter& PRINTER();
    void WINDOWCASCADE();
    void WINDOWICON();
    void WINDOWTILE();
    void DEBUGWINDOW();
    void HELPINDEX();
    // "Send...": Velm sends no mail; says so and how the office sends its files itself.
    void MAILDLG();
    // Opens the handbook, "hilfe\VelmHB.pdf" in the program folder, with its wait and
    // failure boxes over `owner`.
    void openHandbook(QWidget* owner);
    void DOZIP() {}

    void SHELLWITHMSGRADIENT(std::optional<std::string_view> text = std::nullopt);
    void SHELLWITHTEXTUREDBITMAP(std::optional<std::string_view> text = std::nullopt);
    void SHELLWITHCENTREDBITMAP(std::optional<std::string_view> text = std::nullopt);

    void INITLOGO();
    void SHOWLOGO() override;
    void HIDELOGO() override;

    void VASTAMM();
    void PROPEN();
    void OPENPRUEFUNG();
    bool ISPRUEFUNGOPEN(const std::string& examNumber);
    void ADDCHILD(ExamWindow* window);
    void REMOVECHILD(ExamWindow* window);
    // The open result windows in order of opening; nothing when none is open.
    std::optional<std::vector<ExamWindow*>> ACHILDREN() const;

    // Prints, previews or exports one report template; returns when a preview has ended.
    void _CRDRUCK(const ReportRequest& request);
    // Command 1836: the last request again, with the template chosen in its preview.
    void rerunReport();

    void DOLVDTA();
    void DOREORG();
    void CHANGEDATAPATH();
    std::optional<std::string> checkCannotRun() override;
    [[nodiscard]] events::TablesCheck CHECKTABLES() override;
    // CHECKTABLES called by its name: the check alone, its boxes its answer.
    void checkTablesCommand();

    // The event methods: activation, the event dialog service, backup and restore.
    void SETVA(std::uint32_t record);
    std::uint32_t LOADVASTAMM(std::uint32_t record = 1, bool isNew = false, QWidget* owner = nullptr,
                              std::string_view newNumber = {});
    bool DOEXPORT(std::string_view eventNumber, const std::string& target);
    void _VACOPYBACKUPFILES(std::string_view eventNumber);
    std::uint32_t DOIMPORT(const std::string& archive);
    std::uint32_t IMPORTREADIN();
    std::uint32_t GETPRRECNO(std::string_view eventNumber, std::string_view examNumber);

    // What the event windows read and set of the main window.
    QWidget* ownerWindow() override { return this; }
    data::EventSummary activeEvent() override;
    std::filesystem::path programFolder() const override;
    std::filesystem::path backupFolder() const override;
    std::uint32_t backupRecord() const override { return NVARECNO; }
    void setBackupRecord(std::uint32_t record) override { NVARECNO = record; }
    void setBackupFileName(std::string_view path) override { CFILENAME = std::string(path); }
    bool importOk() const override { return LIMPORTOK; }
    void setImportOk(bool ok) override { LIMPORTOK = ok; }
    std::uint32_t activeRecord() const override { return NACTIVERECNO; }
    void setActiveRecord(std::uint32_t record) override { NACTIVERECNO = record; }
    void eventActivatedHere(std::string_view number) override;
    void tellEventLeft(std::string_view command) override;
    events::EventFileReader* eventFileReader() override;
    void setCommandsHeld(bool held) override;

    data::DBINTERFACE OPENDBINTERFACE();
    data::DBINTERFACE OPENDBINTERFACEIMPORT();

    // The main window's message handler: true when the message was consumed here, false
    // when it went on to the frame window's own handling.
    bool DISPATCH(const WindowMessage& message);
    // Posts a message to this window; it is handled from the event loop.
    void POSTMESSAGE(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    QToolBar* mainToolBar();

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The logo is placed again when the client area changes its size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Child {
        ExamWindow* window;
        QPointer<QWidget> alive;
    };
    void dropGoneChildren();
    void placeLogo();
    // Shows the logo only on the empty background: not hidden on request (LHIDELOGO) and no
    // child window open.
    void updateLogo();

    std::unique_ptr<data::DataHost> host_;
    std::string caption_;
    std::unique_ptr<QPrinter> printer_;
    // The print code's view of this window for the program's run: it keeps the file the
    // print dialogs last printed into, which every later preview offers again.
    ShellReportHost reports_{*this};
    std::optional<std::vector<Child>> children_;
};

// Program-wide references to the main window and the status window.
extern VELMSHELLWINDOW* OMAINWINDOW;     // set by the main window itself
extern VELMSHELLWINDOW* OSHELLREF;       // set by the start after the folders are read
extern VELMSHELLWINDOW* OAPPSHELLREF;    // set by the start after the logo
extern VELMSHELLWINDOW* OXMLPARSERHOST;  // host of the event-file reader
class MSGWND;
extern MSGWND* OMSGWND;

void REGISTERXMLPARSER(VELMSHELLWINDOW* host);
void UNREGISTERXMLPARSER();

// Folder choice: the chosen folder, or empty text when none was chosen. An empty caption
// becomes "Verzeichnisauswahl".
std::string DIRDIALOG(QWidget* owner, std::string_view caption, std::string_view startFolder = {});

}  // namespace velm::shell
