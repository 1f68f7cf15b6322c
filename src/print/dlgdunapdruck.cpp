#include "print/dlgdunapdruck.h"

#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/report/pe_calls.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "print/crwrep.h"
#include "print/preview_paging.h"
#include "print/report_host.h"
#include "toolkit/message_boxes.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>

namespace velm::print {

namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kDlgdunapdruckSystemBold{"System", 12, true, false};

// clang-format off
const gui::ControlSpec kDlgdunapdruckControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "SLESEITE", .x = 145, .y = 3, .width = 21, .height = 13,
     .style = style::Border},
    {.id = 101, .kind = ControlKind::PushButton, .name = "GOTOPAGE", .caption = "&Gehe zu Seite",
     .tooltip = "Geht zur eingetragenen Seite ", .x = 87, .y = 3, .width = 57, .height = 13},
    {.id = 102, .kind = ControlKind::PushButton, .name = "ENDE", .tooltip = "Schliesst die Druckvorschau", .x = 10,
     .y = 3, .width = 23, .height = 19, .image = "BMP_CLOSE"},
    {.id = 103, .kind = ControlKind::FixedText, .name = "TXTWAITCHARACTER", .caption = "/", .x = 450, .y = 3,
     .width = 20, .height = 12, .font = kDlgdunapdruckSystemBold, .style = style::Centred},
    {.id = 104, .kind = ControlKind::GroupBox, .name = "GRBCRYSTAL", .caption = "F\xFCr Crystal", .x = 9, .y = 9,
     .width = 492, .height = 210, .style = style::Sunken},
    {.id = 106, .kind = ControlKind::PushButton, .name = "DRUCKEDIT", .caption = "&Drucker \xE4ndern",
     .tooltip = "Ausgabe auf einem anderen Drucker/\xC4ndern der Parameter", .x = 173, .y = 3, .width = 69,
     .height = 13},
    {.id = 107, .kind = ControlKind::PushButton, .name = "EXPORTWORD", .caption = "Export &Word",
     .tooltip = "Exportiert den Bericht in das Word-Format  (benutzt Rtf/Word-Pfad)", .x = 266, .y = 3,
     .width = 60, .height = 13},
    {.id = 108, .kind = ControlKind::PushButton, .name = "EXPORTHTM", .caption = "Export &Html",
     .tooltip = "Exportiert den Report in das Html-Format (benutzt ASII-Pfad)", .x = 332, .y = 3, .width = 55,
     .height = 13},
    {.id = 109, .kind = ControlKind::PushButton, .name = "EXPORTPDF", .caption = "Export &Pdf",
     .tooltip = "Exportiert den Bericht in das Adobe Pdf-Format (benutzt Rtf/WordPfad)", .x = 393, .y = 3,
     .width = 55, .height = 13},
    {.id = 110, .kind = ControlKind::PushButton, .name = "OPENREPORT",
     .tooltip = "\xD6""ffnet einen benutzerdefinierten Report", .x = 39, .y = 3, .width = 23, .height = 19,
     .style = style::Hidden, .image = "BMP_OPEN"},
    {.id = 111, .kind = ControlKind::PushButton, .name = "XBUTTON", .caption = "&X", .x = 68, .y = 2, .width = 12,
     .height = 10, .style = style::Hidden},
};
// clang-format on

const gui::DialogSpec kDlgdunapdruckForm{.name = "DLGDUNAPDRUCK_PLOX",
                            .caption = "Crystal Reports",
                            .x = 51,
                            .y = 61,
                            .width = 504,
                            .height = 220,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Sizable,
                            .controls = kDlgdunapdruckControls};

constexpr std::uint32_t kDlgdunapdruckChildPreviewStyle = 0x11400000;

}  // namespace

DLGDUNAPDRUCK_PLOX::DLGDUNAPDRUCK_PLOX(QWidget* owner)
    : ResourceDialog(kDlgdunapdruckForm, owner, gui::DialogMode::Modeless)
{
    setCaption("Crystal Reports");
    POSTINIT();
}

DLGDUNAPDRUCK::DLGDUNAPDRUCK(std::string_view title, CRWREP* job, QWidget* owner, bool groupTree,
                             ReportHost* host)
    : DLGDUNAPDRUCK_PLOX(owner), job_(job), host_(host)
{
    if (host_)
        host_->setOpenPreview(this);

    control("GRBCRYSTAL")->hide();
    // Paging waits for the pages; the close button acts at once, also while they are made.
    for (const char* name : {"GOTOPAGE", "SLESEITE"})
        control(name)->setEnabled(false);
    // The export buttons are offered once the preview is ready and the caller names the
    // export (SHOWEXPORTBUTTONS); while it is prepared they would do nothing.
    for (const char* name : {"EXPORTWORD", "EXPORTHTM", "EXPORTPDF"})
        control(name)->hide();

    jobNumber_ = job_->SIJOB;
    job_->OWNER = this;
    setCaption(title);
    CONFIGREPORT(groupTree);
    job_->SHOWPRINTCONTROLS(true);
    showToolBarFailures(*job_, "dlgDunapDruck:Toolbar");
    // The print dialogs of the report window's tool bar offer and keep the session's print
    // file as "Drucker ändern" does.
    if (host_)
        report::PESetPrintFileMemory(jobNumber_, {[host = host_] { return host->printFile; },
                                                  [host = host_](const std::string& file) { host->printFile = file; }});
    // The preview prints on the printer the printer set-up chose, while the system has it.
    if (host_ && !host_->printerName.empty() && !QPrinterInfo::printerInfo(gui::toQt(host_->printerName)).isNull())
        (void)report::PESelectPrinter(jobNumber_, "", host_->printerName, "", nullptr);  // the printer is there
    // Large enough to read a page, within the screen's free area.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        setGeometry(readablePreviewPlace(screen->availableGeometry()));
}

