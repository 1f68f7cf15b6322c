/*
 * Shows a print job's report in a modeless dialog, with the engine's own window placed as a child
 * where a hidden frame stands. The constructor binds the dialog to the job, render() opens the
 * child window and makes the pages, and previewReady() then releases the controls. Button handlers
 * work through OCRW, which finishEnding() sets to null once it has closed the job, so they test it
 * first. LERRFLAG carries the outcome to CRW::DLGOUTPUTTOWINDOW, which keeps the dialog or ends
 * it.
 */
#include "print/dlgcrystal.h"

#include "platform/gui/message_box.h"
#include "platform/report/pe_calls.h"
#include "platform/runtime/strings.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/preview_paging.h"
#include "print/report_images.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QResizeEvent>

namespace velm::print {

namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kSystemBold{"System", 12, true, false};

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "PSHFIRSTPAGE", .caption = "First", .x = 20, .y = 6,
     .width = 20, .height = 12, .image = "BMPMOVEFIRST"},
    {.id = 101, .kind = ControlKind::PushButton, .name = "PSHPREVIOUSPAGE", .caption = "bmbPrevious", .x = 40,
     .y = 6, .width = 20, .height = 12, .image = "BMPMOVEPREV"},
    {.id = 102, .kind = ControlKind::PushButton, .name = "PSHNEXTPAGE", .caption = "bmbNext", .x = 60, .y = 6,
     .width = 20, .height = 12, .image = "BMPMOVENEXT"},
    {.id = 103, .kind = ControlKind::PushButton, .name = "PSHLASTPAGE", .caption = "bmbLast", .x = 80, .y = 6,
     .width = 20, .height = 12, .image = "BMPMOVELAST"},
    {.id = 104, .kind = ControlKind::PushButton, .name = "PSHCANCEL", .caption = "&Abbruch", .x = 113, .y = 6,
     .width = 40, .height = 12},
    {.id = 105, .kind = ControlKind::Edit, .name = "SLESEITE", .x = 160, .y = 24, .width = 22, .height = 12,
     .style = style::Border},
    {.id = 106, .kind = ControlKind::PushButton, .name = "PSHEXPORT", .caption = "&Export", .x = 160, .y = 6,
     .width = 40, .height = 12},
    {.id = 107, .kind = ControlKind::PushButton, .name = "PSHPRINTON", .caption = "&Druck Auswahl", .x = 206, .y = 6,
     .width = 60, .height = 12},
    {.id = 108, .kind = ControlKind::PushButton, .name = "PSHPRINTDIRECT", .caption = "direkt Drucken", .x = 206,
     .y = 24, .width = 60, .height = 12},
    {.id = 109, .kind = ControlKind::PushButton, .name = "PSHGOTOPAGE", .caption = "&Go", .x = 184, .y = 24,
     .width = 16, .height = 12},
    {.id = 110, .kind = ControlKind::PushButton, .name = "PSHZOOMNEXTLEVEL", .caption = "&Zoom", .x = 273, .y = 6,
     .width = 93, .height = 12},
    {.id = 111, .kind = ControlKind::PushButton, .name = "PSHZOOM0", .caption = ">> &0", .x = 273, .y = 24,
     .width = 27, .height = 12},
    {.id = 112, .kind = ControlKind::PushButton, .name = "PSHZOOM1", .caption = ">> &1", .x = 306, .y = 24,
     .width = 27, .height = 12},
    {.id = 113, .kind = ControlKind::PushButton, .name = "PSHZOOM2", .caption = ">> &2", .x = 340, .y = 24,
     .width = 26, .height = 12},
    {.id = 114, .kind = ControlKind::PushButton, .name = "PSHOK", .caption = "&Ok Schlie\xDF""en", .x = 373, .y = 6,
     .width = 60, .height = 12},
    {.id = 115, .kind = ControlKind::FixedText, .name = "TXTPAGE", .caption = "Page of", .x = 20, .y = 24,
     .width = 80, .height = 12, .style = style::Centred},
    {.id = 116, .kind = ControlKind::FixedText, .name = "TXTWAITCHARACTER", .caption = "/", .x = 100, .y = 24,
     .width = 20, .height = 12, .font = kSystemBold, .style = style::Centred},
    {.id = 117, .kind = ControlKind::FixedText, .name = "TXT1", .caption = "zu Seite", .x = 120, .y = 24,
     .width = 33, .height = 12, .style = style::RightAligned},
    {.id = 118, .kind = ControlKind::GroupBox, .name = "GRBCRYSTAL",
     .caption = "Frame for Crystals PrintPreview - will HIDE at runtime !", .x = 8, .y = 24, .width = 492,
     .height = 197},
    {.id = 119, .kind = ControlKind::PushButton, .name = "PSHINFO", .caption = "&Info", .x = 440, .y = 24,
     .width = 53, .height = 12},
};
// clang-format on

