/*
 * Turns the flat tables of a MenuSpec into Qt menus, a tool bar and a list of accelerator keys,
 * all leading to command ids. The constructor builds the menus and keys at once, while the tool
 * bar waits for the first toolBar() call. Clicks on menu items and buttons go out as the command
 * signal; keys are only looked up, and the caller of commandForKey() has to act on the id. The
 * labels recorded with the menus also supply the status texts of the tool buttons.
 */
#include "platform/gui/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/images.h"
#include "platform/gui/text.h"

namespace velm::gui {

// The spec is held by reference and read again by toolBar() and windowListMenu(), so it must
// outlive this object.
Menu::Menu(const MenuSpec& spec, QObject* parent) : QObject(parent), spec_(spec)
{
    build();
    for (const AcceleratorSpec& accelerator : spec_.accelerators) {
        // Only the first key of a sequence is kept: "Ctrl+K, Ctrl+C" would answer to Ctrl+K alone.
        // Text that yields no key is skipped.
        const QKeySequence keys =
            QKeySequence::fromString(toQt(accelerator.keys), QKeySequence::PortableText);
        if (!keys.isEmpty())
            accelerators_.emplace_back(keys[0], accelerator.id);
    }
}

Menu::~Menu()
{
    // The top-level pop-ups have no parent to delete them. The tool bar may already be gone with
    // its parent widget; its QPointer is then null and the delete does nothing.
    for (QMenu* menu : topMenus_)
        delete menu;
    delete toolBar_.data();
}

void Menu::build()
{
    // For Popup A, Popup B, Item, EndPopup, EndPopup this holds A, then A and B, then A, then
    // nothing; the item lands in B, the innermost.
    std::vector<QMenu*> open;  // the pop-ups being filled, innermost last
    for (const MenuItemSpec& item : spec_.items) {
        switch (item.entry) {
        case MenuEntry::Popup: {
            auto* menu = new QMenu(toQt(item.text));
            if (open.empty())
                topMenus_.push_back(menu);
            else
                open.back()->addMenu(menu);
            menu->menuAction()->setStatusTip(toQt(item.description));
            open.push_back(menu);
            entries_.push_back({item.id,
                                true,
                                {std::string(item.symbol), std::string(item.text),
                                 std::string(item.description), std::string(item.helpContext)}});
            break;
        }
        case MenuEntry::EndPopup:
            if (!open.empty())
                open.pop_back();
            break;
        case MenuEntry::Separator:
            if (!open.empty())
                open.back()->addSeparator();
            break;
        case MenuEntry::Item: {
            // An item outside a pop-up is dropped altogether, with neither an action nor a label.
            if (open.empty())
                break;
            QString text = toQt(item.text);
            if (!item.shortcut.empty())
                text += u'\t' + toQt(item.shortcut);
            QAction* action = open.back()->addAction(text);
            action->setStatusTip(toQt(item.description));
            // Captured by value, because the lambda runs long after the loop variable is gone.
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
            itemActions_.emplace_back(id, action);
            entries_.push_back({item.id,
                                false,
                                {std::string(item.symbol), std::string(item.text),
                                 std::string(item.description), std::string(item.helpContext)}});
            break;
        }
        }
    }
}

const Menu::Entry* Menu::find(int id) const
{
    // The first entry with the id wins, and pop-ups share the list with items. Entries are added
    // only during construction, so pointers and views into them stay valid as long as the menu
    // lives.
    for (const Entry& entry : entries_)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const HyperLabel* Menu::labelFor(int id) const
{
    const Entry* entry = find(id);
    return entry ? &entry->label : nullptr;
}

std::string_view Menu::symbolFor(int id) const
{
    const Entry* entry = find(id);
    // A pop-up gives the same empty view as an unknown id.
    return entry && !entry->popup ? std::string_view(entry->label.name) : std::string_view();
}

bool Menu::isPopup(int id) const
{
    const Entry* entry = find(id);
    return entry && entry->popup;
}

int Menu::commandForKey(QKeyCombination key) const
{
    for (const auto& [combination, id] : accelerators_)
        if (combination == key)
            return id;
    // Since 0 stands for no match, an accelerator should not use 0 as its command id.
    return 0;
}

QMenu* Menu::windowListMenu() const
{
    const int position = spec_.windowListPosition;
    // The position counts top-level pop-ups from 0: with three of them, 2 gives the last, while 3
    // or the default -1 gives null.
    return position >= 0 && position < static_cast<int>(topMenus_.size()) ? topMenus_[position] : nullptr;
}

QAction* Menu::itemAction(int id) const
{
    for (const auto& [itemId, action] : itemActions_)
        if (itemId == id)
            return action;
    return nullptr;
}

QToolBar* Menu::toolBar(QWidget* parent)
{
    if (!spec_.toolBar)
        return nullptr;
    // While the bar exists, later calls return it and ignore their parent argument.
    if (toolBar_)
        return toolBar_;
    const ToolBarSpec& bar = *spec_.toolBar;
    toolBar_ = new QToolBar(toQt(spec_.name), parent);
    toolBar_->setObjectName(toQt(spec_.name) + QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(bar.showTitles ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    QToolBar* subBand = nullptr;
    for (const ToolBarItemSpec& item : bar.items) {
        QToolBar* target = toolBar_;
        // The sub-band is inserted where its first item turns up, so it leads the bar only if the
        // table lists such an item first. Later sub-band items join the same band.
        if (item.subBand) {
            if (!subBand) {  // a flat band of its own at the start of the bar
                subBand = new QToolBar(toolBar_);
                subBand->setObjectName(QStringLiteral("subBand"));
                subBand->setIconSize(toolBar_->iconSize());
                subBand->setToolButtonStyle(toolBar_->toolButtonStyle());
                if (bar.subBandWidth > 0)
                    subBand->setMinimumWidth(bar.subBandWidth);
                toolBar_->addWidget(subBand);
                toolBar_->addSeparator();
            }
            target = subBand;
        }
        // The separator goes to the bar or the sub-band, as the item's flag says, and its id is
        // not registered.
        if (item.picture == 0) {
            target->addSeparator();
            continue;
        }
        QAction* action = target->addAction(toolbarPicture(item.picture), toQt(item.title));
        action->setToolTip(toQt(item.tooltip.empty() ? item.title : item.tooltip));
        if (const HyperLabel* label = labelFor(item.id))  // the status text of the same command
            action->setStatusTip(toQt(label->description));
        action->setCheckable(item.toggle);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
        toolActions_.emplace_back(id, action);
    }
    return toolBar_;
}

QAction* Menu::toolAction(int id) const
{
    for (const auto& [itemId, action] : toolActions_)
        if (itemId == id)
            return action;
    return nullptr;
}

void Menu::setToolButtonPressed(int id, bool pressed)
{
    // Does nothing until toolBar() has built the button. setChecked() does not emit triggered, so
    // showing a state sends no command.
    if (QAction* action = toolAction(id))
        action->setChecked(pressed);
}

}  // namespace velm::gui
