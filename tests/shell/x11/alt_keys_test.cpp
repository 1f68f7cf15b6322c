// Alt with a letter, a digit or a comma that no control uses types nothing into any kind of
// edit of the programs, with real key strokes on an X server of the test's own: each kind of
// edit stands in a form beside a button "&Speichern"; Alt with an unused key leaves its text
// as it was and beeps once, Alt+S presses the button as before, and the characters a German
// keyboard types with AltGr go in.

#include "controls/calc_edits.h"
#include "controls/edit_kinds.h"
#include "controls/right_sle.h"
#include "platform/gui/date_field.h"
#include "platform/gui/sound.h"
#include "platform/gui/time_field.h"
#include "shell/shell_test_support.h"
#include "support/real_keys.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/sle.h"
#include "toolkit/sle_masks.h"
#include "toolkit/sle_numeric.h"

#include <gtest/gtest.h>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace velm::test {
namespace {

struct EditKind {
    const char* name;
    std::function<QWidget*(QDialog& form)> make;
    bool typesText;  // takes letters (AltGr's characters among them), not only digits
};

QWidget* placed(QDialog& form, QWidget* edit)
{
    form.layout()->addWidget(edit);
    return edit;
}

const EditKind kEditKinds[] = {
    {"SLE (text)", [](QDialog& form) { return placed(form, new toolkit::SLE(&form)); }, true},
    {"DWSLE (form text)", [](QDialog& form) { return placed(form, new toolkit::DWSLE(&form)); }, true},
    {"SLENUMERIC (amount)", [](QDialog& form) { return placed(form, new toolkit::SLENUMERIC(&form)); }, false},
    {"DWWNSLENUMERICVELM (grade)",
     [](QDialog& form) { return placed(form, new toolkit::DWWNSLENUMERICVELM(&form)); }, false},
    {"MASLEDATE (masked date)", [](QDialog& form) { return placed(form, new toolkit::MASLEDATE(&form)); }, false},
    {"SLETIME (masked time)", [](QDialog& form) { return placed(form, new toolkit::SLETIME(&form)); }, false},
    {"DateField (date)", [](QDialog& form) { return placed(form, new gui::DateField(&form)); }, false},
    {"TimeField (time)", [](QDialog& form) { return placed(form, new gui::TimeField(&form)); }, false},
    {"editable drop-down", [](QDialog& form) {
         auto* box = new QComboBox(&form);
         box->setEditable(true);
         return placed(form, box);
     }, true},
    {"RIGHTSLE (VelmControls)",
     [](QDialog& form) { return placed(form, new controls::RIGHTSLE(&form, 501, {}, {120, 20})); }, true},
    {"SEARCHSLE (VelmControls search)",
     [](QDialog& form) { return placed(form, new controls::SEARCHSLE(&form, 502, {}, {120, 20})); }, true},
    {"CALCSLE (VelmControls amount)",
     [](QDialog& form) { return placed(form, new controls::CALCSLE(&form, 503, {}, {120, 20})); }, false},
    {"DATESLE (VelmControls date)",
     [](QDialog& form) { return placed(form, new controls::DATESLE(&form, 504, {}, {120, 20})); }, false},
};

// The text a control shows: its line edit's.
QString shownText(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* box = qobject_cast<QComboBox*>(edit))
        return box->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        return spin->text();
    return {};
}

class AltKeysByRealKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellApplication();
        previousBeep = gui::setBeepHook([this](unsigned) { ++beeps; });
        ASSERT_TRUE(parkPointer());
    }
    void TearDown() override { gui::setBeepHook(std::move(previousBeep)); }

    // The form with the edit of the kind and "&Speichern", shown with the edit focused.
    QWidget* showForm(QDialog& form, const EditKind& kind)
    {
        new QVBoxLayout(&form);
        QWidget* edit = kind.make(form);
        auto* save = new QPushButton(QStringLiteral("&Speichern"), &form);
        form.layout()->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, &form, [this] { ++saves; });
        form.show();
        form.activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        return edit;
    }

    int beeps = 0;
    int saves = 0;
    gui::BeepHook previousBeep;
};

// Alt with a letter, a digit, a comma or with Shift and a letter, none of which the form
// uses: the text stays, a beep for each; Alt+S then presses "Speichern".
TEST_F(AltKeysByRealKeys, UnusedAltKeysTypeNothingInAnyEditAndBeep)
{
    const QStringList unused{"alt+q", "alt+n", "alt+5", "alt+comma", "alt+shift+x", "alt+9"};
    for (const EditKind& kind : kEditKinds) {
        SCOPED_TRACE(kind.name);
        QDialog form;
        QWidget* edit = showForm(form, kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return holdsTheKeyboard(edit) || holdsTheKeyboard(edit->focusProxy()); },
                                    kRealKeyPatienceMs))
            << keyboardState();
        const QString before = shownText(edit);
        beeps = 0;
        saves = 0;
        KeyRoad road({{"the edit has the keyboard", [] { return true; }, unused},
                      {"the unused keys beeped", [&] { return beeps == unused.size(); }, {"alt+s"}},
                      {"Alt+S pressed \"Speichern\"", [&] { return saves == 1; }, {}}});
        EXPECT_TRUE(road.run()) << road.failure() << " (beeps " << beeps << ")";
        EXPECT_EQ(shownText(edit).toStdString(), before.toStdString());
    }
}

// The characters a German keyboard types with AltGr go into every edit that takes text.
TEST_F(AltKeysByRealKeys, AltGrCharactersGoIn)
{
    QProcess german;
    german.start(QStringLiteral("setxkbmap"), {QStringLiteral("de")});
    ASSERT_TRUE(german.waitForFinished(kRealKeyPatienceMs) && german.exitCode() == 0)
        << german.readAllStandardError().toStdString();
    const QStringList altGr{"ISO_Level3_Shift+q", "ISO_Level3_Shift+e", "ISO_Level3_Shift+ssharp",
                            "ISO_Level3_Shift+7", "ISO_Level3_Shift+0", "ISO_Level3_Shift+plus"};
    const QString typed = QString::fromUtf8("@\xE2\x82\xAC\\{}~");
    for (const EditKind& kind : kEditKinds) {
        if (!kind.typesText)
            continue;
        SCOPED_TRACE(kind.name);
        QDialog form;
        QWidget* edit = showForm(form, kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return holdsTheKeyboard(edit); }, kRealKeyPatienceMs)) << keyboardState();
        beeps = 0;
        KeyRoad road({{"the edit has the keyboard", [] { return true; }, altGr},
                      {"every character is in", [&] { return shownText(edit) == typed; }, {}}});
        EXPECT_TRUE(road.run()) << road.failure() << ": \"" << shownText(edit).toStdString() << "\"";
        EXPECT_EQ(beeps, 0);
    }
}

}  // namespace
}  // namespace velm::test
