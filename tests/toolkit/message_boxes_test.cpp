/*
 * Checks what the message box functions hand to the screen: text, caption, icon and buttons after
 * defaults, placeholders, replacement texts and cutting have been applied. BoxRecorder collects
 * each request and supplies the answer, so no user is needed. Numbered boxes first pass their text
 * and caption through a lookup hook, which HookRecorder or a lambda replaces for the length of a
 * test. That hook is shared by the whole program, so every test that sets it puts the previous one
 * back.
 */
#include "toolkit/message_boxes.h"

#include "platform/gui/gui_test_app.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/held_text.h"
#include "support/box_recorder.h"

#include <gtest/gtest.h>
#include <tuple>

namespace velm::toolkit {
namespace {

using test::BoxRecorder;

// Holds copies, because the hook receives string views that need not stay valid after the call.
struct HookCall {
    std::string section, key, subkey, defaultText;
};

// Records what the text hook is asked, and answers the default.
class HookRecorder {
public:
    HookRecorder()
    {
        // The hook keeps a pointer to this object, so the recorder must stay where it is until the
        // destructor has put the previous hook back.
        previous_ = setBoxTextLookup([this](std::string_view section, std::string_view key,
                                            std::string_view subkey, std::string_view text) {
            calls.push_back({std::string(section), std::string(key), std::string(subkey), std::string(text)});
            // Handing the default back leaves the boxes as they would be without replacement
            // texts.
            return std::string(text);
        });
    }
    ~HookRecorder() { setBoxTextLookup(previous_); }
    std::vector<HookCall> calls;

private:
    BoxTextLookup previous_;
};

class MessageBoxes : public ::testing::Test {
protected:
    // The boxes belong to the GUI, so the application object has to exist before any test body
    // runs.
    void SetUp() override { test::guiApplication(); }
};

TEST_F(MessageBoxes, PlainBoxesUseTheirDefaultCaptionOnlyWhenTheCaptionIsMissing)
{
    BoxRecorder recorder;
    INFOBOX("eins");
    // An empty caption that is passed on purpose stays empty; only a caption left out becomes
    // "Information". The numbered boxes further down treat this differently.
    INFOBOX("zwei", "");
    FRAGEBOX("drei");
    STOPBOX("vier");
    STOPBOX("f\xFCnf", "Eigene");
    // The loop below reads five entries, so a wrong count must stop the test here.
    ASSERT_EQ(recorder.boxes.size(), 5u);
    const std::tuple<const char*, const char*, gui::MsgIcon, gui::MsgButtons> expected[] = {
        {"eins", "Information", gui::MsgIcon::Information, gui::MsgButtons::Ok},
        {"zwei", "", gui::MsgIcon::Information, gui::MsgButtons::Ok},
        {"drei", "Frage", gui::MsgIcon::Question, gui::MsgButtons::YesNo},
        {"vier", "Stop !", gui::MsgIcon::Stop, gui::MsgButtons::Ok},
        {"f\xFCnf", "Eigene", gui::MsgIcon::Stop, gui::MsgButtons::Ok},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& [text, caption, icon, buttons] = expected[i];
        EXPECT_EQ(recorder.boxes[i].text, text);
        EXPECT_EQ(recorder.boxes[i].caption, caption);
        EXPECT_EQ(recorder.boxes[i].icon, icon);
        EXPECT_EQ(recorder.boxes[i].buttons, buttons);
        EXPECT_EQ(recorder.boxes[i].owner, nullptr);
    }
}

TEST_F(MessageBoxes, QuestionBoxesAnswerTrueOnlyForYes)
{
    {
        BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        EXPECT_FALSE(FRAGEBOX("Weiter?"));
        // A numbered box given an empty caption falls back to "Frage", as the last check in this
        // block shows.
        EXPECT_FALSE(QUESTBOXNR("Weiter?", "", 12));
        EXPECT_EQ(no.boxes.back().caption, "Frage");  // German, as every text of the program
    }
    // Without an answer function the recorder says yes to a question.
    BoxRecorder yes;
    EXPECT_TRUE(FRAGEBOX("Weiter?"));
    EXPECT_TRUE(QUESTBOXNR("Weiter?", "Titel", 12));
    EXPECT_EQ(yes.boxes.back().caption, "Titel");
}

TEST_F(MessageBoxes, NumberedStopBoxGivesEmptyAndBlankCaptionsTheDefaultAndAsksTheHook)
{
    BoxRecorder recorder;
    HookRecorder hook;
    STOPBOXNR("Text", "", 402);
    // Blanks alone count as no caption, just like the empty string, so both boxes show "Problem".
    STOPBOXNR("Text", "   ", 402);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    for (const auto& box : recorder.boxes) {
        EXPECT_EQ(box.caption, "Problem");
        EXPECT_EQ(box.text, "Text");
        EXPECT_EQ(box.icon, gui::MsgIcon::Stop);
    }
    // Two lookups for each box: the text under a key ending in A, then the caption under the same
    // number ending in B.
    ASSERT_EQ(hook.calls.size(), 4u);
    EXPECT_EQ(hook.calls[0].section, "STOPBOX");
    EXPECT_EQ(hook.calls[0].key, std::string(36, '0') + "402A");
    EXPECT_EQ(hook.calls[0].subkey, "");
    EXPECT_EQ(hook.calls[1].key, std::string(36, '0') + "402B");
    // The default caption is filled in before the hook is asked, so the hook sees "Problem" and
    // not the empty caption.
    EXPECT_EQ(hook.calls[1].defaultText, "Problem");
}

TEST_F(MessageBoxes, NumberedInformationBoxAsksTheHookUnderItsNumber)
{
    BoxRecorder recorder;
    HookRecorder hook;
    SHOWINFOTEXT("Keine Teilnehmer", "", 883);
    SHOWINFOTEXT("Anpassen", "Titel", 860);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].caption, "Information");
    EXPECT_EQ(recorder.boxes[0].icon, gui::MsgIcon::Information);
    EXPECT_EQ(recorder.boxes[1].text, "Anpassen");
    EXPECT_EQ(recorder.boxes[1].caption, "Titel");
    ASSERT_EQ(hook.calls.size(), 4u);
    // The section is named after the kind of box, not after the function that was called.
    EXPECT_EQ(hook.calls[0].section, "INFOBOX");
    EXPECT_EQ(hook.calls[0].key, std::string(36, '0') + "883A");
    EXPECT_EQ(hook.calls[1].key, std::string(36, '0') + "883B");
    // Entry 3 is the caption of the second box: each box asks for its text first and its caption
    // second.
    EXPECT_EQ(hook.calls[3].key, std::string(36, '0') + "860B");
}

