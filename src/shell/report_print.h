#pragma once
// The main window as the print code sees it (ReportHost): its open preview, export folders,
// the re-run of a request with another template, the data folder. The main window keeps
// one for the program's run, so that the print file chosen in one preview is offered in
// the next.

#include "print/report_host.h"

#include <QPointer>
#include <string>

class QWidget;

namespace velm::shell {

// One print request of _CRDRUCK: the window that asks (owner of the progress dialog and the
// preview; none: the main window), the template's full path (empty: asked for), preview or
// direct print, the exports and their file name (empty: no export), extended preview.
struct ReportRequest {
    QWidget* parent = nullptr;
    std::string report;
    bool preview = true;
    bool exportWord = false;
    bool exportHtml = false;
    bool exportPdf = false;
    std::string exportName;
    bool extended = false;
};

class VELMSHELLWINDOW;

// Command with which a print request asks the main window to run it again with the
// template chosen in the preview.
inline constexpr unsigned kReportRerunCommand = 1836;

class ShellReportHost : public print::ReportHost {
public:
    explicit ShellReportHost(VELMSHELLWINDOW& window) : window_(window) {}

    QWidget* hostWindow() override;
    QWidget* openPreview() const override;
    void setOpenPreview(QWidget* preview) override;
    std::string wordExportFolder() const override;
    std::string htmlExportFolder() const override;
    void requestRerun(const std::string& reportFile) override;
    std::string dataFolder() const override;
    // The load box ("Lade Druckausgabe...") goes away once the preview shows a page.
    void previewShowing() override;
    void setLoadBox(QWidget* box) { loadBox_ = box; }
    QWidget* loadBox() const { return loadBox_; }

private:
    VELMSHELLWINDOW& window_;
    QPointer<QWidget> loadBox_;
};

}  // namespace velm::shell
