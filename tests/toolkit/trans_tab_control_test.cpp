// The tab control whose captions pass through the caption hook: which captions are looked
// up under their number, with which default, and which are shown as they are.
#include "toolkit/trans_tab_control.h"

#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "toolkit/message_boxes.h"

#include <gtest/gtest.h>
#include <QLabel>

namespace velm::toolkit {
namespace {

// Knows the caption number 12 as "Zahlung" and records the numbers it is asked for; any
// other number answers its default.
class CaptionHook {
public:
    CaptionHook()
    {
        previous_ = setBoxTextLookup(
            [this](std::string_view section, std::string_view key, std::string_view, std::string_view text) {
                asked.push_back(std::string(section) + " " + std::string(key));
                return key == boxKeyCode(12, 'C') ? std::string("Zahlung") : std::string(text);
            });
    }
    ~CaptionHook() { setBoxTextLookup(previous_); }
    std::vector<std::string> asked;

private:
    BoxTextLookup previous_;
};

TEST(TransTabControl, ACaptionWithANumberIsTheHooksTextForItOthersStayAsTheyAre)
{
    struct Case {
        const char* caption;
        const char* shown;
        bool asked;
    };
    // clang-format off
    const Case cases[] = {
        {"12#*>Bezahlt", "Zahlung", true},
        {"13#*>Offen", "Offen", true},         // the hook gives the default back
        {"7>x#*>Text", "x#*>Text", true},      // the default follows the first ">"
        {"Bezahlt", "Bezahlt", false},
        {"12 Bezahlt", "12 Bezahlt", false},   // a number without the mark
        {"0#*>Bezahlt", "0#*>Bezahlt", false},
        {"#*>Bezahlt", "#*>Bezahlt", false},   // the mark without a number
    };
    // clang-format on
    for (const Case& c : cases) {
        CaptionHook hook;
        EXPECT_EQ(translatedTabCaption(c.caption), c.shown) << c.caption;
        EXPECT_EQ(!hook.asked.empty(), c.asked) << c.caption;
        if (!hook.asked.empty()) {
            EXPECT_EQ(hook.asked.front().substr(0, 8), "CAPTION ") << c.caption;
        }
    }
}

TEST(TransTabControl, AppendedTabsShowTheTranslatedCaptionAndAreFoundByName)
{
    test::guiApplication();
    CaptionHook hook;
    TRANSTABCONTROL tabs;
    auto* paid = new QLabel;
    EXPECT_EQ(tabs.APPENDTAB("BEZAHLT", "12#*>Bezahlt", paid), 0);
    EXPECT_EQ(tabs.APPENDTAB("OFFEN", "Offen", new QLabel), 1);
    EXPECT_EQ(gui::fromQt(tabs.tabText(0)), "Zahlung");
    EXPECT_EQ(gui::fromQt(tabs.tabText(1)), "Offen");
    EXPECT_EQ(tabs.widget(0), paid);
    EXPECT_EQ(tabs.tabIndex("OFFEN"), 1);
    EXPECT_EQ(tabs.tabIndex("FEHLT"), -1);
}

}  // namespace
}  // namespace velm::toolkit