TEST_F(MessageBoxes, HookReplacementsReachTheBox)
{
    BoxRecorder recorder;
    const BoxTextLookup previous = setBoxTextLookup(
        [](std::string_view section, std::string_view key, std::string_view, std::string_view text) {
            // Only captions, with keys ending in B, are replaced. The section in the answer shows
            // that it came from the hook and not from the "x" passed below.
            return key.back() == 'B' ? std::string(section) + "-Titel" : std::string(text);
        });
    STOPBOXNR("Text", "x", 1);
    // Put back before the ASSERT, which would leave the function on failure with the test's hook
    // still set.
    setBoxTextLookup(previous);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].caption, "STOPBOX-Titel");
}

TEST_F(MessageBoxes, KeyCodesAreTheNumberPaddedToFortyCharacters)
{
    // The letter counts toward the 40 characters: 38 zeros, one digit and B. Three digits leave
    // room for 36 zeros, four for 35.
    EXPECT_EQ(boxKeyCode(7, 'B'), std::string(38, '0') + "7B");
    EXPECT_EQ(boxKeyCode(159, 'A'), std::string(36, '0') + "159A");
    EXPECT_EQ(boxKeyCode(1279, 'C').size(), 40u);
    EXPECT_EQ(GETCAPTIONTEXT("Bitte Ihren Suchbegrif", 1279), "Bitte Ihren Suchbegrif");
}

TEST_F(MessageBoxes, PlaceholderIsReplacedInTextAndCaption)
{
    BoxRecorder recorder;
    // The second argument fills the marker in the text and the fourth the one in the caption. This
    // caption is nothing but the marker, so the inserted name becomes the whole caption.
    STOPBOXPLATZHALTER("Dieser Vereinsschl\xFCssel ist bereits vergeben", std::nullopt, "<<PLACEHOLDER>>",
                       "RV Musterstadt", 33);
    // Every marker in the text is replaced, not just the first, and the empty caption still gets
    // its default.
    STOPBOXPLATZHALTER("Suche <<PLACEHOLDER>> und <<PLACEHOLDER>>", "x", "", std::nullopt, 34);
    // A missing replacement removes the marker and nothing else, so the blank before it stays in
    // "Titel ".
    STOPBOXPLATZHALTER("Ohne <<PLACEHOLDER>>Marke", std::nullopt, "Titel <<PLACEHOLDER>>", std::nullopt, 35);
    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[0].caption, "RV Musterstadt");
    EXPECT_EQ(recorder.boxes[0].text, "Dieser Vereinsschl\xFCssel ist bereits vergeben");
    EXPECT_EQ(recorder.boxes[1].text, "Suche x und x");
    EXPECT_EQ(recorder.boxes[1].caption, "Problem");
    EXPECT_EQ(recorder.boxes[2].text, "Ohne Marke");
    EXPECT_EQ(recorder.boxes[2].caption, "Titel ");
}

