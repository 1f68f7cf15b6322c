#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/gui/box_lines.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/message_box.h"
#include "platform/gui/standard_dialogs.h"
#include "support/focus_chain.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using gui::MsgAnswer;
using gui::MsgButtons;

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
};

TEST_F(MessageBoxTest, HookSeesTheRequestAndAnswersInsteadOfTheBox)
{
    std::vector<gui::MessageBoxRequest> seen;
    {
        gui::ScopedMessageBoxHook hook([&](const gui::MessageBoxRequest& request) {
            seen.push_back(request);
            return MsgAnswer::No;
        });
        const MsgAnswer answer = gui::showMessageBox(
            {nullptr, "Achtung", "Veranstaltung l\xf6schen?", gui::MsgIcon::Question, MsgButtons::YesNo, 1});
        EXPECT_EQ(answer, MsgAnswer::No);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Achtung");
    EXPECT_EQ(seen[0].text, "Veranstaltung l\xf6schen?");
    EXPECT_EQ(seen[0].buttons, MsgButtons::YesNo);
    // The hook is gone with its scope: the real box shows again.
    whenModal([](QWidget* box) { pressKey(box, Qt::Key_Return); });
    EXPECT_EQ(gui::showMessageBox({nullptr, "Info", "Fertig", gui::MsgIcon::Information, MsgButtons::Ok, 1}),
              MsgAnswer::Ok);
}

// The real box: a key press, then (if the box is still open) Enter.
MsgAnswer answerWith(MsgButtons buttons, int key, int defaultButton, bool* stayedOpen,
                     QString* texts = nullptr)
{
    *stayedOpen = false;
    whenModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (texts)
            for (QAbstractButton* button : box->buttons())
                *texts += button->text() + u'|';
        pressKey(box, key);
        QCoreApplication::processEvents();
        if (box->isVisible()) {
            *stayedOpen = true;
            pressKey(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton()) : box,
                     Qt::Key_Return);
            if (box->isVisible())
                box->defaultButton()->click();
        }
    });
    return gui::runMessageBox(
        {nullptr, "Frage", "Text\r\nzweite Zeile", gui::MsgIcon::Question, buttons, defaultButton});
}

TEST_F(MessageBoxTest, EscapeFollowsTheWindowsBox)
{
    struct Case {
        MsgButtons buttons;
        int defaultButton;
        MsgAnswer expected;
        bool stayedOpen;  // Escape did nothing, Enter chose the default
    };
    const Case cases[] = {
        {MsgButtons::YesNo, 1, MsgAnswer::Yes, true},
        {MsgButtons::YesNo, 2, MsgAnswer::No, true},
        {MsgButtons::AbortRetryIgnore, 2, MsgAnswer::Retry, true},
        {MsgButtons::YesNoCancel, 1, MsgAnswer::Cancel, false},
        {MsgButtons::OkCancel, 1, MsgAnswer::Cancel, false},
        {MsgButtons::Ok, 1, MsgAnswer::Ok, false},
    };
    for (const Case& c : cases) {
        bool stayedOpen = false;
        EXPECT_EQ(answerWith(c.buttons, Qt::Key_Escape, c.defaultButton, &stayedOpen), c.expected)
            << static_cast<int>(c.buttons);
        EXPECT_EQ(stayedOpen, c.stayedOpen) << static_cast<int>(c.buttons);
    }
}

TEST_F(MessageBoxTest, YesNoBoxHasNoCancelAndGermanButtons)
{
    bool stayedOpen = false;
    QString texts;
    EXPECT_EQ(answerWith(MsgButtons::YesNo, Qt::Key_Escape, 1, &stayedOpen, &texts), MsgAnswer::Yes);
    EXPECT_TRUE(texts.contains("Ja")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("Nein"));
    EXPECT_EQ(texts.count(u'|'), 2);
}

