/*
 * Adds tabs whose captions may be swapped by number and whose names are kept as tab data, so a tab
 * is found again by name whatever its caption shows.
 */
#include "toolkit/trans_tab_control.h"

#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"

#include <QTabBar>

namespace velm::toolkit {

namespace {

constexpr std::string_view kNumberMark = "#*>";

}  // namespace

std::string translatedTabCaption(std::string_view caption)
{
    if (caption.find(kNumberMark) == std::string_view::npos)
        return std::string(caption);
    const double number = rt::Val(caption);
    if (number <= 0)
        return std::string(caption);
    // With "12#*>Orders" the number is 12 and the default text is "Orders".
    const std::string_view defaultText = caption.substr(caption.find('>') + 1);
    return GETCAPTIONTEXT(defaultText, static_cast<long long>(number));
}

int TRANSTABCONTROL::APPENDTAB(std::string_view name, std::string_view caption, QWidget* page,
                               const QIcon& image)
{
    const int index = addTab(page, image, gui::toQt(translatedTabCaption(caption)));
    tabBar()->setTabData(index, gui::toQt(name));
    return index;
}

int TRANSTABCONTROL::tabIndex(std::string_view name) const
{
    const QString wanted = gui::toQt(name);
    // Of two tabs with the same name the one with the lower index is found.
    for (int i = 0; i < count(); ++i)
        if (tabBar()->tabData(i).toString() == wanted)
            return i;
    return -1;
}

}  // namespace velm::toolkit
