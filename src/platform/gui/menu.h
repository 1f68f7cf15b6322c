#pragma once
// Menus, tool bars and accelerators declared as tables. Every item carries a command id
// and a label (symbol, caption, status text, help context); tool-bar buttons and
// accelerator keys send the same ids, so a button or key does exactly what the menu item
// of that id does. The window that shows the menu routes a command by the label's symbol
// (see ShellWindow).

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gui/hyper_label.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace velm::gui {

enum class MenuEntry { Popup, Item, Separator, EndPopup };

struct MenuItemSpec {
    MenuEntry entry = MenuEntry::Item;
    std::string_view text{};      // "&" marks the mnemonic letter
    std::string_view shortcut{};  // text shown at the right of the item ("Ctrl+O"); not a key binding
    int id = 0;
    std::string_view symbol{};
    std::string_view description{};  // status-bar text
    std::string_view helpContext{};
};

constexpr MenuItemSpec popup(std::string_view text, int id, std::string_view symbol,
                             std::string_view description = {}, std::string_view help = {})
{
    return {MenuEntry::Popup, text, {}, id, symbol, description, help};
}
constexpr MenuItemSpec item(std::string_view text, std::string_view shortcut, int id, std::string_view symbol,
                            std::string_view description = {}, std::string_view help = {})
{
    return {MenuEntry::Item, text, shortcut, id, symbol, description, help};
}
constexpr MenuItemSpec separator()
{
    return MenuItemSpec{.entry = MenuEntry::Separator};
}
constexpr MenuItemSpec endPopup()
{
    return MenuItemSpec{.entry = MenuEntry::EndPopup};
}

struct AcceleratorSpec {
    std::string_view keys{};  // portable key text: "Alt+F4", "Ctrl+Home", "F2"
    int id = 0;
};

struct ToolBarItemSpec {
    int picture = 0;  // 0: a separator
    int id = 0;
    std::string_view title{};  // shown under the picture when the bar shows titles
    std::string_view tooltip{};
    bool subBand = false;  // on the flat sub-band at the start of the bar
    bool toggle = false;   // a button that stays pressed
};

struct ToolBarSpec {
    bool showTitles = false;
    int subBandWidth = 0;  // pixels; 0 when there is no sub-band
    std::span<const ToolBarItemSpec> items{};
};

struct MenuSpec {
    std::string_view name{};
    std::span<const MenuItemSpec> items{};
    std::span<const AcceleratorSpec> accelerators{};
    std::optional<ToolBarSpec> toolBar{};
    int windowListPosition = -1;  // top-level pop-up that lists the child windows
};

class Menu : public QObject {
    Q_OBJECT
public:
    explicit Menu(const MenuSpec& spec, QObject* parent = nullptr);
    ~Menu() override;

    const MenuSpec& spec() const { return spec_; }

    // The label registered for a command id (items, pop-ups and tool-bar ids alike).
    const HyperLabel* labelFor(int id) const;
    std::string_view symbolFor(int id) const;
    bool isPopup(int id) const;

    // The command of an accelerator key, or 0.
    int commandForKey(QKeyCombination key) const;

    const std::vector<QMenu*>& topMenus() const { return topMenus_; }
    QMenu* windowListMenu() const;
    QAction* itemAction(int id) const;

    // The tool bar, built on first use with the given parent; null when the menu has none.
    QToolBar* toolBar(QWidget* parent);
    QAction* toolAction(int id) const;
    void setToolButtonPressed(int id, bool pressed);

signals:
    void command(int id);

private:
    struct Entry {
        int id;
        bool popup;
        HyperLabel label;
    };
    void build();
    const Entry* find(int id) const;

    const MenuSpec& spec_;
    std::vector<Entry> entries_;
    std::vector<QMenu*> topMenus_;
    std::vector<std::pair<int, QAction*>> itemActions_;
    std::vector<std::pair<QKeyCombination, int>> accelerators_;
    QPointer<QToolBar> toolBar_;
    std::vector<std::pair<int, QAction*>> toolActions_;
};

}  // namespace velm::gui