const gui::DialogSpec kForm{.name = "DLGCRYSTAL_PLOX",
                            .caption = "Crystal Reports",
                            .x = 6,
                            .y = 15,
                            .width = 504,
                            .height = 224,
                            .font = gui::kSansSerifFont,
                            .style = gui::dialog_style::Sizable,
                            .controls = kControls};

// The controls that wait for the preview, in the order they are disabled and enabled.
constexpr const char* kWaiting[] = {
    "PSHEXPORT", "PSHPRINTON", "PSHPRINTDIRECT", "PSHGOTOPAGE", "PSHZOOMNEXTLEVEL",
    "PSHZOOM0",  "PSHZOOM1",   "PSHZOOM2",       "PSHOK",       "SLESEITE"};

constexpr std::uint32_t kChildPreviewStyle = 0x10400000;

void infoBox(QWidget* owner, std::string text)
{
    gui::MessageBoxRequest box;
    box.owner = owner;
    box.caption = "Report - Info";
    box.text = std::move(text);
    box.icon = gui::MsgIcon::Information;
    gui::showMessageBox(box);
}

}  // namespace

DLGCRYSTAL_PLOX::DLGCRYSTAL_PLOX(QWidget* owner) : ResourceDialog(kForm, owner, gui::DialogMode::Modeless)
{
    setCaption("Crystal Reports");
    setWindowIcon(ICOCRWLIB());
}

// The job is dereferenced unchecked, so it must exist, and its SIJOB must already be the number
// the engine knows, because that number is copied here once.
DLGCRYSTAL::DLGCRYSTAL(std::string_view title, CRW* job, QWidget* owner) : DLGCRYSTAL_PLOX(owner)
{
    // Hidden, the frame still serves as the measure: previewPlace() takes the area of the engine's
    // window from it.
    control("GRBCRYSTAL")->hide();
    // PSHCANCEL is not in the list, so a running job can be cancelled while the other controls
    // wait.
    for (const char* name : kWaiting)
        control(name)->setEnabled(false);

    // The number is kept apart from the job because dialogClosing() and resizeEvent() need it
    // without going through OCRW, which becomes null at the end.
    SIPRINTJOB = job->SIJOB;
    OCRW = job;
    setCaption(title);
    OCRW->SHOWPRINTCONTROLS(false);
    showToolBarFailures(*OCRW, "dlgCrystal:Toolbar");
    // Lets eventFilter() see the focus leave the page field.
    control("SLESEITE")->installEventFilter(this);
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        setGeometry(readablePreviewPlace(screen->availableGeometry()));
}

