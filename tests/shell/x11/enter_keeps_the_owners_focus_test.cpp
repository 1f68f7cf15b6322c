// Enter in a field whose dialog acts on it (VelmTurnier's competition assignment and payment
// split): where the dialog puts the focus during the key (a refusal naming a field, its own
// next field), the keys typed right after Enter land there, not one control further. Real
// keys typed 0, 100 and 150 ms behind Enter on the test's own X server; the boxes are answered
// at once, as a user who reads fast does.

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "support/box_recorder.h"
#include "support/real_keys.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/server_steps.h"
#include "tournament/geldpruefung.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <map>
#include <memory>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEvent = "S000000001";

class SplitHost : public tournament::FeeCaptureHost {
public:
    explicit SplitHost(fs::path folder) : data_(std::move(folder), kEvent) {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }

private:
    data::FixedDataHost data_;
};

class EnterKeepsTheOwnersFocus : public IsolatedFolders, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        guiApplication();
        rt::settings().deletedHidden = true;
        ASSERT_TRUE(parkPointer());
        fs::create_directories(dataFolder());
        fs::create_directories(programFolder());
        ASSERT_TRUE(tournament::fees::prepareFeeTables(dataFolder(), kEvent).ok());
        host = std::make_unique<SplitHost>(dataFolder());
    }
    void TearDown() override
    {
        payments.reset();
        IsolatedFolders::TearDown();
    }

    std::unique_ptr<dbs::DbServer> open(std::string_view className)
    {
        auto path = data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), kEvent);
        return std::make_unique<dbs::DbServer>(dbs::OpenSpec{*path, true, false});
    }

    // Shows the dialog with the keyboard in `field`.
    static void showWithFocusIn(QDialog& dialog, QWidget* field)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([field] { return holdsTheKeyboard(field); }, kRealKeyPatienceMs));
    }

    // Presses Enter and types `text` behind it at the case's pace; true once `landed` holds.
    bool enterAndType(const QString& text, const std::function<bool()>& landed)
    {
        TypingAhead typist;
        if (!typist.start({QStringLiteral("Return")}, GetParam(), text))
            return false;
        const bool typed = typist.finished();
        return QTest::qWaitFor(landed, kRealKeyPatienceMs) && typed;
    }

    std::unique_ptr<SplitHost> host;
    std::unique_ptr<dbs::DbServer> payments;
};

// The competition assignment, adding a row and changing one: a refused competition ends in
// the competition field, refused start places (also too many for one competition) in the
// start-place field with its entry typed over, and an added assignment in the competition
// field for the next one. A corrected change stored by the next Enter is the typed one.
TEST_P(EnterKeepsTheOwnersFocus, TheCompetitionAssignmentTakesTheCorrectionWhereItPutTheFocus)
{
    struct Case {
        const char* name;
        bool changing;  // the first row (05 with 2 places) is being changed
        const char* competition;
        const char* places;
        const char* landsIn;
        const char* expected;  // the field's text once the digits are typed
        bool storedByEnter = false;  // the next Enter stores the corrected change
    };
    const std::string assignment = "05020690" + std::string(388, ' ');
    for (const Case& typedCase : {Case{"refused competition", false, "", "2", "TEILSCHECK", "7"},
                                  Case{"refused start places", false, "5", "0", "TEILBAR", "3"},
                                  Case{"too many start places", false, "6", "10", "TEILBAR", "3"},
                                  Case{"added assignment", false, "5", "2", "TEILSCHECK", "7"},
                                  Case{"change: refused competition", true, "0", "2", "TEILSCHECK", "7"},
                                  Case{"change: refused start places", true, "5", "0", "TEILBAR", "5", true},
                                  Case{"change: too many start places", true, "6", "10", "TEILBAR", "5"}}) {
        SCOPED_TRACE(typedCase.name);
        BoxRecorder boxes;
        tournament::CompetitionExchange exchange{assignment, "92", "Muster"};
        tournament::GELDPRUEFUNG dialog(nullptr, exchange);
        dialog.SETDATA();
        if (typedCase.changing)
            dialog.EDIT();
        dialog.setControlText("TEILSCHECK", typedCase.competition);
        dialog.setControlText("TEILBAR", typedCase.places);
        ASSERT_NO_FATAL_FAILURE(showWithFocusIn(dialog, dialog.edit("TEILBAR")));
        const QString typed = QString::fromLatin1(typedCase.expected);
        QLineEdit* field = dialog.edit(typedCase.landsIn);
        EXPECT_TRUE(enterAndType(typed, [field, typed] { return field->text() == typed; }))
            << "\"" << typedCase.landsIn << "\" holds \"" << field->text().toStdString() << "\", "
            << keyboardState();
        EXPECT_TRUE(holdsTheKeyboard(field)) << keyboardState();
        if (std::string_view(typedCase.name) != "added assignment") {  // a refusal changes no row
            EXPECT_EQ(dialog.rows().text(), assignment);
        }
        if (typedCase.storedByEnter) {
            // The next Enter stores the change (05 with 5 places) and ends it, nothing else.
            TypingAhead typist;
            ASSERT_TRUE(typist.start({QStringLiteral("Return")}, 0, {}));
            EXPECT_TRUE(typist.finished());
            EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.LNEU; }, kRealKeyPatienceMs))
                << keyboardState();
            EXPECT_EQ(dialog.rows().text(), "05050690" + std::string(388, ' '));
            EXPECT_TRUE(dialog.isVisible());
        }
        dialog.hide();
    }
}

