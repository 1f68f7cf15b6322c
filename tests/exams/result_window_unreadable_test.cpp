// A result window whose results table does not open for writing: results that can be read
// are shown for reading only, results that cannot be read are not shown as an empty exam;
// a disk that refuses the save is named in German.

#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "result_window_fixture.h"
#include "support/fault_plan.h"

#include <QPushButton>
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
    EXPECT_EQ(boxes.boxes[0].text, exams::resultsUnreadableText("Basispass", kRefusal));
    EXPECT_TRUE(entries(*window).empty());
    EXPECT_TRUE(closesItself(std::move(window))) << "the window closes instead of showing an empty exam";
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

}  // namespace
}  // namespace velm::test