// True means only that the dialog still exists, not that the preview works: a failed window or job
// also returns true, with LERRFLAG left false. Callers must test both.
bool DLGCRYSTAL::render(std::string_view title)
{
    const QRect place = previewPlace();
    // These keep the place the preview opened at; later resizes do not update them.
    SIPREVIEWX = place.x();
    SIPREVIEWY = place.y();
    // The window has to be set up before rendering_.run(), since the pages are rendered into it.
    if (!report::PEOutputToWindow(SIPRINTJOB, title, place.x(), place.y(), place.width(), place.height(),
                                  kChildPreviewStyle, this)) {
        OCRW->DOERROR("dlgCrystal:Init", "PEOutputToWindow", "E");
    } else {
        setControlText("TXTPAGE", "Zugriff auf Daten ...");
        showModeless();
        // While this runs, busyTick() keeps the display alive, and finishEnding() is handed over
        // for an end that dialogClosing() had to put off. After Gone no member may be touched, as
        // the object no longer exists. Ended returns early too, so that SHOW(1) below does not
        // bring back a dialog the user has closed.
        switch (rendering_.run(*this, SIPRINTJOB, [this] { busyTick(); }, [this] { finishEnding(); })) {
        case PreviewRendering::Outcome::Gone: return false;
        case PreviewRendering::Outcome::Ended: return true;
        // Cancelled by the user while the pages were made: the preview works on the pages it
        // has; with none it closes.
        case PreviewRendering::Outcome::Rendered:
        case PreviewRendering::Outcome::CutShort: previewReady(); break;
        case PreviewRendering::Outcome::Cancelled: break;
        case PreviewRendering::Outcome::Failed:
            OCRW->DOERROR("dlgCrystal:Init", "PEStartPrintJob", "E", std::nullopt, SIPRINTJOB);
            break;
        }
    }
    // Reached after success, cancel and failure alike. If PEOutputToWindow failed, this is the
    // first time the dialog is shown.
    SHOW(1);
    return true;
}

// Runs for a complete and for a cut short rendering, and is the one place that sets LERRFLAG.
// Despite its name, true means the preview is usable.
void DLGCRYSTAL::previewReady()
{
    setControlText("TXTWAITCHARACTER", "");
    for (const char* name : kWaiting)
        control(name)->setEnabled(true);
    control("PSHCANCEL")->setEnabled(false);
    // Must follow the enabling above, because Qt gives no focus to a disabled widget.
    control("PSHOK")->setFocus();
    SCREENINFO();
    LERRFLAG = true;
}

// Covers a dialog destroyed with its owner without being ended first; after a normal end the call
// does nothing.
DLGCRYSTAL::~DLGCRYSTAL()
{
    finishEnding();
}

const gui::MethodTable<DLGCRYSTAL>& DLGCRYSTAL::methods()
{
    // Built once, on the first call. The names match the push buttons in kControls;
    // PSHPRINTWINDOW, PSHPAGES and ENDDIALOG have no button and can be reached by name only.
    static const gui::MethodTable<DLGCRYSTAL> table{
        {"PSHFIRSTPAGE", &DLGCRYSTAL::PSHFIRSTPAGE},
        {"PSHPREVIOUSPAGE", &DLGCRYSTAL::PSHPREVIOUSPAGE},
        {"PSHNEXTPAGE", &DLGCRYSTAL::PSHNEXTPAGE},
        {"PSHLASTPAGE", &DLGCRYSTAL::PSHLASTPAGE},
        {"PSHZOOMNEXTLEVEL", &DLGCRYSTAL::PSHZOOMNEXTLEVEL},
        {"PSHZOOM0", &DLGCRYSTAL::PSHZOOM0},
        {"PSHZOOM1", &DLGCRYSTAL::PSHZOOM1},
        {"PSHZOOM2", &DLGCRYSTAL::PSHZOOM2},
        {"PSHEXPORT", &DLGCRYSTAL::PSHEXPORT},
        {"PSHPRINTON", &DLGCRYSTAL::PSHPRINTON},
        {"PSHPRINTDIRECT", &DLGCRYSTAL::PSHPRINTDIRECT},
        {"PSHPRINTWINDOW", &DLGCRYSTAL::PSHPRINTWINDOW},
        {"PSHCANCEL", &DLGCRYSTAL::PSHCANCEL},
        {"PSHOK", &DLGCRYSTAL::PSHOK},
        {"PSHGOTOPAGE", &DLGCRYSTAL::PSHGOTOPAGE},
        {"PSHINFO", &DLGCRYSTAL::PSHINFO},
        {"PSHPAGES", &DLGCRYSTAL::PSHPAGES},
        {"ENDDIALOG", &DLGCRYSTAL::ENDDIALOG},
    };
    return table;
}

void DLGCRYSTAL::dialogClosing()
{
    // Ended while the engine renders: the rendering is cancelled, and render() finishes
    // the end once the engine has returned.
    if (rendering_.deferEnd(SIPRINTJOB))
        return;
    // The job is closed at once, while the object itself lives until the event loop deletes it, so
    // a handler of one of its own buttons can still return into it.
    finishEnding();
    deleteLater();
}