bool DLGDUNAPDRUCK::render(std::string_view title)
{
    // The caption is the report's title; the path the caller gave is the fallback.
    const std::string reportTitle = job_->reportTitle();
    setCaption(reportTitle.empty() ? title : std::string_view(reportTitle));
    const QRect place = previewPlace();
    if (report::PEOutputToWindow(jobNumber_, title, place.x(), place.y(), place.width(), place.height(),
                                 kDlgdunapdruckChildPreviewStyle, this)) {
        showModeless();
        switch (rendering_.run(*this, jobNumber_, [this] { busyTick(); }, [this] { finishEnding(); })) {
        case PreviewRendering::Outcome::Gone: return false;
        case PreviewRendering::Outcome::Ended: return true;
        // Cancelled by the user while the pages were made: the preview works on the pages it
        // has; with none it closes.
        case PreviewRendering::Outcome::Rendered:
        case PreviewRendering::Outcome::CutShort: previewReady(); break;
        case PreviewRendering::Outcome::Cancelled: break;
        case PreviewRendering::Outcome::Failed:
            job_->DOERROR("dlgDunapDruck:Init", "PEStartPrintJob", "E", std::nullopt, jobNumber_);
            break;
        }
    } else {
        job_->DOERROR("dlgDunapDruck:Init", "PEOutputToWindow", "E");
    }
    SHOW(1);
    return true;
}

void DLGDUNAPDRUCK::previewReady()
{
    setControlText("TXTWAITCHARACTER", "");
    for (const char* name : {"GOTOPAGE", "SLESEITE"})
        control(name)->setEnabled(true);
    control("ENDE")->setFocus();
    SCREENINFO();
    LERRFLAG = true;
    firstPageShown();
}

DLGDUNAPDRUCK::~DLGDUNAPDRUCK()
{
    finishEnding();
}

const gui::MethodTable<DLGDUNAPDRUCK>& DLGDUNAPDRUCK::methods()
{
    static const gui::MethodTable<DLGDUNAPDRUCK> table{
        {"DRUCKEDIT", &DLGDUNAPDRUCK::DRUCKEDIT},
        {"ENDDIALOG", &DLGDUNAPDRUCK::ENDDIALOG},
        {"ENDE", &DLGDUNAPDRUCK::ENDE},
        {"GOTOPAGE", &DLGDUNAPDRUCK::GOTOPAGE},
        {"PSHPRINTWINDOW", &DLGDUNAPDRUCK::PSHPRINTWINDOW},
        {"SCREENINFO", &DLGDUNAPDRUCK::SCREENINFO},
        {"EXPORTHTM", &DLGDUNAPDRUCK::EXPORTHTM},
        {"EXPORTPDF", &DLGDUNAPDRUCK::EXPORTPDF},
        {"EXPORTWORD", &DLGDUNAPDRUCK::EXPORTWORD},
        {"XBUTTON", &DLGDUNAPDRUCK::XBUTTON},
        {"OPENREPORT", &DLGDUNAPDRUCK::OPENREPORT},
    };
    return table;
}

void DLGDUNAPDRUCK::dialogClosing()
{
    // Ended while the engine renders: the rendering is cancelled, and render() finishes
    // the end once the engine has returned.
    if (rendering_.deferEnd(jobNumber_)) {
        // A print request waiting for this preview to go need not wait for the engine.
        if (host_ && host_->openPreview() == this)
            host_->setOpenPreview(nullptr);
        return;
    }
    finishEnding();
    deleteLater();
}

void DLGDUNAPDRUCK::finishEnding()
{
    // Ending the preview destroys it: its job is closed and the host forgets it.
    if (destroyed_)
        return;
    destroyed_ = true;
    if (job_) {
        job_->CLOSE();
        job_ = nullptr;
    }
    if (host_ && host_->openPreview() == this)
        host_->setOpenPreview(nullptr);
    firstPageShown();
}

std::string DLGDUNAPDRUCK::nextBusyCharacter(std::string_view current)
{
    if (current == "|")
        return "/";
    if (current == "/")
        return "--";
    if (current == "--")
        return "\\";
    return "|";
}

void DLGDUNAPDRUCK::busyTick()
{
    busy_ = nextBusyCharacter(busy_);
    setControlText("TXTWAITCHARACTER", busy_);
    if (!job_)
        return;
    job_->GETJOBSTATUS();
    if (job_->NDISPLAYPAGEN > 0)
        firstPageShown();
}

