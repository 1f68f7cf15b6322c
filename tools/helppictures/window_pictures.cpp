/*
 * Drives the real windows through a small sample session and saves a PNG of each stage.
 * writeWindowPictures builds a throwaway program and data folder, runs the startup check there and
 * passes one main window to the picture functions in turn. Their order matters: examPictures saves
 * the exam that resultPictures later opens, and both work on the same data folder. The Pictures
 * object goes along, draws the windows and gathers failure texts, so one missing picture does not
 * stop the others. An empty text at the end means success.
 */
#include "window_pictures.h"

#include "events/event_list.h"
#include "events/stammtab.h"
#include "exams/exam_master_dialog.h"
#include "exams/result_window.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/gui/data_window.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/message_box.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "toolkit/sle_numeric.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace velm::helpdocs {
namespace {

namespace fs = std::filesystem;

// "RA A" among the example badge types a fresh data folder gets: an exam with four grades
// and their average.
constexpr std::uint32_t kRidingBadgeRecord = 2;
constexpr const char* kRidingExamName = "Beispiel - Reitabzeichen nach Folge A RA A";
constexpr int kNewParticipantCommand = 14588;  // "Daten" -> "Neuer Teilnehmer"

// What the pictures show of the sample participant.
constexpr std::pair<const char*, const char*> kParticipantFields[] = {
    {"VNAME", "Anna"}, {"NNAME", "M\xFCller"}, {"STRA", "Am Reitplatz 3"},
    {"PLZ", "12345"},  {"ORT", "Lindenhof"},
};
// Pairs the position handed to gradeEdit with the text put into that field, written with a decimal
// comma as a German user types it.
constexpr std::pair<int, const char*> kGrades[] = {{1, "7,5"}, {2, "8"}, {3, "6,5"}, {4, "7"}};

class Pictures {
public:
    explicit Pictures(fs::path folder) : folder_(std::move(folder)) {}

    // A window as the user sees it, drawn offscreen into the picture `name`.
    void take(QWidget& window, const char* name)
    {
        // The window must be shown and its pending events handled before the grab, so that layout
        // and painting are done when the picture is drawn.
        window.show();
        gui::processPendingEvents();
        const QString file = QString::fromStdString((folder_ / name).string());
        if (!window.grab().save(file, "PNG"))
            failures_ += QStringLiteral("Das Bild %1 kann nicht geschrieben werden. ").arg(file);
        // Hidden again but not closed, so the caller can change the window and take it once more,
        // as eventPictures does with two pages of one dialog.
        window.hide();
    }
    // Texts are joined with a space between them; failures() trims the last one, so an empty
    // result still means that nothing failed.
    void fail(const QString& why) { failures_ += why + u' '; }
    QString failures() const { return failures_.trimmed(); }

private:
    fs::path folder_;
    QString failures_;
};

// Runs `fill` on the next modal dialog once its loop has started.
void whenModalOpens(std::function<void(QWidget*)> fill)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [fill, attempt] {
        // With no visible modal dialog yet, the check repeats after 5 ms. Once one is found, fill
        // runs a single time and no further timer is set.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            fill(modal);
        else
            QTimer::singleShot(5, *attempt);
    };
    // The first check is only queued here, so this returns at once. Call it before the step that
    // opens the dialog: a modal dialog blocks its caller, and the timer then fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, *attempt);
}

void fillParticipant(persons::VAREITER& dialog)
{
    for (const auto& [control, text] : kParticipantFields)
        dialog.setControlText(control, text);
    // The result of fromYmd is dereferenced unchecked, which relies on 17 May 1990 being a real
    // date. Keep any replacement a valid one.
    persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
    dialog.noClubBox()->setChecked(true);
}

void eventPictures(shell::VELMSHELLWINDOW& window, const fs::path& iniFile, Pictures& pictures)
{
    {
        events::VERANSTALTUNG list(window, &window);
        pictures.take(list, "veranstaltungsauswahl.png");
    }
    events::STAMMTAB master(&window, window.dataHost(), iniFile);
    master.SETVANUM("S123456789");
    master.SETUP(nullptr, false, true);
    auto* pages = master.control<QTabWidget>("TABCONTROL1");
    if (!pages) {
        pictures.fail(QStringLiteral("Der Dialog der Stammdaten hat keine Seiten."));
        return;
    }
    pictures.take(master, "stammdaten-veranstaltung.png");
    // Tab pages count from 0, so this is the third page. The picture before it shows the page that
    // is current after SETUP.
    pages->setCurrentIndex(2);
    pictures.take(master, "stammdaten-geschaeftsverbindung.png");
}

