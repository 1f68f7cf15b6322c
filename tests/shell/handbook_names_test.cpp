// The handbook quotes the names of the windows, pages, fields, buttons and choices as Velm
// shows them. Every „…“ quote of its source must be a text that one of the windows it
// describes shows (without mnemonic marks), or one of the other texts listed here: file
// names, values of the sample data, texts of Qt's own dialogs and the program's messages,
// each message checked against the program's text where the test can reach it.

#include "data/apr.h"
#include "data/installation_data.h"
#include "data/lvb1.h"
#include "data/data_host.h"
#include "data/event_presence.h"
#include "data/exam_presence.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "events/event_backup.h"
#include "events/event_deletion.h"
#include "events/event_list.h"
#include "events/event_numbers.h"
#include "events/event_restore.h"
#include "events/stammtab.h"
#include "events/vanumdlg.h"
#include "exams/badge_type_chooser.h"
#include "exams/exam_list.h"
#include "exams/exam_master_dialog.h"
#include "exams/model/print_command.h"
#include "exams/result_window.h"
#include "exchange/velm_xml.h"
#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "platform/gui/data_window.h"
#include "platform/gui/date_field.h"
#include "platform/gui/text.h"
#include "platform/report/report_fixture.h"
#include "platform/runtime/codepage.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/dlgdunapdruck.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/data_folder_change.h"
#include "shell/exam_services.h"
#include "shell/menus.h"
#include "shell/reorganisation.h"
#include "shell/report_print.h"
#include "shell/table_upgrade.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/help_documents.h"
#include "support/temp_folders.h"
#include "toolkit/judge_context_menu.h"
#include "toolkit/message_boxes.h"
#include "velm_windows.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <set>
#include <tuple>

namespace velm::shell {
namespace {

using Texts = std::set<std::string>;

// The „…“ quotes of a Markdown text (UTF-8), in their order.
std::vector<std::string> quotesOf(const std::string& markdown)
{
    static constexpr std::string_view kOpen = "\xE2\x80\x9E";   // „
    static constexpr std::string_view kClose = "\xE2\x80\x9C";  // “
    std::vector<std::string> quotes;
    for (std::size_t open = markdown.find(kOpen); open != std::string::npos;
         open = markdown.find(kOpen, open)) {
        const std::size_t start = open + kOpen.size();
        const std::size_t close = markdown.find(kClose, start);
        if (close == std::string::npos)
            break;
        quotes.push_back(markdown.substr(start, close - start));
        open = close + kClose.size();
    }
    return quotes;
}

// A caption as the user reads it: without mnemonic marks and surrounding blanks, in UTF-8.
std::string shown(const QString& caption)
{
    return test::shownMenuText(gui::fromQt(caption.trimmed()));
}

// The edit inside a date field or a drop-down list, whose text the list or field gives.
bool isPartOfAChoice(const QLineEdit& edit)
{
    const QWidget* owner = edit.parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner);
}

// Every text a window shows as it opens: its title, the captions of its buttons, labels, group boxes
// and pages, what its fields hold when it opens, the entries of its lists, the headings of
// its grids and its actions.
void collectShownTexts(const QWidget& window, Texts& into)
{
    const auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty())
            into.insert(shown(text));
    };
    add(window.windowTitle());
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;  // hidden in this use of the window
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(label->text());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget); edit && !isPartOfAChoice(*edit))
            add(edit->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            add(group->title());
        else if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int page = 0; page < tabs->count(); ++page)
                add(tabs->tabText(page));
        else if (const auto* box = qobject_cast<const QComboBox*>(widget))
            for (int row = 0; row < box->count(); ++row)
                add(box->itemText(row));
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model())
            for (int column = 0; column < view->model()->columnCount(); ++column)
                add(view->model()->headerData(column, Qt::Horizontal).toString());
    }
    for (const QAction* action : window.findChildren<QAction*>())
        add(action->text());
}

// The texts of a window with each page of its page controls in turn.
void collectTexts(QWidget& window, Texts& into)
{
    collectShownTexts(window, into);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            collectShownTexts(window, into);
        }
}