// The buttons carry their letters as in the Windows box: Alt+J (or J alone) answers "Ja",
// Alt+N "Nein", Alt+A "Abbrechen", each box's letters once.
TEST_F(MessageBoxTest, TheButtonsAnswerToTheirLetters)
{
    struct Case {
        MsgButtons buttons;
        Qt::Key letter;
        Qt::KeyboardModifiers modifiers;
        MsgAnswer expected;
        QString texts;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, Qt::Key_N, Qt::AltModifier, MsgAnswer::No, QStringLiteral("&Ja|&Nein|")},
        {MsgButtons::YesNo, Qt::Key_J, Qt::AltModifier, MsgAnswer::Yes, QStringLiteral("&Ja|&Nein|")},
        {MsgButtons::YesNo, Qt::Key_N, Qt::NoModifier, MsgAnswer::No, QStringLiteral("&Ja|&Nein|")},
        {MsgButtons::YesNoCancel, Qt::Key_A, Qt::AltModifier, MsgAnswer::Cancel,
         QStringLiteral("&Ja|&Nein|&Abbrechen|")},
        {MsgButtons::AbortRetryIgnore, Qt::Key_I, Qt::AltModifier, MsgAnswer::Ignore,
         QStringLiteral("&Abbrechen|&Wiederholen|&Ignorieren|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.toStdString());
        QString texts;
        MsgAnswer answer = MsgAnswer::Ok;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            for (QAbstractButton* button : box->buttons())
                texts += button->text() + u'|';
            EXPECT_TRUE(test::becomesActive(box));
            QTest::keyClick(box, c.letter, c.modifiers);
            (void)QTest::qWaitFor([box] { return !box->isVisible(); }, test::kWindowPatienceMs);  // the button shows itself pressed
            if (box->isVisible())
                box->defaultButton()->click();
        });
        answer = gui::runMessageBox({nullptr, "Frage", "Weiter?", gui::MsgIcon::Question, c.buttons, 1});
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(texts.size(), c.texts.size()) << texts.toStdString();
        for (const QString& text : c.texts.split(u'|', Qt::SkipEmptyParts))
            EXPECT_TRUE(texts.contains(text + u'|')) << texts.toStdString();
    }
}

// Qt's print dialog in German marks D twice ("Ausgabe&datei", "&Drucken"): as the program shows
// it, every letter is marked once, Alt+D presses "Drucken" and Alt+A leads to the file.
// A box whose caption names a record (the exam a deletion asks about) is as wide as its caption
// needs, however short its text, so that the title bar does not cut the name; a short caption
// leaves the box as its text makes it.
TEST_F(MessageBoxTest, ABoxIsWideEnoughForItsCaption)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const std::string longCaption = "003 - Beispiel - Basispass mit Durchschnitt BASIS";
    int longWidth = 0;
    int shortWidth = 0;
    for (const auto& [caption, width] : {std::pair{longCaption, &longWidth}, std::pair{std::string("Frage"), &shortWidth}}) {
        whenModal([width](QWidget* box) {
            *width = box->width();
            pressKey(box, Qt::Key_N);
        });
        EXPECT_EQ(gui::runMessageBox({nullptr, caption, "Entfernen ?", gui::MsgIcon::Question, MsgButtons::YesNo, 1}),
                  MsgAnswer::No);
    }
    EXPECT_GT(longWidth, metrics.horizontalAdvance(QString::fromStdString(longCaption)) + 2 * metrics.height());
    EXPECT_LT(shortWidth, longWidth);
}

