// Every dialog and list window of Velm opens with the focus in its first input field (its
// list, for a list window), and Tab goes through its controls in reading order, or by their
// numbers where the form's users are told so (the new-event dialog, the event's master-data
// pages, the participant dialog): each window is built as the program builds it, shown, and
// walked with Tab and Shift+Tab (the reading order and its slack are described in
// support/focus_chain.h). In the entry forms Enter and Up go where Tab and Shift+Tab go.

#include "platform/gui/tab_order.h"
#include "support/focus_chain.h"
#include "support/menu_letters.h"
#include "support/focus_waits.h"
#include "velm_windows.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>

namespace velm::shell {
namespace {

struct Expected {
    std::string_view firstField;
    // The whole Tab order from the first field, where the window's table lists its controls
    // far from the order the form reads; empty where the reading-order check says enough.
    std::vector<std::string_view> order{};
};

const std::map<std::string_view, Expected>& expectations()
{
    static const std::map<std::string_view, Expected> expected{
        {"Veranstaltungsauswahl",
         {"LBVA", {"LBVA", "VANEU", "VAEDIT", "VADELETE", "ZIPOUT", "ZIPIN", "OK", "ABBRUCH"}}},
        // It opens where the nine digits are typed, its letter "S" standing ready before them;
        // Tab comes round to the letter last.
        {"Neue Veranstaltung", {"NUMMER", {"NUMMER", "ANLEGEN", "ABBRUCH", "LVIMPORT", "ALPHA"}}},
        // The first page: the end date follows the begin date, the country the place, and
        // "Va-Ende wie Beginn" comes last.
        {"Veranstaltung Stammdaten",
         {"ODCVAART",
          {"ODCVAART", "ODCVABEZ", "ODCBTRNUM", "ODCBETRIEB", "ODCLVBOX", "ODCBEGINN", "ODCENDE", "ODCOSTRASSE",
           "ODCOPLZ", "ODCOORT", "ODCOLAND", "OCCSETVAENDE", "VORLAGE", "READVORLAGE", "SPEICHERN", "ABBRUCH",
           "TABCONTROL1"}}},
        {"Abzeichenpr\xFC"
         "fungen",
         {"LBPR", {"LBPR", "PRNEU", "PREDIT", "PRDELETE", "OK", "ABBRUCH"}}},
        {"Abzeichenart", {"SUCHE"}},
        {"Abzeichenpr\xFC"
         "fung Stammdaten",
         {"DATUM",
          {"DATUM", "ZEIT", "RICHTER1", "AUSWAHL1", "RICHTER2", "AUSWAHL2", "RDELETE", "RICHTER3", "AUSWAHL3",
           "SPEICHERN", "ABBRUCH"}}},
        // Down the name column first, then the address and the communication, the person
        // number and the sex, the buttons, the horse and the club.
        {"Teilnehmerdaten",
         {"VNAME",
          {"VNAME", "NNAME", "ARISTO", "AKADEMIKER", "GEBURTSTAG", "STRA", "LAND", "PLZ", "ORT", "TELEFON1",
           "TELEFON2", "EMAIL", "RPNR", "SEX", "SPEICHERN", "ABBRUCH", "PFERD", "ARCHIV", "VEREIN", "VEREINNAME",
           "KEINVEREIN"}}},
        {"Teilnehmerarchiv", {"ARCHIV"}},
        {"Vereinsarchiv", {"BROWSER"}},
        {"Verein", {"VNAME"}},
        {"Richterarchiv", {"BROWSER"}},
        {"Richterdaten", {"PNR"}},
        {"Druckauswahl", {"TEILNEHMER"}},
        // The result windows open on their participant list; Tab (and Enter) go through the
        // positions, then the pass box (and the licence box) to "Speichern", the reset last.
        {kSampleExams[0].second, {"NAMEBOX", {"NAMEBOX", "NOTE1", "NOTE2", "PRUEFUNGOK", "SPEICHERN", "DELETE"}}},
        {kSampleExams[1].second,
         {"NAMEBOX", {"NAMEBOX", "NOTE1", "NOTE2", "PRUEFUNGOK", "FUEHRERSCHEINYES", "SPEICHERN", "DELETE"}}},
    };
    return expected;
}

void checkFocusChain(std::string_view name, QWidget& window, QWidget* shown = nullptr, bool closeAfter = true)
{
    SCOPED_TRACE(std::string(name));
    const auto expected = expectations().find(name);
    ASSERT_NE(expected, expectations().end()) << "no expectation for this window";
    test::expectFocusChain(window, expected->second.firstField, expected->second.order, shown, closeAfter);
}

class FocusChain : public VelmWindows {};

TEST_F(FocusChain, EveryDialogOpensInItsFirstFieldAndTabsInReadingOrder)
{
    forEachDialog([](std::string_view name, QWidget& dialog) { checkFocusChain(name, dialog); });
}

// The entry forms: Enter and Up in each edit go where Tab and Shift+Tab go, on every page of
// the event's master data.
TEST_F(FocusChain, EnterAndUpGoWhereTabAndShiftTabGoInEveryEntryForm)
{
    const std::set<std::string_view> entryForms{"Neue Veranstaltung", "Veranstaltung Stammdaten",
                                                "Abzeichenpr\xFC" "fung Stammdaten", "Teilnehmerdaten", "Verein",
                                                "Richterdaten"};
    forEachDialog([&](std::string_view name, QWidget& dialog) {
        if (!entryForms.contains(name))
            return;
        SCOPED_TRACE(std::string(name));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        auto* pages = dialog.findChild<QTabWidget*>();
        for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
            SCOPED_TRACE(page + 1);
            if (pages) {
                pages->setCurrentIndex(page);
                if (QWidget* first = gui::firstInputField(pages->currentWidget()))
                    first->setFocus(Qt::OtherFocusReason);
            }
            test::expectKeysFollowTab(dialog);
        }
        dialog.hide();
    });
}

TEST_F(FocusChain, TheResultWindowTabsThroughThePositionsToSpeichern)
{
    window->show();
    forEachResultWindow([this](std::string_view name, QWidget& result) { checkFocusChain(name, result, window.get(), false); });
}

// Velm's menus, the main window's own and those it shows while a result window is active:
// no two entries of one level mark the same letter.
TEST_F(FocusChain, EveryMenuEntryMarksALetterOfItsOwnAtItsLevel)
{
    window->show();
    {
        SCOPED_TRACE("Velm");
        velm::test::expectMenuLetters(*window->menuBar());
    }
    forEachResultWindow([this](std::string_view name, QWidget&) {
        SCOPED_TRACE(std::string(name));
        velm::test::expectMenuLetters(*window->menuBar());
    });
}

}  // namespace
}  // namespace velm::shell
