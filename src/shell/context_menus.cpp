/*
 * Holds the entries of seven right-click menus as constant tables and turns each into a menu
 * object on request. One macro writes two functions per table: one returns a shared spec built
 * over the table, the other makes a new menu from that spec. A window hands such a menu to
 * attachContextMenu, which opens it on a right click. The chosen item's id then goes through
 * routeContextCommand, which looks up the item's symbol in the menu and calls the owner's method
 * of that name.
 */
#include "shell/context_menus.h"

#include <QMenu>
#include <QWidget>

namespace velm::shell {
namespace {

using gui::endPopup;
using gui::item;
using gui::popup;
using gui::separator;

constexpr gui::MenuItemSpec kReitermelde[] = {
    popup("Reitermelde", 12330, "EDIT"),
    item("&Startbereitschaft", "", 12331, "DOSBEREIT"),
    item("&Pferdezuordnung entfernen", "", 12332, "PFDELETE"),
    endPopup(),
};

constexpr gui::MenuItemSpec kVaTlnPf[] = {
    popup("Dummy", 22226, "_DUMMY"),
    item("&Zeige Erfolge", "", 22227, "SHOWERFOLG", "Zeigt die Erfolge des markierten Eintrages"),
    item("&Als Pferdenachtrag kennzeichnen", "", 22228, "DOPFNACHTRAG"),
    endPopup(),
};

// The numbers link a click to its symbol: choosing "Teilnehmer Kasseneintrag" reports 3956, which
// leads to KABUTEILNEHMER. The help text is split after \xD6 because the "ff" that follows would
// otherwise be read as more hex digits of the escape.
constexpr gui::MenuItemSpec kTeilnehmerVa[] = {
    popup("Dummy", 3952, "_DUMMY"),
    item("&Zeige Erfolge", "", 3953, "SHOWERFOLG", "Zeigt die Erfolge des Teilnehmers"),
    item("&Mail senden an:", "", 3954, "VERBINDEN",
         "\xD6"
         "ffnet das eingerichtete Standard-Mailprogramm"),
    separator(),
    item("&Teilnehmer Kasseneintrag", "", 3956, "KABUTEILNEHMER"),
    item("&Allgemeiner Kasseneintrag", "", 3957, "KABUALLGEMEIN", "ohne Teilnehmerbezug"),
    endPopup(),
};

constexpr gui::MenuItemSpec kBemerkung[] = {
    popup("Dummy", 30758, "_DUMMY"),
    item("&Zeige den gesamten Text", "", 30759, "SHOWFULL"),
    endPopup(),
};

constexpr gui::MenuItemSpec kMultiGeb[] = {
    popup("Dummy", 20313, "_DUMMY"),
    item("&Zeige Kontostand", "", 20314, "SHOWKONTO"),
    endPopup(),
};

constexpr gui::MenuItemSpec kFunktioner[] = {
    popup("Dummy", 30272, "_DUMMY"),
    item("&Veranstaltung zur aktuellen Va hinzuf\xFC"
         "gen",
         "", 30273, "MAKEVAAKTUELL"),
    item("&Info der letzen Abrechnung einf\xFC"
         "gen (wenn vorhanden)",
         "", 30274, "SHOWINFO"),
    endPopup(),
};

constexpr gui::MenuItemSpec kFunktioner2[] = {
    popup("Dummy", 426, "_DUMMY"),
    item("&Aktuelle Veranstaltung archivieren", "", 427, "MAKEVAARCHIV"),
    endPopup(),
};

}  // namespace

// The spec is a function-local static, built on the first call and shared afterwards, while each
// factory call returns a separate menu that the caller owns.
#define VELM_CONTEXT_MENU(specFunction, factory, templateName, entries)          \
    const gui::MenuSpec& specFunction()                                          \
    {                                                                            \
        static const gui::MenuSpec spec{.name = templateName, .items = entries}; \
        return spec;                                                             \
    }                                                                            \
    std::unique_ptr<gui::Menu> factory()                                         \
    {                                                                            \
        return std::make_unique<gui::Menu>(specFunction());                      \
    }

VELM_CONTEXT_MENU(contextReitermeldeSpec, CONTEXTREITERMELDE, "ContextReitermelde", kReitermelde)
VELM_CONTEXT_MENU(contextVaTlnPfSpec, CONTEXTVATLNPF, "ContextVaTlnPf", kVaTlnPf)
VELM_CONTEXT_MENU(contextTeilnehmerVaSpec, CONTEXTTEILNEHMERVA, "ContextTeilnehmerVa", kTeilnehmerVa)
VELM_CONTEXT_MENU(contextBemerkungSpec, CONTEXTBEMERKUNG, "ContextBemerkung", kBemerkung)
VELM_CONTEXT_MENU(contextMultiGebSpec, CONTEXTMULTIGEB, "ContextMultiGeb", kMultiGeb)
VELM_CONTEXT_MENU(contextFunktionerSpec, CONTEXTFUNKTIONER, "ContextFunktioner", kFunktioner)
VELM_CONTEXT_MENU(contextFunktioner2Spec, CONTEXTFUNKTIONER2, "ContextFunktioner2", kFunktioner2)

#undef VELM_CONTEXT_MENU

bool routeContextCommand(const gui::Menu& menu, int id, gui::MethodTarget& owner)
{
    const std::string_view symbol = menu.symbolFor(id);
    // An id without a symbol stops here, so callMethod is never asked for an empty name. With
    // kBemerkung, 30759 gives SHOWFULL.
    return !symbol.empty() && owner.callMethod(symbol);
}

void attachContextMenu(QWidget* control, std::unique_ptr<gui::Menu> menu, gui::MethodTarget& owner)
{
    // Ownership passes from the unique_ptr to the Qt parent, which deletes the menu together with
    // the control. The menu must not be null, and the raw pointer stays valid for both lambdas
    // because they are connected with the control as context.
    gui::Menu* kept = menu.release();
    kept->setParent(control);
    QObject::connect(kept, &gui::Menu::command, control,
                     [kept, &owner](int id) { routeContextCommand(*kept, id, owner); });
    // Without this policy Qt would not emit customContextMenuRequested, and the menu would never
    // open.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [kept, control](const QPoint& at) {
                         // front() on an empty list would be undefined, hence the test. The click
                         // position is relative to the control, but popup() expects screen
                         // coordinates. popup() returns at once; the choice arrives later through
                         // the command signal.
                         if (!kept->topMenus().empty())
                             kept->topMenus().front()->popup(control->mapToGlobal(at));
                     });
}

}  // namespace velm::shell
