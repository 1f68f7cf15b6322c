/*
 * Sends key events to edits in a window and checks two results: which operations the owner is
 * asked for and where the focus ends up. RecordingOwner offers the operations handed to it and
 * logs the calls with the edit and the focus at that moment. The edit classes differ in their
 * keys: SLE reports Enter and moves on, SLE1 moves without reporting, SLE2 reports and stays, and
 * DWCOMBOSLE uses Down to ask for the owner's list. Most tests call build first, press keys
 * through pressAndSettle, and then read owner->calls and focusComesTo.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPushButton>
#include <memory>

#include "toolkit/edit_test_support.h"
#include "toolkit/lvb_text.h"
#include "toolkit/sle.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using toolkit::EditOperation;

// Keeps the owner window and pointers to its three edits. The pointers are valid only after build
// and only until the next build replaces the window.
class KeySchemeTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }

    // Three edits of the given member in a window of their own.
    template <class Edit>
    void build(std::set<EditOperation> provided = {})
    {
        // A second build in the same test destroys the former owner together with its edits, so
        // pointers kept from before must not be used again.
        owner = std::make_unique<RecordingOwner>(std::move(provided));
        // The order of creation and the position from top to bottom agree, so the next control is
        // the next index by either measure.
        for (auto*& edit : edits) {
            edit = new Edit(owner.get(), owner.get());
        }
        // The rows start at y 10, 40 and 70 and are 24 high, so they do not overlap.
        for (int i = 0; i < 3; ++i)
            edits[i]->setGeometry(10, 10 + 30 * i, 100, 24);
        owner->showWithFocusOn(edits[0]);
        // A failed ASSERT leaves build but not the test that called it; the test would go on with
        // an edit that may lack the focus.
        ASSERT_TRUE(test::focusComesTo(edits[0]));
    }

    std::unique_ptr<RecordingOwner> owner;
    toolkit::KeySchemeEdit* edits[3] = {};
};

TEST_F(KeySchemeTest, EnterReportsToTheOwnerWhileTheFocusIsStillInTheEditThenMovesOn)
{
    build<toolkit::SLE>({EditOperation::SLEUSERAKTION});
    edits[0]->setText("Meier");
    pressAndSettle(edits[0], Qt::Key_Return);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::SLEUSERAKTION);
    EXPECT_EQ(owner->calls[0].edit, edits[0]);
    // The report has to come before the move: an owner that asks for the focused control must
    // still find the edit that was confirmed.
    EXPECT_EQ(owner->calls[0].focusDuringCall, edits[0]);
    EXPECT_TRUE(test::focusComesTo(edits[1]));
}

TEST_F(KeySchemeTest, EnterWithoutTheOwnerOperationOnlyMovesTheFocus)
{
    // The owner offers F1KEY but not SLEUSERAKTION, so Enter has nobody to report to and just
    // moves.
    build<toolkit::SLE>({EditOperation::F1KEY});
    pressAndSettle(edits[0], Qt::Key_Return);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(test::focusComesTo(edits[1]));
}

TEST_F(KeySchemeTest, DownAndUpMoveThroughTheControlsAndWrapRound)
{
    build<toolkit::SLE>();
    pressAndSettle(edits[0], Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(edits[1]));
    pressAndSettle(edits[1], Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(edits[2]));
    pressAndSettle(edits[2], Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(edits[0])) << "Down in the last control goes to the first";
    pressAndSettle(edits[0], Qt::Key_Up);
    EXPECT_TRUE(test::focusComesTo(edits[2]));
    pressAndSettle(edits[2], Qt::Key_Up);
    EXPECT_TRUE(test::focusComesTo(edits[1]));
    EXPECT_TRUE(owner->calls.empty());
}

// Keys that come right behind Enter, Down or Up (held keys typed again in one go, keys queued
// while the program was busy) land in the control the key moved to: the focus moves while
// the key is handled, with no turn of the event loop between them.
TEST_F(KeySchemeTest, KeysRightBehindEnterDownAndUpLandInTheControlTheyMovedTo)
{
    struct Road {
        const char* name;
        std::vector<int> moves;  // the key pressed after each text
    };
    for (const Road& road : {Road{"Enter", {Qt::Key_Return, Qt::Key_Return}}, Road{"Down", {Qt::Key_Down, Qt::Key_Down}},
                             Road{"Up", {Qt::Key_Up, Qt::Key_Up}}}) {
        SCOPED_TRACE(road.name);
        // A new window for each road, so no text or focus is left over from the one before.
        build<toolkit::SLE>({EditOperation::SLEUSERAKTION});
        const char* texts[] = {"7", "5", "6"};
        for (int i = 0; i < 3; ++i) {
            // The focus widget is asked for anew before each text and each key, without waiting.
            // If the move were put off to the event loop, "5" would still go to the first edit and
            // make it "75".
            typeText(QApplication::focusWidget(), texts[i]);
            // Three texts need two moves, and moves holds two keys, so the last text is followed
            // by none.
            if (i < 2)
                pressKey(QApplication::focusWidget(), road.moves[static_cast<std::size_t>(i)]);
        }
        // Enter and Down visit the edits as 0, 1, 2. Up wraps from the first to the last and
        // visits 0, 2, 1, so "5" is then in edits[2] and "6" in edits[1].
        const bool down = road.moves[0] != Qt::Key_Up;
        EXPECT_EQ(edits[0]->TEXTVALUE(), "7");
        EXPECT_EQ(edits[down ? 1 : 2]->TEXTVALUE(), "5");
        EXPECT_EQ(edits[down ? 2 : 1]->TEXTVALUE(), "6");
    }
}

TEST_F(KeySchemeTest, FocusMovesSkipDisabledAndHiddenControls)
{
    build<toolkit::SLE>();
    edits[1]->setEnabled(false);
    pressAndSettle(edits[0], Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(edits[2]));
    // Enabled again before it is hidden, so the second half tests hiding alone.
    edits[1]->setEnabled(true);
    edits[1]->hide();
    pressAndSettle(edits[2], Qt::Key_Up);
    EXPECT_TRUE(test::focusComesTo(edits[0]));
}

TEST_F(KeySchemeTest, FunctionKeysReachOnlyTheHandlersTheOwnerHas)
{
    build<toolkit::SLE>({EditOperation::F1KEY, EditOperation::F3KEY, EditOperation::F10KEY});
    // Qt numbers its function keys in sequence, so the loop covers F1 to F10. Ten keys with three
    // offered operations must give three calls, in the order pressed.
    for (int key = Qt::Key_F1; key <= Qt::Key_F10; ++key)
        pressAndSettle(edits[1], key);
    ASSERT_EQ(owner->calls.size(), 3u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::F1KEY);
    EXPECT_EQ(owner->calls[1].operation, EditOperation::F3KEY);
    EXPECT_EQ(owner->calls[2].operation, EditOperation::F10KEY);
    for (const auto& call : owner->calls)
        EXPECT_EQ(call.edit, edits[1]);
    // The keys were sent straight to edits[1] while the focus was in edits[0]. The reports name
    // the edit that got the key, and the focus stays where it was.
    EXPECT_TRUE(test::focusComesTo(edits[0])) << "function keys do not move the focus";
}

TEST_F(KeySchemeTest, TypedLettersWithTheCodesOfFunctionAndArrowKeysAreJustText)
{
    // "p".."y" share their codes with F1..F10, "&" and "(" with Up and Down.
    std::set<EditOperation> all;
    // The owner offers all ten operations, so a letter mistaken for a function key would show up
    // as a call.
    for (int n = 1; n <= 10; ++n)
        all.insert(toolkit::functionKeyOperation(n));
    build<toolkit::SLE>(all);
    // As characters "p" is 112, "y" 121, "&" 38 and "(" 40. An edit that compared the bare number
    // without telling typed characters from keys would swallow them or move the focus.
    typeText(edits[0], "pqrstuvwxy&(");
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(edits[0]->TEXTVALUE(), "pqrstuvwxy&(");
    EXPECT_TRUE(test::focusComesTo(edits[0]));
    // Ten letters and two signs put the caret at 12, behind the last character.
    EXPECT_EQ(edits[0]->cursorPosition(), 12);
}

TEST_F(KeySchemeTest, Sle1EnterMovesWithoutReportingAndF2PostsItsNoticeToTheOwner)
{
    build<toolkit::SLE1>({EditOperation::SLEUSERAKTION, EditOperation::F2KEY});
    int notices = 0;
    // Watches the owner for the notice, because SLE1 tells it about F2 by an event and not by the
    // F2KEY operation, which is offered here and still not called.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == toolkit::kF2Notice)
                ++*count;
            // False lets the event go on to the owner, so counting changes nothing.
            return false;
        }
    } counter(&notices);
    owner->installEventFilter(&counter);
    pressAndSettle(edits[0], Qt::Key_F2);
    EXPECT_EQ(notices, 1);
    pressAndSettle(edits[0], Qt::Key_Return);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(test::focusComesTo(edits[1]));
    // The owner lives on in the fixture after this local filter is gone, so the filter is taken
    // off first.
    owner->removeEventFilter(&counter);
}

TEST_F(KeySchemeTest, Sle2EnterReportsButKeepsTheFocusAndIgnoresArrows)
{
    build<toolkit::SLE2>({EditOperation::SLEUSERAKTION});
    pressAndSettle(edits[0], Qt::Key_Return);
    pressAndSettle(edits[0], Qt::Key_Down);
    pressAndSettle(edits[0], Qt::Key_Up);
    // Three keys and one call: the arrows neither report nor move, and Enter reports without
    // moving.
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::SLEUSERAKTION);
    EXPECT_TRUE(test::focusComesTo(edits[0]));
}

TEST_F(KeySchemeTest, ComboEditDownAsksTheOwnersListAndRightClicksReachTheOwner)
{
    build<toolkit::DWCOMBOSLE>({EditOperation::LISTSELECT, EditOperation::SLEUSERAKTION});
    int rightPresses = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The type is checked before the cast, since the cast to QMouseEvent is valid for
            // mouse events alone.
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                ++*count;
            return false;
        }
    } counter(&rightPresses);
    owner->installEventFilter(&counter);

    pressAndSettle(edits[1], Qt::Key_Down);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::LISTSELECT);
    EXPECT_EQ(owner->calls[0].edit, edits[1]);
    // SLEUSERAKTION is offered, so the unchanged count shows that this edit leaves Enter
    // unreported.
    pressAndSettle(edits[0], Qt::Key_Return);
    EXPECT_EQ(owner->calls.size(), 1u) << "Enter only moves in the combo edit";
    EXPECT_TRUE(test::focusComesTo(edits[1]));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // The press is sent to the edit but counted at the owner, so it counts only if the edit lets
    // it through.
    QCoreApplication::sendEvent(edits[1], &press);
    gui::processPendingEvents();
    EXPECT_EQ(rightPresses, 1);
    owner->removeEventFilter(&counter);
}

// An Enter that moves on is done with: the dialog's default button is not pressed as well
// (a payment would be saved while the focus moves to the field still to be filled).
TEST_F(KeySchemeTest, EnterThatMovesOnDoesNotAlsoPressTheDialogsDefaultButton)
{
    build<toolkit::SLE>({EditOperation::SLEUSERAKTION});
    // The button is added after build, so the focus is already in the first edit when Enter is
    // pressed.
    auto* ok = new QPushButton("OK", owner.get());
    ok->setDefault(true);
    ok->show();
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    pressAndSettle(edits[0], Qt::Key_Return);
    // The one report proves that the edit did handle Enter; without it, zero clicks could also
    // mean that the key was lost.
    EXPECT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(clicks, 0);
}

TEST_F(KeySchemeTest, DataWindowEditsMoveOnlyAmongTheControlsOfTheirFormSurface)
{
    owner = std::make_unique<RecordingOwner>();
    // A control of the same window but not of the surface; a move that went through the whole
    // window could land here.
    auto* outside = new toolkit::SLE(owner.get());
    auto* surface = new QWidget(owner.get());
    surface->setGeometry(0, 40, 200, 100);
    auto* first = new toolkit::DWSLE(surface, owner.get());
    auto* second = new toolkit::DWSLE1(surface, owner.get());
    second->move(0, 40);
    // The focus starts in the last edit of the surface, so the first Down already has to wrap.
    owner->showWithFocusOn(second);
    pressAndSettle(second, Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(first)) << "the focus wraps round within the surface";
    pressAndSettle(first, Qt::Key_Up);
    EXPECT_TRUE(test::focusComesTo(second));
    EXPECT_NE(QApplication::focusWidget(), outside);
}

TEST(LabelledTextTest, FixedTextLabelsItselfWithItsOwnText)
{
    // There is no fixture here to do it, and a widget needs the application object before it is
    // created.
    guiApplication();
    toolkit::LVBTEXT text(nullptr, "Name");
    EXPECT_EQ(gui::fromQt(text.text()), "Name");
    EXPECT_EQ(text.HYPERLABEL().name, "LVBTEXT");
    EXPECT_EQ(text.HYPERLABEL().caption, "Name");
    EXPECT_TRUE(text.HYPERLABEL().description.empty());
    EXPECT_TRUE(text.HYPERLABEL().helpContext.empty());
}

}  // namespace
}  // namespace velm::test