// The texts of a menu's entries and of its tool bar's buttons.
void collectTexts(const gui::MenuSpec& menu, Texts& into)
{
    for (const gui::MenuItemSpec& item : menu.items)
        if (!item.text.empty())
            into.insert(test::shownMenuText(item.text));
    if (menu.toolBar)
        for (const gui::ToolBarItemSpec& button : menu.toolBar->items)
            if (!button.title.empty())
                into.insert(rt::toUtf8(button.title));
}

// A quote that is no caption of a window. `program`: the program's own text (Windows-1252)
// that holds it, where the test can reach it; empty for file names, values and the texts of
// Qt's own dialogs.
struct OtherText {
    std::string_view quote;
    std::string_view program{};
};

std::string plain(std::string_view programText)
{
    std::string text = rt::toUtf8(programText);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

const std::vector<OtherText>& otherTexts()
{
    static const std::string unsavedInput = exams::unsavedInputQuestion("\x85");
    static const std::string archiveDiffers = persons::archiveDiffersQuestion("");
    static const std::string archiveChanged = persons::archiveChangedQuestion("");
    // The short names of the example badge types, one a line.
    static const std::string sampleBadgeTypes = [] {
        std::string names;
        for (const data::SeedRow& row : data::badgeTypeSeedRows())
            for (const auto& [field, value] : row)
                if (field == "KURZ")
                    names += "\n" + std::string(value) + "\n";
        return names;
    }();
    static const std::string unreachableFolder =
        dataFolderUnreachableText("\x85", DataFolderProblem::Missing, "Velm.ini");
    static const std::string goneEvent = data::eventGoneText("\x85", "");
    static const std::string judgeGone = exams::judgeGoneText("\x85", "\x85");
    static const std::string dateRange = gui::outOfRangeDateText(QDate(1752, 9, 15), QDate(9999, 12, 31));
    static const std::vector<OtherText> texts{
        // The reading convention of the handbook's introduction.
        {"Menü → Eintrag"},
        // The range a date field's message names, and the sentence an exam list without
        // participants prints.
        {"vom 15.09.1752 bis 31.12.9999", dateRange},
        {"Diese Prüfung hat keine Teilnehmer."},
        // Files, folders, settings and values of the data.
        {"Velm.ini"},
        {"DataFiles", unreachableFolder},
        {"DataFiles=", unreachableFolder},
        {"DATA"},
        // A grade as another program stores it, and as the reorganisation stores it; texts
        // another program stored that are no grade.
        {"7,5"},
        {"7.5.3"},
        {"4.4.9"},
        // Exam numbers: the form Velm gives them, and one of another form another program wrote.
        {"001"},
        {"A01"},
        {"7.5"},
        // The element of the event file that holds the course leader's licence.
        {"Lizenz"},
        {"Abztyp.dbf"},
        {"abztyp.dbf"},
        {"NOTENFOLGE.DBF"},
        {"LAND.DBF"},
        {"APRSTAMM.DBF"},
        {"S000000001APR.DBF"},
        {"Lvbnum.dbf"},
        {"NF.DBF"},
        {"QMSTAMM.DBF"},
        {"QMSTAMMLOC.DBF"},
        {"QMARCHIV.DBF"},
        {"RICHTER.DBF"},
        {"VEREIN.DBF"},
        {"S000000001vapr.dbf"},
        {"PR1.DBF"},
        {"VelmTables repair"},
        {"VelmTables check"},
        {"VelmTables create"},
        {"[Datei]"},
        {"ScramblerKey="},
        {"ScramblerKey"},
        // The encoding an editor saves "Velm.ini" in, as the start's message names it.
        {"ANSI"},
        {"AEX"},
        {".XML"},
        {"APR.DBF"},
        {"APR.alt…"},
        {"S123456789.zip"},
        {".zip"},
        {"ErrorLog"},
        {"VelmHB.pdf"},
        {"hilfe"},
        {"AppsLocal/Report/Velm"},
        {".cdx"},
        {".fpt"},
        {"S000000001", kSampleEventNumber},
        {"Standard - Musterveranstaltung"},
        {"BASIS", sampleBadgeTypes},
        {"RA A", sampleBadgeTypes},
        {"RA A19", sampleBadgeTypes},
        {"RA B19", sampleBadgeTypes},
        {"VOLTI E", sampleBadgeTypes},
        {"FS5 KUTSCHE", sampleBadgeTypes},
        {"WB 1", sampleBadgeTypes},
        {"WB 2", sampleBadgeTypes},
        {"WB 3", sampleBadgeTypes},
        {"LONGE", sampleBadgeTypes},
        {"Deutschland"},
        {"TestVB - Bitte neu wählen"},
        {"SMS,SM*"},
        {"1 / 3"},
        {"Mind. 5.00"},
        {"bestanden"},
        {"gepackt"},
        {"!XTV"},
        {"!!XRW!!"},
        {"!!XRW!!7"},
        // Values a field may hold.
        {"0"},
        {"false"},
        // Qt's own file and print dialogs.
        {"Speichern unter"},
        {"Öffnen"},
        {"Auswählen"},
        {"Bericht exportieren"},
        {"Dateien des Typs"},
        {"In PDF-Datei drucken"},
        {"Ausgabedatei"},
        {"..."},
        {"Einstellungen >>"},
        // The printer set-up.
        {"OK"},
        {"(kein Drucker eingerichtet)"},
        // Message boxes: their captions, buttons and texts.
        {"Ja"},
        {"Nein"},
        {"Abbrechen"},
        {"Die Eingaben f\xC3\xBCr \xE2\x80\xA6 sind noch nicht gespeichert. Jetzt speichern?", unsavedInput},
        {"Velm wird gestartet"},
        // The progress dialog of a backup waiting for another station's lock: its caption and lines.
        {"Information"},
        {"Warte auf"},
        {"gesperrt von anderem Arbeitsplatz"},
        {"Speichern OK", exams::kSavedText},
        {"Der Vermerk 'Bestanden' wird nicht gespeichert!", exams::kTickRefusedText},
        {"Sie haben angegeben, dass der Teilnehmer NICHT bestanden hat. Ist dieses korrekt und wollen Sie jetzt "
         "speichern ?",
         exams::kAskNotPassedText},
        {"Richterzuordnung nur 1 x möglich", exams::kJudgeTwiceCaption},
        {"Velm ist bereits gestartet."},
        {"Velm wird jetzt eine Standardveranstaltung anlegen.", kSampleEventText},
        {"Datenbank:", kCheckProgressText1},
        {"Teilnehmer ins Archiv:", kCatchUpProgressText1},
        {"Berichtigen Sie den genannten Wert mit dem Programm, das ihn gespeichert hat, oder einem dBase-Werkzeug, "
         "oder legen Sie eine Kopie der Tabelle zurück, deren Werte passen (Velm dabei an allen Arbeitsplätzen "
         "geschlossen), und starten Sie Velm dann neu: Velm bietet die Datenanpassung wieder an.",
         kUpgradeValueWayText},
        {"Überprüfung", kCheckProgressText2},
        {"Daten-Verzeichnis wählen", kChooseDataFolderCaption},
        {"Ausgabepfad"},
        {"Datenpfad ändern (Erfahrene Benutzer)", kChangeQuestionCaption},
        {"Diese Veranstaltungsnummer ist bereits vorhanden", events::kNumberExistsText},
        {"Einlesen nicht möglich!", events::kNoVelmFileCaption},
        {"Sie haben keinen gültigen Landesverband ausgewählt", events::kNoFederationText},
        {"ACHTUNG !"},
        {"Sind Sie sicher ?"},
        {"Eine Prüfung dieser Veranstaltung wird gerade an einer anderen Station angelegt.",
         events::kDeleteExamBeingAddedText},
        {"Der Datensatz ist in Bearbeitung"},
        {"Ein anderer Bearbeiter benutzt diesen Datensatz", exams::kSaveLockedText},
        {"Der Datensatz konnte nicht gesperrt werden", exams::kExamLockedForEditText},
        {"Das Fenster der Prüfung wird geschlossen.", exams::kExamWindowClosesText},
        {"Bitte legen Sie die richtige Urkunde in den Drucker und bestätigen Sie mit Ja",
         exams::kRightPaperQuestion},
        {"Ausgabe in das Verzeichnis … erfolgt"},
        {"Export auf Laufwerk … beendet."},
        {"Diese Veranstaltung ist bereits vorhanden"},
        {"Import der Datensicherung erfolgreich beendet", events::kImportDoneText},
        {"Import der Datensicherung abgebrochen", events::kImportAbortedText},
        {"Die Datensicherung wird abgebrochen", events::kBackupCancelledText},
        {"Reorganisation abgeschlossen", kReorgDone},
        {"Ihre Datenanpassung wurde nicht begonnen; die Tabelle bleibt unverändert.", kUpgradeNotBegunText},
        {"älterer Aufbau, noch nicht angepasst", data::kOlderLayoutReason},
        {"Die Tabelle … ist beschädigt: … Soll sie jetzt repariert werden? Vorher werden die Dateien der "
         "Tabelle gesichert."},
        {"Soll sie jetzt neu angelegt werden? Die leere Datei wird vorher gesichert.",
         "Soll sie jetzt neu angelegt werden? Die leere Datei wird vorher gesichert."},
        {"keine Berechtigung (Zugriff verweigert)"},
        {"keine Berechtigung"},
        {"ihre Indexdatei … fehlt"},
        {"Lassen Sie sich von Ihrem Systembetreuer Lese- und Schreibrechte für diese Dateien geben und starten Sie "
         "Velm dann neu.",
         data::kTableRightsWayText},
        {"Die Reorganisation wurde nicht begonnen, weil Velm die Tabellen danach nicht prüfen könnte: …"},
        {"Velm kann die Tabelle nicht reparieren, solange sie nur gelesen werden kann. Lassen Sie sich von Ihrem "
         "Systembetreuer Schreibrechte für die Datei geben und starten Sie Velm dann neu: Der Start bietet die "
         "Reparatur dann an …"},
        {"Velm wird beendet.", kProgramEndsText},
        {"Der Datenordner … ist nicht erreichbar:", unreachableFolder},
        {"Die Veranstaltung … gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gelöscht.",
         goneEvent},
        {"… Einträge für … Datensätze, … fehlen"},
        {"Velm bietet die Reparatur beim nächsten Start wieder an.", kRepairAgainText},
        {"Die Tabelle … ist beschädigt:"},
        {"Velm bietet die Reparatur beim nächsten Start an (vorher werden ihre Dateien gesichert).",
         data::kRepairAtNextStartText},
        {"Folgende Tabellen sind beschädigt und können nicht geöffnet werden (Velm kann sie nicht "
         "reparieren):",
         kUnrepairableHeading},
        {"die Tabellenversion ist unbekannt"},
        {"(kann nicht repariert werden)"},
        {"Listen und Suchen finden dabei alle Datensätze: Velm ordnet sie ohne den Index selbst.",
         kIndexOutOfStepConsequence},
        {"Bis zur Reparatur kann Velm die Tabelle nur lesen; Änderungen an ihr werden abgewiesen.",
         kRepairDeclinedText},
        {"Die Tabelle … konnte nicht repariert werden:"},
        {"… wird an einem anderen Arbeitsplatz benutzt."},
        {"1 Eintrag weicht von den Datensätzen ab (1 mit veraltetem Schlüssel)"},
        {"Folgende Tabellen können nur gelesen werden:"},
        {"Die Tabelle kann nur gelesen werden: …"},
        {"Die Tabelle kann nicht gelesen werden: …"},
        {"Eine Tabelle der Prüfung kann nicht gelesen werden: …"},
        {"Die Liste bleibt leer.", data::kListStaysEmptyText},
        {"Die Liste wird neu angezeigt.", toolkit::kListShownAnewText},
        {"Diesen Richter gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xC3\xB6scht.",
         persons::kJudgeGoneText},
        {"W\xC3\xA4hlen Sie den Richter neu.", judgeGone},
        {"Diesen Richter bearbeitet gerade eine andere Station.", persons::kJudgeHeldText},
        {"Diesen Verein bearbeitet gerade eine andere Station.", persons::kClubHeldText},
        {"Das Teilnehmerarchiv f\xC3\xBChrt f\xC3\xBCr diese Person andere Angaben als diese Pr\xC3\xBC" "fung",
         archiveDiffers},
        {"Das Teilnehmerarchiv f\xC3\xBChrt f\xC3\xBCr diese Person inzwischen andere Angaben, als dieses "
         "Formular zeigte",
         archiveChanged},
        // The example line of that question, with the form's value as typed.
        {"hier", archiveChanged},
        {"hier ge\xC3\xA4ndert zu", archiveChanged},
        {"Neue Str 10"},
        {"Gasse 2"},
        {"Es wurde nichts gespeichert.", data::kNothingSavedText},
        {"Die Auswahlliste bleibt leer.", data::kChoiceStaysEmptyText},
        {"Der Ausdruck der Sortierung … kann nicht gelesen werden."},
        {"Das Archiv kann nicht gelesen werden: …"},
        {"unvollständig (abgeschnitten)"},
        {"leer"},
        {"Das Archiv … kann nicht überschrieben werden: …"},
        {"Dieser Name kann nicht verwendet werden"},
        {"Den Ordner … gibt es nicht …"},
        {"… und … weitere Zeilen"},
        // The label an exam without a mark sequence keeps at position 1.
        {"Best./n.Bestanden", exams::kWithoutSequenceLabel},
        {"In den Ordner … kann nicht geschrieben werden: …"},
        {"Xml-Exort in Arbeit. Bitte warten Sie.", exchange::kReportRunningText},
        {"BCKData"},
        {"….1.bak"},
        {"APRSTAMM.DBF.1.bak"},
        {"APRSTAMM.CDX.1.bak"},
        {".bak"},
        {"Datenanpassung", kUpgradeQuestion},
        {"Datenanpassung ! Bitte stellen Sie sicher, das Velm nicht im Netzwerk mehrfach geöffnet ist.",
         kUpgradeQuestion},
        {"Anpassung erfolgt", kUpgradeDoneText},
        {"Angepasst werden die Tabellen:", kUpgradeTablesText},
        {"Diese Tabellen sind beschädigt und werden erst nach ihrer Reparatur angepasst; sie bleiben unverändert:",
         kUpgradeDamagedLeftText},
        {"Sie haben die Datenanpassung abgelehnt. …"},
        {"Bis zur Anpassung kann Velm diese Tabellen nur lesen; Änderungen an ihnen werden abgewiesen:",
         kOlderLayoutHeldText},
        {"älterer Aufbau, noch nicht angepasst (Velm bietet die Datenanpassung beim nächsten Start wieder an)",
         data::kOlderLayoutReason},
        {"beschädigt (…); älterer Aufbau, noch nicht angepasst (Velm bietet beim nächsten Start die Reparatur und "
         "danach die Datenanpassung an)"},
        {"wie Velm sie vor der Reparatur vorfand", kBeforeRepairText},
        {"beim Start an einem anderen Arbeitsplatz benutzt und deshalb nicht geprüft (Velm prüft sie beim nächsten "
         "Start)",
         data::kUncheckedReason},
        {"noch von keiner Prüfung der Tabellen angesehen (…)"},
        {"älterer Aufbau, noch von keiner Prüfung der Tabellen angesehen (…)"},
        {"Velm hat die Tabellen deshalb nicht geprüft.", kCheckNotRunText},
    };
    return texts;
}

class HandbookNames : public VelmWindows {
protected:
    // The texts of every window the handbook describes, built as the program builds them.
    Texts windowTexts()
    {
        Texts texts{std::string(kPlainCaption)};
        for (const gui::MenuSpec* menu :
             {&emptyShellMenuSpec(), &ergMenueSpec(), &toolkit::contextRichterAuswahlSpec()})
            collectTexts(*menu, texts);
        forEachDialog([&](std::string_view, QWidget& dialog) { collectTexts(dialog, texts); });
        forEachResultWindow([&](std::string_view, QWidget& result) { collectTexts(result, texts); });
        EXPECT_TRUE(previewTexts(texts)) << "the preview of a list did not open";
        return texts;
    }

    // The preview of a list, as the print driver opens it; closed once its texts are read.
    bool previewTexts(Texts& texts)
    {
        bool seen = false;
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(window->OCRYSTAL.data());
            if (!preview || seen)
                return;
            seen = true;
            timer->stop();
            collectTexts(*preview, texts);
            preview->control<QPushButton>("ENDE")->click();
        });
        timer->start(5);
        ReportRequest request;
        request.report = listReport(3);
        window->_CRDRUCK(request);
        delete timer;
        return seen;
    }
};

