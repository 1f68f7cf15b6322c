// The result window's boxes quote what they read from tables (a participant's name, a
// position's label, the exam's name) with the letters the tables hold: a letter of the
// tables' DOS code page that Windows-1252 lacks (another program's dotless i in "Yıldız")
// shows as itself, not as the stand-in "˜" the program text carries for it.

#include "result_window_fixture.h"

#include <QLabel>

namespace velm::test {
namespace {

// The dotless i as code page 850 stores it, and as the boxes show it (UTF-8).
const std::string kOemDotlessI = "\xD5";
const std::string kDotlessI = "\xC4\xB1";

class ResultWindowHeldTexts : public ResultWindow {
protected:
    // Another program's write of a field in the table's own bytes (code page 850).
    template <class Server>
    void storeAsAnotherProgram(std::uint32_t record, const char* field, const std::string& oemBytes)
    {
        Server table(dataHost());
        ASSERT_EQ(table.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK());
        const std::string held = rt::convert(oemBytes, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(held)));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    }
};

// The refusal of an entry that is no grade names the position's label, and the question of a
// save whose participant another station saved meanwhile names him and the labels, as the
// tables hold them; the window's label shows the letters as well.
TEST_F(ResultWindowHeldTexts, TheSaveBoxesNameTheParticipantAndThePositionsAsTheTablesHoldThem)
{
    const std::uint32_t exam = addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    storeAsAnotherProgram<data::PRSTAMM>(exam, "FELD2", "Spr" + kOemDotlessI + "ngen");
    const std::uint32_t yildiz = addParticipant("001", "Yildiz", "Ali", {{"FELD1", "6.0"}});
    storeAsAnotherProgram<data::APR>(yildiz, "NNAME", "Y" + kOemDotlessI + "ld" + kOemDotlessI + "z");
    const std::string label = "Spr" + kDotlessI + "ngen";

    struct Case {
        const char* name;
        std::function<void(exams::ERGDAT&)> prepare;
        std::vector<std::string> shown;  // what the one box shows
    };
    const Case cases[] = {
        {"NoGrade", [](exams::ERGDAT& window) { enterGrade(window, 2, "12"); },
         {"Die Eingabe bei Position 2 (" + label + ") ist keine g\xC3\xBCltige Note"}},
        {"SavedElsewhere",
         [this, yildiz](exams::ERGDAT& window) {
             data::APR other(dataHost());
             ASSERT_TRUE(other.GOTO(yildiz) && other.RLOCK());
             ASSERT_TRUE(other.FIELDPUT("FELD2", dbs::FieldValue(std::string("6.0"))));
             ASSERT_TRUE(other.COMMIT() && other.UNLOCK());
             enterGrade(window, 1, "5,5");
         },
         {"Die Ergebnisse von Ali Y" + kDotlessI + "ld" + kDotlessI + "z wurden", label + ": 6.0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open("001");
        ASSERT_EQ(window->shownRecord(), yildiz);
        EXPECT_EQ(window->findChild<QLabel*>("FELD2")->text().toStdString(), label);
        c.prepare(*window);
        std::vector<std::string> shown;
        gui::ScopedMessageBoxHook answers([&shown](const gui::MessageBoxRequest& request) {
            std::string text = request.shownText();
            std::erase(text, '\r');
            shown.push_back(text);
            return gui::MsgAnswer::No;
        });
        window->SPEICHERN();
        ASSERT_EQ(shown.size(), 1u);
        for (const std::string& part : c.shown)
            EXPECT_NE(shown[0].find(part), std::string::npos) << shown[0];
    }
}

}  // namespace
}  // namespace velm::test