// The exam's master data as they are filled for a new exam, then saved, so that the result
// window can show the exam.
void examPictures(shell::VELMSHELLWINDOW& window, Pictures& pictures)
{
    // Declared before the dialog that receives it, so it is destroyed after that dialog.
    shell::ShellExamHost host(window);
    exams::PRSTAMMDAT master(&window, host);
    master.SETDATA(kRidingBadgeRecord, true);
    pictures.take(master, "pruefung-stammdaten.png");
    master.SPEICHERN();
}

// Only draws the filled dialog and never saves it. The participant in the result window is entered
// separately by resultPictures.
void participantPictures(shell::VELMSHELLWINDOW& window, Pictures& pictures)
{
    persons::VAREITER dialog(&window, window.dataHost());
    dialog.SETUP(0);
    fillParticipant(dialog);
    pictures.take(dialog, "teilnehmerdaten.png");
}

// The main window with the exam's result window: one participant, added as the user adds
// one, with grades typed into the grade fields.
void resultPictures(shell::VELMSHELLWINDOW& window, Pictures& pictures)
{
    window.CPRNUM = "001";
    window.CPRBEZEICH = kRidingExamName;
    window.OPENPRUEFUNG();
    // The cast gives null when the active child is missing or of another type, for instance when
    // the exam did not open; that becomes a failure text.
    auto* result = qobject_cast<exams::ERGDAT*>(window.activeChild());
    if (!result) {
        pictures.fail(
            QStringLiteral("Das Erfassungsfenster der Beispielpr\u00FCfung \u00F6ffnet sich nicht."));
        return;
    }
    // Must be set up before the command below, which opens the dialog and would otherwise wait
    // with nobody to fill it. A modal of another type is left untouched.
    whenModalOpens([](QWidget* modal) {
        if (auto* dialog = qobject_cast<persons::VAREITER*>(modal)) {
            fillParticipant(*dialog);
            dialog->SPEICHERN();
        }
    });
    window.dispatchCommand(kNewParticipantCommand);
    for (const auto& [position, grade] : kGrades) {
        toolkit::DWWNSLENUMERICVELM* edit = result->gradeEdit(position);
        edit->setFocus();
        edit->setTEXTVALUE(grade);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The Return key goes straight to the field as if typed after the grade. Events are then
        // processed so that work queued by one grade is finished before the next is entered.
        QApplication::sendEvent(edit, &enter);
        gui::processPendingEvents();
    }
    pictures.take(window, "erfassung.png");
}

}  // namespace

QString writeWindowPictures(const fs::path& folder)
{
    // Removed with its contents when the function ends, so each run starts without data from an
    // earlier one.
    QTemporaryDir root;
    if (!root.isValid())
        return QStringLiteral("Kein tempor\u00E4rer Ordner f\u00FCr die Bilder der Fenster.");
    const fs::path programFolder = fs::path(root.path().toStdString()) / "Programm";
    const fs::path dataFolder = fs::path(root.path().toStdString()) / "DATA";
    fs::create_directories(programFolder);
    fs::create_directories(dataFolder);

    // The questions of a first start and of a save are answered as an office answers them.
    gui::ScopedMessageBoxHook answers([](const gui::MessageBoxRequest& request) {
        // Without this hook a message box would wait for a click that never comes. It stays in
        // force until the function returns, which covers the saves as well as the startup check.
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    shell::installStartupServices(shell::shellServices());
    shell::installExamServices(shell::shellServices());
    auto window = std::make_unique<shell::VELMSHELLWINDOW>();
    // The paths have to be set before runStartupCheck, which gets only the window and must find
    // the temporary folders there.
    window->CDATAPATH = dataFolder.string();
    window->_CDATAPATH = dataFolder.string();
    window->_CBACKUPPATH = (programFolder / "BCKData").string();
    window->_CAPPLPATH = programFolder.string() + "/";
    if (!shell::runStartupCheck(*window))
        return QStringLiteral("Der Datenordner f\u00FCr die Bilder der Fenster kann nicht angelegt werden.");

    Pictures pictures(folder);
    eventPictures(*window, programFolder / "Velm.ini", pictures);
    examPictures(*window, pictures);
    participantPictures(*window, pictures);
    {
        print::DRUCKWND choice(window.get());
        pictures.take(choice, "druckauswahl.png");
    }
    // Comes last because it opens the exam inside the main window and so changes what that window
    // shows.
    resultPictures(*window, pictures);
    window.reset();
    return pictures.failures();
}

}  // namespace velm::helpdocs
