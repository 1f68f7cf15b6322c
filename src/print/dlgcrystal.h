#pragma once
// DLGCRYSTAL, the generic preview of a print job: the engine's preview window where the
// frame stands, page buttons, a page field, zoom, export, printing with or without a
// printer choice, cancelling the running job and two information boxes. CRW's
// DLGOUTPUTTOWINDOW opens it; the program's own preview is DLGDUNAPDRUCK. Ending the
// dialog closes its job.

#include "platform/gui/resource_dialog.h"
#include "print/preview_paging.h"

#include <functional>
#include <string>
#include <string_view>

namespace velm::print {

class CRW;

class DLGCRYSTAL_PLOX : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit DLGCRYSTAL_PLOX(QWidget* owner);
};

class DLGCRYSTAL : public DLGCRYSTAL_PLOX {
    Q_OBJECT
public:
    // Builds the dialog for the job; render() then shows the report in it.
    DLGCRYSTAL(std::string_view title, CRW* job, QWidget* owner);
    ~DLGCRYSTAL() override;

    // Shows the dialog and renders the report; LERRFLAG tells whether the preview runs.
    // Ended meanwhile, the dialog ends once the engine has stopped, without a message;
    // false when it is gone on return (destroyed with its owner).
    bool render(std::string_view title);

    void PSHFIRSTPAGE();
    void PSHPREVIOUSPAGE();
    void PSHNEXTPAGE();
    void PSHLASTPAGE();
    void PSHZOOMNEXTLEVEL();
    void PSHZOOM0();
    void PSHZOOM1();
    void PSHZOOM2();
    void PSHEXPORT();
    void PSHPRINTON();
    void PSHPRINTDIRECT();
    void PSHPRINTWINDOW() { PSHPRINTDIRECT(); }
    void PSHCANCEL();
    void PSHOK() { ENDDIALOG(); }
    void PSHGOTOPAGE();
    void PSHINFO();
    void PSHPAGES();
    void GOTOPAGE(int page);
    void PAGESKIP(int count = 0);
    void SCREENINFO();
    void NOPRINTERSELECTION(bool noSelection);
    void ENDDIALOG();
    void SHOW(int showState = 1);

    std::int16_t SIPRINTJOB = 0;
    CRW* OCRW = nullptr;
    int SIPREVIEWX = 0;
    int SIPREVIEWY = 0;
    std::string CWAITCHAR = "|";
    bool LERRFLAG = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const gui::MethodTable<DLGCRYSTAL>& methods();
    void busyTick();
    // The pages are there (all of them, or those made before a cancel): the dialog's own
    // controls work on them.
    void previewReady();
    void finishEnding();
    // Runs a print or export of the job; an end of the dialog meanwhile waits for it.
    void runPrint(const std::function<void(CRW&)>& print);
    QRect previewPlace() const { return previewArea(*this, "GRBCRYSTAL"); }
    PreviewRendering rendering_;
    bool destroyed_ = false;
};

}  // namespace velm::print