// The payment split's "PK": Enter and Tab move on to the name field (the look-up buttons
// beside "PK" come after the buttons), so a name typed right behind them is kept; from the
// name they move on to the cheque share.
TEST_P(EnterKeepsTheOwnersFocus, ThePaymentSplitTakesTheNameAndShareTypedBehindTheFieldsBefore)
{
    payments = open("SCHECK");
    ASSERT_TRUE(payments->APPEND());
    ASSERT_TRUE(payments->FIELDPUT("RPNR", dbs::FieldValue(std::string("V000001"))));
    ASSERT_TRUE(payments->FIELDPUT("ARPNR", dbs::FieldValue(std::string("V000001"))));
    ASSERT_TRUE(payments->FIELDPUT("BUCHART", dbs::FieldValue(std::string("N"))));
    ASSERT_TRUE(payments->COMMIT());
    ASSERT_TRUE(payments->UNLOCK());
    BoxRecorder boxes;
    tournament::AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    QLineEdit* key = dialog.edit("RPNR");
    QLineEdit* name = dialog.edit("NAME");
    for (const char* moveOn : {"Return", "Tab"}) {
        SCOPED_TRACE(moveOn);
        dialog.setControlText("RPNR", "1111111");
        dialog.setControlText("NAME", "");
        ASSERT_NO_FATAL_FAILURE(showWithFocusIn(dialog, key));
        TypingAhead typist;
        ASSERT_TRUE(typist.start({QString::fromLatin1(moveOn)}, GetParam(), QStringLiteral("Eins")));
        const bool typed = typist.finished();
        EXPECT_TRUE(QTest::qWaitFor([name] { return name->text() == QStringLiteral("Eins"); }, kRealKeyPatienceMs) &&
                    typed)
            << "the name field holds \"" << name->text().toStdString() << "\", " << keyboardState();
        EXPECT_TRUE(holdsTheKeyboard(name)) << keyboardState();
        EXPECT_EQ(key->text(), QStringLiteral("1111111"));
        // From the name on to the cheque share, the amount typed behind the key landing there.
        QLineEdit* cheque = dialog.edit("TEILSCHECK");
        TypingAhead amount;
        ASSERT_TRUE(amount.start({QString::fromLatin1(moveOn)}, GetParam(), QStringLiteral("10")));
        const bool amountTyped = amount.finished();
        EXPECT_TRUE(QTest::qWaitFor([cheque] { return cheque->text() == QStringLiteral("10"); }, kRealKeyPatienceMs) &&
                    amountTyped)
            << "the name holds \"" << name->text().toStdString() << "\", " << keyboardState();
        EXPECT_EQ(name->text(), QStringLiteral("Eins"));
        dialog.setControlText("TEILSCHECK", "");
        dialog.hide();
    }
}

// The payment split: Enter in "Ant.Bar" stores the row and the next row starts at "PK", where
// the key typed behind Enter goes; a refused row keeps the focus in the field the refusal
// names.
TEST_P(EnterKeepsTheOwnersFocus, ThePaymentSplitTakesTheNextKeyWhereItPutTheFocus)
{
    payments = open("SCHECK");
    ASSERT_TRUE(payments->APPEND());
    for (const auto& [name, value] : std::map<std::string, std::string>{{"RPNR", "V000001"},
                                                                        {"ARPNR", "V000001"},
                                                                        {"BUCHART", "N"},
                                                                        {"BUCHART2", "R"},
                                                                        {"BUKEY", "0001V000001"},
                                                                        {"NAME", "Muster"}})
        ASSERT_TRUE(payments->FIELDPUT(name, dbs::FieldValue(value)));
    ASSERT_TRUE(payments->FIELDPUT("SCHECK", dbs::FieldValue(150.0)));
    ASSERT_TRUE(payments->COMMIT());
    const std::uint32_t payer = payments->RECNO();
    ASSERT_TRUE(payments->UNLOCK());
    payments->GOTO(payer);
    BoxRecorder boxes;
    tournament::AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();

    // A row without its name: refused, the focus in the name field.
    dialog.setControlText("RPNR", "1111111");
    dialog.setControlText("TEILSCHECK", "10");
    dialog.setControlText("TEILBAR", "5");
    ASSERT_NO_FATAL_FAILURE(showWithFocusIn(dialog, dialog.edit("TEILBAR")));
    QLineEdit* name = dialog.edit("NAME");
    EXPECT_TRUE(enterAndType(QStringLiteral("Eins"), [name] { return name->text() == QStringLiteral("Eins"); }))
        << "the name field holds \"" << name->text().toStdString() << "\", " << keyboardState();

    // The whole row: stored, and the next key starts the next row at "PK".
    dialog.edit("TEILBAR")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsTheKeyboard(dialog.edit("TEILBAR")); }, kRealKeyPatienceMs));
    QLineEdit* key = dialog.edit("RPNR");
    EXPECT_TRUE(enterAndType(QStringLiteral("2222222"), [key] { return key->text() == QStringLiteral("2222222"); }))
        << "\"PK\" holds \"" << key->text().toStdString() << "\", " << keyboardState();
    EXPECT_TRUE(holdsTheKeyboard(key)) << keyboardState();
    gui::processPendingEvents();
    dialog.hide();

    // One split row, stored as typed; the payer's own record unchanged.
    tournament::fees::scopeTo(*payments, "BSRT", "RV000001");
    const std::vector<std::uint32_t> rows = tournament::fees::visibleRecords(*payments);
    payments->clearScope();
    ASSERT_EQ(rows.size(), 2u) << boxes.captionsAndTexts();
    for (std::uint32_t row : rows) {
        payments->GOTO(row);
        if (row == payer)
            continue;
        EXPECT_EQ(tournament::fees::text(*payments, "RPNR"), "1111111");
        EXPECT_EQ(tournament::fees::text(*payments, "NAME"), "Eins");
    }
}

INSTANTIATE_TEST_SUITE_P(Paces, EnterKeepsTheOwnersFocus, ::testing::Values(0, 100, 150),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace velm::test
