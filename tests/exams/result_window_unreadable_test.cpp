// A result window whose results table does not open for writing: results that can be read
// are shown for reading only, results that cannot be read are not shown as an empty exam;
// a disk that refuses the save is named in German; an exam whose minimums cannot be read
// shows none and decides no pass; a window that can save nothing takes no typed input.

#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "result_window_fixture.h"
#include "support/fault_plan.h"
#include "support/refused_open.h"

#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace velm::test {
namespace {

// The results table refuses its first `refusals` opens as a file without rights would:
// one refusal is a table that opens for reading only, many one that does not open at all.
class RefusedResults : public rt::FaultInjector {
public:
    explicit RefusedResults(int refusals) : refusals_(refusals) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op != rt::FileOp::Open || path.filename() != "S000000001APR.DBF" || refusals_ == 0)
            return std::nullopt;
        --refusals_;
        return rt::osError("\xD6"
                           "ffnen",
                           path, EACCES);
    }

private:
    int refusals_;
};

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kRefusal = "S000000001APR.DBF: keine Berechtigung (Zugriff verweigert)";

TEST_F(ResultWindow, ResultsThatCannotBeReadAreNamedAndNoEmptyExamIsShown)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Meier", "Anna");
    RefusedResults refused(1000);
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    auto window = open("001", "Basispass");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    // The system's refusal names the way the start gives for it.
    EXPECT_EQ(boxes.boxes[0].text,
              exams::resultsUnreadableText("Basispass", kRefusal + "\r\n" + std::string(data::kTableRightsWayText)));
    EXPECT_TRUE(entries(*window).empty());
    EXPECT_TRUE(closesItself(std::move(window))) << "the window closes instead of showing an empty exam";
}

// The exam's name, as the exam list read it from the badge types, is named with the letters
// that table holds: a letter of its DOS code page that Windows-1252 lacks shows as itself.
TEST_F(ResultWindow, TheBoxForUnreadableResultsNamesTheExamAsTheBadgeTypesHoldIt)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    const std::string name = rt::convert("Bas\xD5spass", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    RefusedResults refused(1000);
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    auto window = open("001", name.c_str(), rt::CodePage::Oem850);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].shownText().find("Bas\xC4\xB1spass"), std::string::npos) << boxes.boxes[0].shownText();
    EXPECT_TRUE(closesItself(std::move(window)));
}

// A window that can save nothing takes no input: typed grades do not land, and neither the
// item, pass nor licence boxes can be ticked.
void expectTakesNoInput(exams::ERGDAT& window)
{
    toolkit::DWWNSLENUMERICVELM* edit = window.gradeEdit(1);
    const std::string shown = edit->TEXTVALUE();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(edit->TEXTVALUE(), shown);
    EXPECT_FALSE(window.passBox()->isEnabled());
    EXPECT_FALSE(window.licenceBox()->isEnabled());
    for (int p = 2; p <= exams::kPositions; ++p)
        EXPECT_FALSE(window.itemBox(p)->isEnabled()) << p;
}

TEST_F(ResultWindow, AReadOnlyResultsTableIsShownForReadingAndNothingIsWritten)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Meier", "Anna");
    addParticipant("001", "Zander", "Zoe");
    const auto results = dataFolder() / "S000000001APR.DBF";
    const std::string before = bytesOf(results);
    RefusedResults refused(1);
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    auto window = open("001", "Basispass");
    EXPECT_EQ(entries(*window), (std::vector<std::string>{"Meier,Anna", "Zander,Zoe"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, exams::resultsReadOnlyText(kRefusal));
    auto* save = window->findChild<QPushButton*>("SPEICHERN");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    expectTakesNoInput(*window);

    enterGrade(*window, 1, "7");
    window->SPEICHERN();
    window->TLNDELETE();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[1].text, exams::resultsReadOnlyText(kRefusal));
    EXPECT_EQ(boxes.boxes[2].text, exams::resultsReadOnlyText(kRefusal));
    EXPECT_TRUE(window->isVisible());
    window.reset();
    EXPECT_EQ(bytesOf(results), before);
}

TEST_F(ResultWindow, AFullDiskIsNamedInGermanAndNothingIsReportedAsSaved)
{
    addExamOf("001", "0000000101", "BASIS", kBasisLabels);
    addParticipant("001", "Meier", "Anna");
    auto window = open("001", "Basispass");
    enterGrade(*window, 1, "7");
    FaultPlan plan;
    plan.failEvery(rt::FileOp::Write, "S000000001APR.DBF", ENOSPC);
    BoxRecorder boxes;
    {
        rt::ScopedFaultInjector faults(plan);
        window->SPEICHERN();
    }
    ASSERT_TRUE(plan.failed());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_EQ(text.rfind(exams::kSaveFailedText, 0), 0u) << text;
    EXPECT_NE(text.find("kein Speicherplatz mehr auf dem Datentr\xE4ger"), std::string::npos) << text;
    EXPECT_EQ(text.find("No space"), std::string::npos) << text;
    EXPECT_TRUE(fake->statusTexts.empty()) << "no success text after a failure";
}

// The badge types cannot be read: the window names the table, shows no minimum (not
// "Mind. 0.00"), colours no grade against one and decides no pass; the pass box shows
// what was stored.
TEST_F(ResultWindow, WithoutItsMinimumsTheWindowShowsNoneAndDecidesNoPass)
{
    struct Case {
        const char* badgeType;
        const char* sequence;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"0000000102", "A", {"Dressur", "Springen", "Gel\xE4nde", "Theorie", "Durchschnitt"}},
        {"0000000105", "E", {"Pflicht 1", "Pflicht 2", "K\xFCr", "Durchschnitt"}},
    };
    int exam = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        const std::string number = "00" + std::to_string(++exam);
        addExamOf(number.c_str(), c.badgeType, c.sequence, c.labels);
        // Grades far below the example minimums (5.00 / 6.00 / 6.00), stored as not passed.
        addParticipant(number.c_str(), "Meier", "Anna", {{"FELD1", "2"}, {"FELD2", "2"}, {"FELD3", "2"},
                                                          {"FELD4", "2"}});
        RefusedOpen unreadable("ABZTYP.DBF", rt::FileOp::Open);
        rt::ScopedFaultInjector faults(unreadable);
        BoxRecorder boxes;
        auto window = open(number.c_str());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("Abztyp.dbf: keine Berechtigung"), std::string::npos)
            << boxes.boxes[0].text;
        ASSERT_EQ(window->controlText("VORNACHNAME"), "Anna Meier");
        for (int p = 1; p <= exams::kPositions; ++p) {
            EXPECT_FALSE(window->controlShown("MIN" + std::to_string(p))) << p;
            EXPECT_EQ(window->model().position(p).editColour, exams::Colour::None) << p;
        }
        // The grades stay readable on the edit's plain background.
        const QPalette colours = window->gradeEdit(1)->palette();
        EXPECT_NE(colours.color(QPalette::Text), colours.color(QPalette::Base));
        EXPECT_EQ(window->gradeEdit(1)->TEXTVALUE(), "2");
        EXPECT_EQ(window->controlText("PFLICHTAV").find("von"), std::string::npos)
            << window->controlText("PFLICHTAV");
        EXPECT_FALSE(window->passBox()->isChecked()) << "no pass decided from minimums of 0";
        expectTakesNoInput(*window);
    }
}

}  // namespace
}  // namespace velm::test