void DLGDUNAPDRUCK::firstPageShown()
{
    // The host's load box has done its work once a page can be read (or the preview went).
    if (pageShown_)
        return;
    pageShown_ = true;
    if (host_)
        host_->previewShowing();
}

bool DLGDUNAPDRUCK::runPrint(const std::function<void(CRWREP&)>& print)
{
    if (!job_)
        return false;
    // The job stays while the print runs: an end of the dialog meanwhile waits for it.
    CRWREP* job = job_;
    return rendering_.runPrint(*this, [job, &print] { print(*job); }, [this] { finishEnding(); }) && job_;
}

void DLGDUNAPDRUCK::DRUCKEDIT()
{
    // A failure of the print is shown now, while the preview is open (after it, by the
    // print request that opened the preview).
    if (runPrint([](CRWREP& job) { (void)job.PRINTTO(); }))  // a cancelled dialog prints nothing
        job_->showFirstReport();
}

void DLGDUNAPDRUCK::ENDDIALOG()
{
    endDialog(0);
}

void DLGDUNAPDRUCK::GOTOPAGE()
{
    if (job_) {
        const int page = static_cast<std::int16_t>(rt::Val(controlText("SLESEITE")));
        job_->SHOWNTHPAGE(page);
    }
    SCREENINFO();
}

void DLGDUNAPDRUCK::PAGESKIP(int count)
{
    if (job_)
        skipPages(*job_, count, [this] { SCREENINFO(); });
}

void DLGDUNAPDRUCK::PSHPRINTWINDOW()
{
    (void)runPrint([](CRWREP& job) { (void)job.PRINTWINDOW(); });  // a failure is recorded in the job
}

void DLGDUNAPDRUCK::SCREENINFO()
{
    if (job_)
        pageText_ = pageCounterText(*job_);
}

void DLGDUNAPDRUCK::SHOW(int showState)
{
    if (showState == 0) {
        hide();
        return;
    }
    showModeless();
}

QRect DLGDUNAPDRUCK::previewPlace() const
{
    return previewArea(*this, "GRBCRYSTAL");
}

void DLGDUNAPDRUCK::resizeEvent(QResizeEvent* event)
{
    DLGDUNAPDRUCK_PLOX::resizeEvent(event);
    fitPreviewInto(jobNumber_, previewPlace());
}

void DLGDUNAPDRUCK::exportAs(const std::string& folder, std::string_view extension, std::string_view format,
                             double options)
{
    if (CEXPORTNAME.empty() || !job_)
        return;
    rt::FileSpec target;
    target.setPath(exportFolder(folder));
    target.setFileName(CEXPORTNAME);
    target.setExtension(extension);
    const std::string file = target.fullPath();
    // A failure is recorded in the job.
    (void)runPrint([&](CRWREP& job) { (void)job.EXPORTDIRECTTOFILE(file, format, options); });
}

void DLGDUNAPDRUCK::EXPORTWORD()
{
    exportAs(host_ ? host_->wordExportFolder() : std::string(), "doc", "WORD", 0);
}

void DLGDUNAPDRUCK::EXPORTPDF()
{
    exportAs(host_ ? host_->wordExportFolder() : std::string(), "pdf", "PDF", 0);
}

void DLGDUNAPDRUCK::EXPORTHTM(int formatType)
{
    exportAs(host_ ? host_->htmlExportFolder() : std::string(), "htm", "HTML", formatType);
}

void DLGDUNAPDRUCK::SHOWEXPORTBUTTONS(std::string_view exportName)
{
    CEXPORTNAME = std::string(exportName);
    control("EXPORTHTM")->show();
    control("EXPORTPDF")->show();
}

void DLGDUNAPDRUCK::CONFIGREPORT(bool groupTree)
{
    report::WindowOptions options;
    report::PEGetWindowOptions(jobNumber_, options);
    options.hasGroupTree = groupTree ? 1 : 0;
    options.canDrillDown = 0;
    options.hasNavigationControls = 1;
    options.hasCancelButton = 1;
    options.hasPrintButton = 1;
    options.hasExportButton = 1;
    options.hasZoomControl = 1;
    options.hasCloseButton = 0;
    options.hasProgressControls = 1;
    options.hasSearchButton = 0;
    options.hasPrintSetupButton = 1;
    options.hasRefreshButton = 0;
    options.showToolbarTips = 1;
    options.showDocumentTips = 0;
    options.hasLaunchButton = 0;
    report::PESetWindowOptions(jobNumber_, options);
}

void DLGDUNAPDRUCK::XBUTTON()
{
    control("OPENREPORT")->show();
}

void DLGDUNAPDRUCK::OPENREPORT()
{
    if (!toolkit::FRAGEBOX("Das \xD6"
                           "ffnen von benutzerdefinierten Druckausgaben wird diese Ansicht schliessen"))
        return;
    gui::FileDialogRequest request;
    request.owner = this;
    request.filters = {{"", "*.rpt"}};
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    if (!answer.accepted || answer.path.empty())
        return;
    if (host_)
        host_->requestRerun(answer.path);
    ENDDIALOG();
}

}  // namespace velm::print