TEST_F(HandbookNames, EveryQuotedNameIsWhatAWindowShowsOrAListedText)
{
    const Texts shownTexts = windowTexts();
    const std::string handbook = test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    const std::vector<std::string> quotes = quotesOf(handbook);
    ASSERT_FALSE(quotes.empty()) << "the handbook quotes the names of the windows";
    for (const std::string& quote : quotes) {
        if (shownTexts.contains(quote))
            continue;
        const auto other = std::find_if(otherTexts().begin(), otherTexts().end(),
                                        [&](const OtherText& text) { return text.quote == quote; });
        if (other == otherTexts().end()) {
            ADD_FAILURE() << "\xE2\x80\x9E" << quote
                          << "\xE2\x80\x9C is shown by no window the handbook describes: write a name as the "
                             "window shows it, and list any other quoted text (a file name, a value, a "
                             "message) in otherTexts()";
            continue;
        }
        if (!other->program.empty()) {
            EXPECT_NE(plain(other->program).find(quote), std::string::npos)
                << quote << " is not in the program's text: " << plain(other->program);
        }
    }
    for (const OtherText& text : otherTexts())
        EXPECT_NE(std::find(quotes.begin(), quotes.end(), text.quote), quotes.end())
            << text.quote << " is listed, but the handbook no longer quotes it";
}