// Can be reached from dialogClosing(), the destructor and the callbacks given to rendering_, in
// some cases more than once for one dialog. The flag is set before CLOSE(), so a nested call
// returns at once and the job is closed a single time. The job is closed but not deleted, as the
// dialog does not own it.
void DLGCRYSTAL::finishEnding()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (OCRW) {
        OCRW->CLOSE();
        OCRW = nullptr;
    }
}

void DLGCRYSTAL::busyTick()
{
    // CWAITCHAR starts as "|", so the first tick shows "/", then "--", "\" and "|" again.
    CWAITCHAR = DLGDUNAPDRUCK::nextBusyCharacter(CWAITCHAR);
    setControlText("TXTWAITCHARACTER", CWAITCHAR);
    if (!OCRW)
        return;
    // The status is fetched before the count is read. With 250 records read the text is "lese
    // Daten 250"; with 0 it stays at the waiting text render() set.
    OCRW->GETJOBSTATUS();
    setControlText("TXTPAGE", OCRW->NNUMRECORDSREAD > 0
                                  ? "lese Daten " + std::to_string(OCRW->NNUMRECORDSREAD)
                                  : std::string("Zugriff auf Daten ..."));
}

void DLGCRYSTAL::SCREENINFO()
{
    if (!OCRW)
        return;
    std::string text = pageCounterText(*OCRW);
    // The dots mark a page count that may still grow, because the job has not ended.
    if (!OCRW->LPRINTENDED)
        text += "...";
    setControlText("TXTPAGE", text);
}

// Like the other page handlers, it refreshes the counter after the move, since the displayed page
// may have changed.
void DLGCRYSTAL::PSHFIRSTPAGE()
{
    if (OCRW)
        OCRW->SHOWFIRSTPAGE();
    SCREENINFO();
}

void DLGCRYSTAL::PSHPREVIOUSPAGE()
{
    if (OCRW)
        OCRW->SHOWPREVIOUSPAGE();
    SCREENINFO();
}

void DLGCRYSTAL::PSHNEXTPAGE()
{
    if (OCRW)
        OCRW->SHOWNEXTPAGE();
    SCREENINFO();
}

void DLGCRYSTAL::PSHLASTPAGE()
{
    if (OCRW)
        OCRW->SHOWLASTPAGE();
    SCREENINFO();
}

void DLGCRYSTAL::PSHZOOMNEXTLEVEL()
{
    if (OCRW)
        OCRW->NEXTPRINTWINDOWMAGNIFICATION();
}

void DLGCRYSTAL::PSHZOOM0()
{
    if (OCRW)
        OCRW->ZOOMPREVIEWWINDOW(0);
}

void DLGCRYSTAL::PSHZOOM1()
{
    if (OCRW)
        OCRW->ZOOMPREVIEWWINDOW(1);
}

void DLGCRYSTAL::PSHZOOM2()
{
    if (OCRW)
        OCRW->ZOOMPREVIEWWINDOW(2);
}

// Work on a local copy of the pointer, because finishEnding() sets OCRW to null. The lambda holds
// print by reference, so it has to be run before this method returns. Nothing here touches the
// dialog after the call, which may have ended by then.
void DLGCRYSTAL::runPrint(const std::function<void(CRW&)>& print)
{
    if (!OCRW)
        return;
    // The job stays while the print runs: an end of the dialog meanwhile waits for it.
    CRW* job = OCRW;
    (void)rendering_.runPrint(*this, [job, &print] { print(*job); }, [this] { finishEnding(); });
}

// Failures of the prints and exports are recorded in the job.
void DLGCRYSTAL::PSHEXPORT()
{
    runPrint([](CRW& job) { (void)job.EXPORTTO(); });
}

void DLGCRYSTAL::PSHPRINTON()
{
    // No printer is named, so a CRWREP job asks for one in its print dialog.
    runPrint([](CRW& job) { (void)job.PRINTTO(); });
}

void DLGCRYSTAL::PSHPRINTDIRECT()
{
    runPrint([](CRW& job) { (void)job.PRINTWINDOW(); });
}

