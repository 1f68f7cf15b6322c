/*
 * Checks the shell's context menus at three levels: their built content, the routing of a command
 * number to an owner's method, and the full path from a triggered action to that owner. Menus come
 * from the factory functions and are read through their Qt objects. A recording owner stands in
 * for a window, so routing is judged by the method names it collects, in call order.
 */
#include "shell/context_menus.h"

#include "platform/gui/text.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>

namespace velm::shell {
namespace {

class ContextMenus : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, and the menus and the grid below
    // are widgets.
    void SetUp() override { test::shellApplication(); }
};

// Needs at least one top menu, since front() on an empty list is undefined. Ampersands stay in the
// texts, and a separator reads as "-".
std::vector<std::string> itemTexts(const gui::Menu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.topMenus().front()->actions())
        texts.push_back(action->isSeparator() ? "-" : gui::fromQt(action->text()));
    return texts;
}

TEST_F(ContextMenus, EveryMenuHasOnePopupWithItsItems)
{
    using Texts = std::vector<std::string>;
    const struct {
        std::unique_ptr<gui::Menu> menu;
        const char* popup;
        Texts items;
    } menus[] = {
        {CONTEXTREITERMELDE(), "Reitermelde", {"&Startbereitschaft", "&Pferdezuordnung entfernen"}},
        {CONTEXTVATLNPF(), "Dummy", {"&Zeige Erfolge", "&Als Pferdenachtrag kennzeichnen"}},
        {CONTEXTTEILNEHMERVA(),
         "Dummy",
         {"&Zeige Erfolge", "&Mail senden an:", "-", "&Teilnehmer Kasseneintrag", "&Allgemeiner Kasseneintrag"}},
        {CONTEXTBEMERKUNG(), "Dummy", {"&Zeige den gesamten Text"}},
        {CONTEXTRICHTERAUSWAHL(),
         "Dummy",
         {"&Richter - Selektion nach Qualifikation", "&Parcourchef - Selektion nach Qualifikation",
          "&Gesamt - (Ri/PC) Selektion nach Qualifikation"}},
        {CONTEXTMULTIGEB(), "Dummy", {"&Zeige Kontostand"}},
        {CONTEXTFUNKTIONER(),
         "Dummy",
         {"&Veranstaltung zur aktuellen Va hinzuf\xFCgen",
          "&Info der letzen Abrechnung einf\xFCgen (wenn vorhanden)"}},
        {CONTEXTFUNKTIONER2(), "Dummy", {"&Aktuelle Veranstaltung archivieren"}},
    };
    for (const auto& entry : menus) {
        SCOPED_TRACE(entry.popup);
        // An assertion that ends the test here, because the next lines call front().
        ASSERT_EQ(entry.menu->topMenus().size(), 1u);
        EXPECT_EQ(gui::fromQt(entry.menu->topMenus().front()->title()), entry.popup);
        EXPECT_EQ(itemTexts(*entry.menu), entry.items);
    }
    const auto participants = CONTEXTTEILNEHMERVA();
    // The literal is split after \xD6, as a hex escape would otherwise take in the following "ff"
    // as further digits.
    EXPECT_EQ(participants->labelFor(3954)->description,
              "\xD6"
              "ffnet das eingerichtete Standard-Mailprogramm");
    EXPECT_EQ(participants->labelFor(3957)->name, "KABUALLGEMEIN");
    EXPECT_TRUE(participants->isPopup(3952));
}

// An owner with only the judge selections.
class JudgeArchive : public gui::MethodTarget {
public:
    std::vector<std::string> called;
    bool callMethod(std::string_view name) override
    {
        for (const char* own : {"RISELECTQUALI", "PCSELECTQUALI", "SELECTQUALI"})
            if (gui::sameSymbol(name, own)) {
                // Stores the spelling from the list, not the caller's, so the expected names don't
                // depend on how the request was written.
                called.emplace_back(own);
                return true;
            }
        return false;
    }
    bool hasMethod(std::string_view) const override { return false; }
};

TEST_F(ContextMenus, ChosenItemRunsTheOwnersMethodAndUnknownSymbolsDoNothing)
{
    JudgeArchive archive;
    const auto judges = CONTEXTRICHTERAUSWAHL();
    // 14012 is the second item and 14013 the third, hence PCSELECTQUALI before SELECTQUALI in the
    // record.
    EXPECT_TRUE(routeContextCommand(*judges, 14012, archive));
    EXPECT_TRUE(routeContextCommand(*judges, 14013, archive));
    EXPECT_FALSE(routeContextCommand(*judges, 14010, archive));  // the pop-up itself
    EXPECT_EQ(archive.called, (std::vector<std::string>{"PCSELECTQUALI", "SELECTQUALI"}));

    const auto other = CONTEXTMULTIGEB();
    // The owner's callMethod answers false for this item's symbol, so the record keeps its two
    // entries.
    EXPECT_FALSE(routeContextCommand(*other, 20314, archive));
    EXPECT_EQ(archive.called.size(), 2u);
}

TEST_F(ContextMenus, AttachedMenuRoutesItsCommandsToTheOwner)
{
    // Declared before the grid and so destroyed after it: the attached menu calls this owner by
    // reference.
    JudgeArchive archive;
    QWidget grid;
    attachContextMenu(&grid, CONTEXTRICHTERAUSWAHL(), archive);
    EXPECT_EQ(grid.contextMenuPolicy(), Qt::CustomContextMenu);
    auto* menu = grid.findChild<gui::Menu*>();
    ASSERT_NE(menu, nullptr);
    // Triggering the action takes the same route as a click without opening the pop-up; 14011 is
    // the first item.
    menu->itemAction(14011)->trigger();
    EXPECT_EQ(archive.called, (std::vector<std::string>{"RISELECTQUALI"}));
}

}  // namespace
}  // namespace velm::shell