// The handbook's example of a federation the event dialog shows grey, as one missing from the
// federation list, is none that a fresh data folder's list holds: those the dialog shows as
// every entry of the list.
TEST(HandbookQuotes, TheExampleOfAFederationMissingFromTheListIsNoneAFreshFolderLists)
{
    test::TempDir folder;
    const data::FixedDataHost host(folder.path());
    ASSERT_TRUE(data::seedInstallationTables(host).ok());
    std::vector<std::string> listed;
    {
        data::LVB1 federations(host);
        ASSERT_TRUE(federations.isOpen()) << federations.STATUS();
        for (federations.GOTOP(); !federations.eof(); federations.SKIP())
            listed.push_back(gui::toQt(rt::AllTrim(federations.VBNAME())).toStdString());
    }
    ASSERT_FALSE(listed.empty());
    const std::string handbook = test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    const std::string opening = "fehlt sie der Liste (";
    const std::size_t start = handbook.find(opening);
    ASSERT_NE(start, std::string::npos) << "the handbook says how a federation missing from the list shows";
    const std::string example = handbook.substr(start, handbook.find(')', start) - start);
    for (const std::string& name : listed)
        EXPECT_EQ(example.find(name), std::string::npos) << example;
}

TEST(HandbookQuotes, ACaptionIsReadWithoutItsMnemonicMarkAndEveryQuoteIsFound)
{
    test::shellApplication();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Druckauswahl"));
    new QPushButton(QStringLiteral("&Speichern"), &window);
    new QPushButton(QStringLiteral("Drucken && Schlie\u00DFen"), &window);
    Texts texts;
    collectTexts(window, texts);
    EXPECT_EQ(texts, (Texts{"Druckauswahl", "Speichern",
                            "Drucken & Schlie\xC3\x9F"
                            "en"}));
    EXPECT_EQ(quotesOf("Klicken Sie auf \xE2\x80\x9E&Speichern\xE2\x80\x9C, dann auf \xE2\x80\x9E"
                       "A \xE2\x80\xA6 B\xE2\x80\x9C."),
              (std::vector<std::string>{"&Speichern", "A \xE2\x80\xA6 B"}));
}

}  // namespace
}  // namespace velm::shell
