// The main window's print driver _CRDRUCK: a progress dialog, one report job per request,
// preview or direct print, the exports, the wait for the preview, the first failure shown,
// and the re-run with a template chosen in the preview (command 1836).

#include "shell/report_print.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/printing_device.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "print/crwrep.h"
#include "shell/velm_shell_window.h"
#include "toolkit/info_dialogs.h"

#include <QPointer>

namespace velm::shell {

QWidget* ShellReportHost::hostWindow()
{
    return &window_;
}

QWidget* ShellReportHost::openPreview() const
{
    return qobject_cast<QWidget*>(window_.OCRYSTAL.data());
}

void ShellReportHost::setOpenPreview(QWidget* preview)
{
    window_.OCRYSTAL = preview;
}

std::string ShellReportHost::wordExportFolder() const
{
    return window_.CRTFDOCPFAD;
}

std::string ShellReportHost::htmlExportFolder() const
{
    return window_.CASCIIPFAD;
}

void ShellReportHost::requestRerun(const std::string& reportFile)
{
    window_.CRWCREPORT = reportFile;
    window_.CRWLRESTART = true;
}

std::string ShellReportHost::dataFolder() const
{
    return window_._CDATAPATH;
}

void ShellReportHost::previewShowing()
{
    // Hidden, not ended: an ended box would count as the user's cancel of the preview.
    if (loadBox_)
        loadBox_->hide();
}

namespace {

struct ExportKind {
    bool ReportRequest::*wanted;
    std::string ShellState::*folder;
    std::string_view extension;
    std::string_view format;
    double options;
};

// The exports of a request, in the order they run.
constexpr ExportKind kExports[] = {
    {&ReportRequest::exportWord, &ShellState::CRTFDOCPFAD, "doc", "WORD", 0},
    {&ReportRequest::exportPdf, &ShellState::CRTFDOCPFAD, "pdf", "PDF", 0},
    {&ReportRequest::exportHtml, &ShellState::CASCIIPFAD, "htm", "HTML", 3},
};

// Ends the open preview and lets events run until it is gone.
void endOpenPreview(VELMSHELLWINDOW& window)
{
    if (auto* preview = dynamic_cast<gui::MethodTarget*>(window.OCRYSTAL.data()))
        preview->callMethod("ENDDIALOG");
    while (window.OCRYSTAL)
        gui::processPendingEvents();
}

}  // namespace

void VELMSHELLWINDOW::_CRDRUCK(const ReportRequest& request)
{
    QPointer<toolkit::INFODIALOG> progress = new toolkit::INFODIALOG(request.parent);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->showModeless();
    progress->setCaption("Drucken...");
    progress->SETDATA("Status", "Lade Druckausgabe...", "Aktion", "---");
    progress->SHOWBUTTON();
    gui::processPendingEvents();

    QPointer<QWidget> parent = request.parent ? request.parent : this;
    const bool ownerGiven = request.parent != nullptr;
    endOpenPreview(*this);

    // A request started while another one's preview is ending hands the box back after it.
    const QPointer<QWidget> outerLoadBox = reports_.loadBox();
    reports_.setLoadBox(progress);
    print::CRWREP job(&reports_,
                      request.report.empty() ? std::nullopt : std::optional<std::string>(request.report));
    if (request.preview) {
        job.DUNAPDRUCK(request.report.empty() ? "Report" : request.report, parent, request.exportName, false,
                       request.extended);
    } else if (LDRUCK2 && ASCHECKDRUCKER.size() >= 4) {
        job.PRINTTO(ASCHECKDRUCKER, static_cast<int>(rt::Val(ASCHECKDRUCKER[3])));
    } else {
        const gui::PrintingDevice standard;
        job.PRINTTO({standard.Device(), standard.Driver(), standard.Port()});
    }

    if (!request.exportName.empty()) {
        for (const ExportKind& kind : kExports) {
            if (!(request.*kind.wanted))
                continue;
            // Folder separator and dot come from the file spec; only name and extension
            // are lower-cased.
            rt::FileSpec target;
            target.setPath(print::exportFolder(this->*kind.folder));
            target.setFileName(rt::Lower(request.exportName));
            target.setExtension(kind.extension);
            job.EXPORTDIRECTTOFILE(target.fullPath(), kind.format, kind.options);
        }
    }

    // The preview runs until the user ends it, the progress dialog's button ends it, or
    // the window that asked for it is closed.
    while (OCRYSTAL) {
        gui::processEventsWaiting();
        const bool cancelled = !progress || progress->LCLOSE;
        const bool ownerGone = ownerGiven && !parent;
        if ((cancelled || ownerGone) && OCRYSTAL)
            endOpenPreview(*this);
    }
    if (progress && !progress->LCLOSE)
        progress->ENDDIALOG();

    if (!request.preview)
        job.CLOSE();
    reports_.setLoadBox(outerLoadBox);

    // The first failure of the request not shown yet is shown now; an error also writes
    // its log.
    job.showFirstReport();

    if (CRWLRESTART) {
        CRWLRESTART = false;
        CRWOPARENT = parent;
        CRWLPREVIEW = request.preview;
        CRWLEXPORTDOC = request.exportWord;
        CRWLEXPORTHTM = request.exportHtml;
        CRWLEXPORTPDF = request.exportPdf;
        CRWCEXPORTNAME = request.exportName;
        CRWLERWEITERT = request.extended;
        POSTMESSAGE(WM_COMMAND, kReportRerunCommand, 0);
    } else {
        CRWCREPORT.clear();
    }
}

void VELMSHELLWINDOW::rerunReport()
{
    ReportRequest request;
    request.parent = CRWOPARENT ? CRWOPARENT.data() : this;
    request.report = CRWCREPORT;
    request.preview = CRWLPREVIEW;
    request.exportWord = CRWLEXPORTDOC;
    request.exportHtml = CRWLEXPORTHTM;
    request.exportPdf = CRWLEXPORTPDF;
    request.exportName = CRWCEXPORTNAME;
    request.extended = CRWLERWEITERT;
    _CRDRUCK(request);
}

}  // namespace velm::shell
