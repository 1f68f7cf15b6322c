#pragma once
// The program's report preview: a modeless dialog into which the report engine draws the
// rendered report where group box 104 stands, with a page jump, a close button, a printer
// change, export buttons (shown only for an export name) and a hidden way to open another
// template, which has the print request run again with it. While it is open it is the main
// window's open preview; ending it closes its job.

#include "platform/gui/resource_dialog.h"
#include "print/preview_paging.h"

#include <QRect>
#include <functional>
#include <string>
#include <string_view>

namespace velm::print {

class CRWREP;
class ReportHost;

class DLGDUNAPDRUCK_PLOX : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit DLGDUNAPDRUCK_PLOX(QWidget* owner);

protected:
    void POSTINIT() {}
};

class DLGDUNAPDRUCK : public DLGDUNAPDRUCK_PLOX {
    Q_OBJECT
public:
    // Builds the dialog for the job and registers it with the host as the open preview;
    // render() then shows the report in it.
    DLGDUNAPDRUCK(std::string_view title, CRWREP* job, QWidget* owner, bool groupTree, ReportHost* host);
    ~DLGDUNAPDRUCK() override;

    // Shows the dialog and renders the report into it; LERRFLAG tells whether the preview
    // runs. The dialog may be ended meanwhile (it then ends once the engine has stopped,
    // without a message) or destroyed with its owner: false when it is gone on return.
    bool render(std::string_view title);

    void DRUCKEDIT();
    void ENDDIALOG();
    void ENDE() { ENDDIALOG(); }
    void GOTOPAGE();
    void NOPRINTERSELECTION(bool) {}
    void PAGESKIP(int count = 0);
    void PSHPRINTWINDOW();
    void SCREENINFO();
    void SHOW(int showState = 1);
    void EXPORTHTM() { EXPORTHTM(1); }
    void EXPORTHTM(int formatType);
    void EXPORTPDF();
    void EXPORTWORD();
    void SHOWEXPORTBUTTONS(std::string_view exportName);
    void CONFIGREPORT(bool groupTree);
    void XBUTTON();
    void OPENREPORT();

    // The job object is going away before the dialog.
    void jobGone() { job_ = nullptr; }
    // The busy indicator's next state ("|", "/", "--", "\").
    static std::string nextBusyCharacter(std::string_view current);
    // The text SCREENINFO builds: "Seite n von m".
    const std::string& pageText() const { return pageText_; }
    // Where the engine's preview window stands: below the dialog's own controls.
    QRect previewPlace() const;

    bool LERRFLAG = false;
    std::string CEXPORTNAME;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static const gui::MethodTable<DLGDUNAPDRUCK>& methods();
    void busyTick();
    void firstPageShown();
    // The pages are there (all of them, or those made before a cancel): the dialog's own
    // controls work on them.
    void previewReady();
    void finishEnding();
    void exportAs(const std::string& folder, std::string_view extension, std::string_view format,
                  double options);
    // Runs a print or export of the job (see PreviewRendering::runPrint); true when the
    // dialog still shows the job afterwards.
    bool runPrint(const std::function<void(CRWREP&)>& print);

    std::int16_t jobNumber_ = 0;
    CRWREP* job_ = nullptr;
    ReportHost* host_ = nullptr;
    std::string busy_ = "|";
    std::string pageText_;
    PreviewRendering rendering_;
    bool pageShown_ = false;
    bool destroyed_ = false;
};

}  // namespace velm::print
