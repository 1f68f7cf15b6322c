// Every dialog and list window of Velm opens with the focus in its first input field (its
// list, for a list window), and Tab goes through its controls in reading order: each window
// is built as the program builds it, shown, and walked with Tab and Shift+Tab (the reading
// order and its slack are described in support/focus_chain.h).

#include "support/focus_chain.h"
#include "velm_windows.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <map>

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
        {"Neue Veranstaltung", {"ALPHA"}},
        {"Veranstaltung Stammdaten", {"ODCVAART"}},
        {"Abzeichenpr\xFC"
         "fungen",
         {"LBPR", {"LBPR", "PRNEU", "PREDIT", "PRDELETE", "OK", "ABBRUCH"}}},
        {"Abzeichenart", {"SUCHE"}},
        {"Abzeichenpr\xFC"
         "fung Stammdaten",
         {"DATUM",
          {"DATUM", "ZEIT", "RICHTER1", "AUSWAHL1", "RICHTER2", "AUSWAHL2", "RDELETE", "RICHTER3", "AUSWAHL3",
           "SPEICHERN", "ABBRUCH"}}},
        {"Teilnehmerdaten",
         {"VNAME",
          {"VNAME", "RPNR", "NNAME", "GEBURTSTAG", "ARISTO", "AKADEMIKER", "SEX", "STRA", "VEREINNAME", "VEREIN",
           "KEINVEREIN", "LAND", "PLZ", "ORT", "TELEFON1", "TELEFON2", "EMAIL", "PFERD", "SPEICHERN", "ABBRUCH",
           "ARCHIV"}}},
        {"Teilnehmerarchiv", {"ARCHIV"}},
        {"Vereinsarchiv", {"BROWSER"}},
        {"Verein", {"VNAME"}},
        {"Richterarchiv", {"BROWSER"}},
        {"Richterdaten", {"PNR"}},
        {"Druckauswahl", {"TEILNEHMER"}},
        // The result windows open on their participant list.
        {kSampleExams[0].second, {"NAMEBOX"}},
        {kSampleExams[1].second, {"NAMEBOX"}},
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

TEST_F(FocusChain, TheResultWindowTabsInReadingOrder)
{
    window->show();
    forEachResultWindow([this](std::string_view name, QWidget& result) { checkFocusChain(name, result, window.get(), false); });
}

}  // namespace
}  // namespace velm::shell