// A box that lists more rows than its screen can show (the question before the report file
// naming 2,000 participants) lists the rows that fit, first and last, says how many more there
// are, and keeps its question and buttons within the screen's free area; a box that fits shows
// its text whole.
TEST_F(MessageBoxTest, ABoxListingMoreRowsThanFitKeepsItsQuestionAndButtonsOnTheScreen)
{
    constexpr int kRows = 2000;
    std::string text = "Bei diesen Teilnehmern ergeben die gespeicherten Noten andere Werte:";
    for (int row = 1; row <= kRows; ++row)
        text += "\r\nPr\xFC" "fung 001: Teilnehmer " + std::to_string(row) +
                ", Anna (gespeichert: Durchschnitt 4.7, nach den Noten: Durchschnitt 4.5)";
    text += "\r\n\r\nGemeldet werden die gespeicherten Werte.\r\nTrotzdem ausgeben?";
    for (const bool tall : {true, false}) {
        SCOPED_TRACE(tall ? "2000 rows" : "3 rows");
        const std::string shown = tall ? text : "Zwei Teilnehmer:\r\nA\r\nB\r\nTrotzdem ausgeben?";
        QString boxText;
        bool inSight = false;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            boxText = box->text();
            const QRect area = box->screen()->availableGeometry();
            inSight = area.contains(box->frameGeometry());
            for (QAbstractButton* button : box->buttons())
                inSight = inSight && button->isVisible() &&
                          area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) &&
                          box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size()));
            pressKey(box, Qt::Key_N);
        });
        EXPECT_EQ(gui::runMessageBox({nullptr, "Frage", shown, gui::MsgIcon::Question, MsgButtons::YesNo, 2}),
                  MsgAnswer::No);
        EXPECT_TRUE(inSight);
        const QStringList lines = boxText.split(u'\n');
        if (!tall) {
            EXPECT_EQ(lines.size(), 4);
            continue;
        }
        ASSERT_GT(lines.size(), 6);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Bei diesen Teilnehmern")));
        EXPECT_EQ(lines.back(), QStringLiteral("Trotzdem ausgeben?"));
        // The rows shown and those the note counts are the 2,000.
        const auto rowsShown = lines.filter(QStringLiteral("fung 001: Teilnehmer ")).size();
        const QStringList notes = lines.filter(QStringLiteral("weitere Zeilen"));
        ASSERT_EQ(notes.size(), 1) << boxText.toStdString();
        EXPECT_EQ(notes[0], QStringLiteral("\u2026 und %1 weitere Zeilen").arg(kRows - rowsShown));
        EXPECT_GT(rowsShown, 10);
        EXPECT_TRUE(lines.contains(QStringLiteral("Pr\u00FCfung 001: Teilnehmer 1, Anna (gespeichert: Durchschnitt "
                                                  "4.7, nach den Noten: Durchschnitt 4.5)")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Pr\u00FCfung 001: Teilnehmer 2000, Anna (gespeichert: "
                                                  "Durchschnitt 4.7, nach den Noten: Durchschnitt 4.5)")));
    }
}

// A box of few lines that are each too long for the screen (names run together on one line,
// one long list before the question) keeps its first line and its question in sight: the lines
// between go, and a line still too tall is cut short, never the question.
TEST_F(MessageBoxTest, TheNoteOfLinesLeftOutCountsThemInGerman)
{
    // Five lines, four kept: one line is left out, and the note says so in the singular.
    const QStringList five{QStringLiteral("Kopf"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("Frage?")};
    EXPECT_TRUE(gui::keptLines(five, 4).contains(QStringLiteral("\u2026 und 1 weitere Zeile\n")))
        << gui::keptLines(five, 4).toStdString();
    EXPECT_TRUE(gui::keptLines(five, 3).contains(QStringLiteral("\u2026 und 2 weitere Zeilen\n")))
        << gui::keptLines(five, 3).toStdString();
}

TEST_F(MessageBoxTest, ABoxOfFewLongLinesKeepsItsFirstLineAndItsQuestion)
{
    std::string names;
    for (int row = 1; row <= 3000; ++row)
        names += (names.empty() ? "" : ", ") + std::string("Teilnehmer ") + std::to_string(row) + " Anna";
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases{
        {"one long line between", "Bei diesen Teilnehmern fehlt die Note:\r\n" + names + "\r\nTrotzdem ausgeben?"},
        {"two long lines between",
         "Bei diesen Teilnehmern fehlt die Note:\r\n" + names + "\r\n" + names + "\r\nTrotzdem ausgeben?"},
        {"the long line first", "Bei diesen Teilnehmern fehlt die Note: " + names + "\r\nTrotzdem ausgeben?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString boxText;
        bool inSight = false;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            boxText = box->text();
            inSight = box->screen()->availableGeometry().contains(box->frameGeometry());
            pressKey(box, Qt::Key_N);
        });
        EXPECT_EQ(gui::runMessageBox({nullptr, "Frage", c.text, gui::MsgIcon::Question, MsgButtons::YesNo, 2}),
                  MsgAnswer::No);
        EXPECT_TRUE(inSight);
        const QStringList lines = boxText.split(u'\n');
        ASSERT_GE(lines.size(), 2) << boxText.toStdString();
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Bei diesen Teilnehmern fehlt die Note:")))
            << boxText.toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("Trotzdem ausgeben?"));
    }
}