// A long search term put into the caption (the judge archive's "not found" box) is cut, so
// that the box stays narrower than the main window; the text keeps everything.
TEST_F(MessageBoxes, ALongCaptionIsCutWithAnEllipsis)
{
    BoxRecorder recorder;
    const std::string term(300, 'M');
    // The caption is short until the term is put in, so the length has to be checked after the
    // replacement.
    STOPBOXPLATZHALTER("Suchbegriff nicht vorhanden", "", kPlaceholder, term, 143);
    STOPBOX(term, std::string_view(term).substr(0, kMaxCaptionLength));
    ASSERT_EQ(recorder.boxes.size(), 2u);
    // The ellipsis is a single Windows-1252 byte, 85, and takes the last place, so a cut caption
    // has exactly the greatest length. A caption of just that length, as in the second box, is
    // left alone.
    EXPECT_EQ(recorder.boxes[0].caption, std::string(kMaxCaptionLength - 1, 'M') + "\x85");
    EXPECT_EQ(recorder.boxes[1].caption, std::string(kMaxCaptionLength, 'M'));
    EXPECT_EQ(recorder.boxes[1].text, term);
}

// A name of a code-page-850 table quoted in a caption that is cut keeps the letters of its
// table in the part that stays (the dotless i of "Yıldız", a stand-in in the program's text).
TEST_F(MessageBoxes, ACutCaptionShowsTheLettersOfTheTextItQuotes)
{
    BoxRecorder recorder;
    const std::string name = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    // Chosen so that the cut falls inside the name: with the blank, the lead leaves two places
    // before the ellipsis, which hold the Y and the first dotless i.
    const std::string lead(kMaxCaptionLength - 4, 'M');
    FRAGEBOX("Entfernen?", std::string_view(lead + " " + name), {{name, rt::CodePage::Oem850}});
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The shown caption is UTF-8: C4 B1 is the dotless i and E2 80 A6 the ellipsis.
    EXPECT_EQ(recorder.boxes[0].shownCaption(), lead + " Y\xC4\xB1\xE2\x80\xA6");
}

// A failure that quotes a letter of a table (a refused copy of the dotless i of a code-page-850
// table, a stand-in in the program's text) shows that letter in either stop box, also behind a
// message put in front of it.
TEST_F(MessageBoxes, AFailureShowsTheLettersOfTheTextItQuotes)
{
    BoxRecorder recorder;
    const std::string letter = rt::convert("\xD5", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    // The letter and its code page travel with the error itself, so the box can restore it without
    // help from the caller. Bytes 84 and 93 are the German quotation marks in Windows-1252.
    const rt::Error refusal =
        rt::withHeld(rt::fail(rt::ErrorKind::Invalid, "Das Zeichen \x84" + letter + "\x93"),
                     {{letter, rt::CodePage::Oem850}});
    STOPBOX(refusal);
    // The new error has a longer message but is made from the old one, so it must take over the
    // held letter as well.
    STOPBOXFAILURE(rt::failAs(refusal, "RICHTER.DBF: " + refusal.message), "Nicht gespeichert.");
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].shownText(), "Das Zeichen \xE2\x80\x9E\xC4\xB1\xE2\x80\x9C");
    // Searched for rather than compared, since the message is only part of a longer text here.
    EXPECT_NE(recorder.boxes[1].shownText().find("\xE2\x80\x9E\xC4\xB1\xE2\x80\x9C"), std::string::npos)
        << recorder.boxes[1].shownText();
}

TEST_F(MessageBoxes, RecordInUseBox)
{
    BoxRecorder recorder;
    HookRecorder hook;
    DATENSATZBELEGT();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].caption, "Problem");
    EXPECT_EQ(recorder.boxes[0].text,
              "Einer oder mehrere Datens\xE4tze werden gerade bearbeitet. Bitte versuchen Sie es sp\xE4ter "
              "noch einmal");
    EXPECT_EQ(recorder.boxes[0].icon, gui::MsgIcon::Stop);
    ASSERT_FALSE(hook.calls.empty());
    // This box goes through the same numbered lookup, under number 159, so its text can be
    // replaced too.
    EXPECT_EQ(hook.calls[0].key, std::string(36, '0') + "159A");
}

TEST_F(MessageBoxes, NumberedTextsComeFromTheProgramsStringTable)
{
    HookRecorder hook;
    EXPECT_EQ(GETDLLTEXT(21023), "DavazAdo - Richterarchiv");
    // A number without an entry gives an empty text. This one is too large for a signed 32-bit
    // integer.
    EXPECT_EQ(GETDLLTEXT(4000000000u), "");
    // The hook is asked for the missing number as well, so a replacement could supply a text for
    // it.
    ASSERT_EQ(hook.calls.size(), 2u);
    EXPECT_EQ(hook.calls[0].section, "STRINGTABLE");
    // Unlike the box keys, this key is the plain number without zeros or a letter.
    EXPECT_EQ(hook.calls[0].key, "21023");
    EXPECT_EQ(hook.calls[0].subkey, "DLLTXT");
}

}  // namespace
}  // namespace velm::toolkit