void DLGCRYSTAL::PSHCANCEL()
{
    if (OCRW)
        OCRW->CANCELJOB();
    // Disabled after one request; the outcome comes back through rendering_.run() in render(),
    // which decides whether pages made so far are kept.
    control("PSHCANCEL")->setEnabled(false);
}

void DLGCRYSTAL::PSHGOTOPAGE()
{
    // An empty field is ignored here, while leaving the empty field goes to page 0 through
    // eventFilter().
    const std::string text = controlText("SLESEITE");
    if (!text.empty())
        GOTOPAGE(static_cast<int>(rt::Val(text)));
}

void DLGCRYSTAL::GOTOPAGE(int page)
{
    if (OCRW)
        OCRW->SHOWNTHPAGE(page);
    SCREENINFO();
}

// The counter refresh is handed over as a callback, so skipPages() decides when it happens.
void DLGCRYSTAL::PAGESKIP(int count)
{
    if (OCRW)
        skipPages(*OCRW, count, [this] { SCREENINFO(); });
}

void DLGCRYSTAL::PSHINFO()
{
    if (!OCRW)
        return;
    // The type shown is that of table 0 alone, even when the report uses several tables.
    infoBox(this, "Anzahl DB-Tabellen: " + rt::Str(OCRW->GETNTABLES(), 10) + "\r\n" + "DB-Tabellen: " +
                      OCRW->GETTABLES() + "\r\n" + "DB-Typ: " + OCRW->GETNTHTABLETYPE(0) + "\r\n");
}

void DLGCRYSTAL::PSHPAGES()
{
    if (!OCRW)
        return;
    // Fetch the status first, so that the figures below are current, for example "page 3 of 12".
    OCRW->GETJOBSTATUS();
    infoBox(this,
            "page " + std::to_string(OCRW->NDISPLAYPAGEN) + " of " + std::to_string(OCRW->NLATESTPAGEN) +
                "\rStartpage:" + std::to_string(OCRW->NSTARTPAGEN) +
                "\rRecords  :" + std::to_string(OCRW->NNUMRECORDSREAD) + "\rStatus   :" + OCRW->SJOBSTATUS);
}

// Must be called after render(), because previewReady() enables PSHPRINTON again. False changes
// nothing, and PSHPRINTDIRECT stays available either way.
void DLGCRYSTAL::NOPRINTERSELECTION(bool noSelection)
{
    if (noSelection)
        control("PSHPRINTON")->setEnabled(false);
}

void DLGCRYSTAL::ENDDIALOG()
{
    endDialog(0);
}

void DLGCRYSTAL::SHOW(int showState)
{
    if (showState == 0) {
        hide();
        return;
    }
    showModeless();
}

void DLGCRYSTAL::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, so previewPlace() is measured after it.
    DLGCRYSTAL_PLOX::resizeEvent(event);
    fitPreviewInto(SIPRINTJOB, previewPlace());
}

bool DLGCRYSTAL::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the page field goes to the page typed there (0 for none).
    if (event->type() == QEvent::FocusOut && watched == control("SLESEITE"))
        GOTOPAGE(static_cast<int>(rt::Val(controlText("SLESEITE"))));
    // The event is passed on in every case, so the field still does its own focus handling.
    return DLGCRYSTAL_PLOX::eventFilter(watched, event);
}

// ---- CRW's generic preview -------------------------------------------------------------

bool CRW::DLGOUTPUTTOWINDOW(std::string_view title, QWidget* owner, bool noPrinterSelection)
{
    // The dialog is not deleted here: it deletes itself after its end or goes with its owner. The
    // QPointer turns null if that happens during render(), which is why it is tested again before
    // use.
    QPointer<DLGCRYSTAL> dialog = new DLGCRYSTAL(title, this, owner);
    if (!dialog->render(title) || !dialog)
        return false;
    if (dialog->LERRFLAG) {
        dialog->NOPRINTERSELECTION(noPrinterSelection);
        return true;
    }
    // No usable preview came about, so the dialog is ended, and with it this job is closed; after
    // false the caller cannot go on printing with it.
    dialog->ENDDIALOG();
    return false;
}

}  // namespace velm::print