TEST_F(MessageBoxTest, ThePrintDialogMarksEachLetterOnce)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    bool checked = false;
    whenModal([&](QWidget* dialog) {
        checked = true;
        expectUniqueMnemonics(*dialog);
        QAbstractButton* print = nullptr;
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(u'&') == QStringLiteral("Drucken"))
                print = button;
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(QKeySequence::mnemonic(print->text()), QKeySequence(Qt::AltModifier | Qt::Key_D));
        // The file field takes the first letter free: Alt+A, as the handbook says.
        QStringList captions;
        for (const gui::MarkedCaption& caption : gui::markedCaptions(dialog))
            captions << caption.text;
        EXPECT_TRUE(captions.contains(QStringLiteral("&Ausgabedatei:"))) << captions.join(u'|').toStdString();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(gui::printDialog(nullptr, printer));
    EXPECT_TRUE(checked);
}

// "Einstellungen >>" shows the print dialog's options and reads "Einstellungen <<" then, whose
// E "Eigenschaften" marks already: the letters stay unique after each change of the button's
// text, and Alt with the button's letter folds the options up again.
TEST_F(MessageBoxTest, ThePrintDialogKeepsItsLettersUniqueWhenItShowsItsOptions)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QStringList shown;  // the button's text after each press of its letter
    whenModal([&](QWidget* dialog) {
        const auto check = [&] {
            QPushButton* options = nullptr;
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove(u'&').startsWith(QStringLiteral("Einstellungen")))
                    options = button;
            ASSERT_NE(options, nullptr);
            ASSERT_TRUE(test::becomesActive(dialog));
            for (int press = 0; press < 2; ++press) {
                const QString before = options->text();
                const QKeySequence letter = QKeySequence::mnemonic(before);
                ASSERT_FALSE(letter.isEmpty()) << before.toStdString();
                QTest::keySequence(dialog, letter);
                (void)QTest::qWaitFor(
                    [&] { return options->text().remove(u'&') != QString(before).remove(u'&'); },
                    test::kWindowPatienceMs);
                gui::processPendingEvents();
                shown << options->text().remove(u'&').trimmed();
                expectUniqueMnemonics(*dialog);
            }
        };
        check();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(gui::printDialog(nullptr, printer));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Einstellungen <<"), QStringLiteral("Einstellungen >>")}));
}

TEST_F(MessageBoxTest, StandardDialogsAnswerThroughTheirHooks)
{
    gui::FileDialogRequest asked;
    gui::StandardDialogHooks hooks;
    hooks.open = [&](const gui::FileDialogRequest& request) {
        asked = request;
        return gui::FileDialogAnswer{true, "/daten/AEXS000000001.XML", true, 1};
    };
    hooks.folder = [](const gui::FolderDialogRequest&) { return std::string(); };
    gui::ScopedStandardDialogHooks scoped(hooks);
    const gui::FileDialogAnswer answer = gui::openFileDialog({nullptr,
                                                              "Datei \xf6"
                                                              "ffnen",
                                                              "/daten",
                                                              "",
                                                              {{"XML-Dateien", "*.xml"}},
                                                              true});
    EXPECT_TRUE(answer.accepted);
    EXPECT_TRUE(answer.readOnly);
    EXPECT_TRUE(asked.offerReadOnly);
    EXPECT_EQ(asked.filters.at(0).pattern, "*.xml");
    EXPECT_EQ(gui::folderDialog({nullptr, "Ordner", "/"}), "");
}

TEST_F(MessageBoxTest, PostedCommandsRunLaterAndNeverOnAWindowThatIsGone)
{
    std::vector<int> order;
    auto* kept = new QWidget;
    auto* gone = new QWidget;
    gui::postCommand(kept, [&] { order.push_back(1); });
    gui::postCommand(gone, [&] { order.push_back(2); });
    gui::postCommand(kept, [&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    delete gone;
    gui::processPendingEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));

    // A long operation pumps events; a window closed meanwhile is seen through its guard.
    gui::WindowGuard<QWidget> guard(kept);
    gui::postCommand(kept, [kept] { delete kept; });
    EXPECT_FALSE(gui::pumpAndCheck(guard));
}

}  // namespace
}  // namespace velm::test
