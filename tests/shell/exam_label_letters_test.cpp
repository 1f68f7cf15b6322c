// A mark sequence's label that another program stored with a letter Windows-1252 lacks (the
// dotless i of "Yıldız", code page 850 byte 0xD5) goes into the exam the exam dialog saves, a
// new one or one edited after the sequence changed, with the bytes the mark sequences hold,
// where before "Speichern" was refused naming the stand-in "˜".

#include "data/abzeichentyp.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "exams/exam_master_dialog.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell_test_support.h"
#include "support/another_programs_letters.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

struct LabelCase {
    const char* name;
    bool edited;  // the exam is saved first, then edited after the sequence changed
};

void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.name;
}

const LabelCase kCases[] = {{"NewExam", false}, {"EditedExam", true}};

// The dialog's questions answered "Ja".
gui::MsgAnswer answerYes(const gui::MessageBoxRequest& request)
{
    return request.buttons == gui::MsgButtons::YesNo || request.buttons == gui::MsgButtons::YesNoCancel
               ? gui::MsgAnswer::Yes
               : gui::MsgAnswer::Ok;
}

// Whether a box refused a letter.
bool refusedALetter(const BoxRecorder& boxes)
{
    for (const auto& box : boxes.boxes)
        if (box.text.find("Das Zeichen") != std::string::npos)
            return true;
    return false;
}

class ExamLabelLetters : public IsolatedFolders, public ::testing::WithParamInterface<LabelCase> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(programFolder() / "BCKData");
        shell::installStartupServices(*services);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // The label of the first position of the sample badge type's mark sequence, as another
    // program wrote it.
    void storeSequenceLabel()
    {
        {
            data::NOTFOL sequences(window->dataHost());
            for (sequences.GOTOP(); !sequences.eof() && rt::AllTrim(sequences.ID()) != "BASIS"; sequences.SKIP(1)) {
            }
            ASSERT_FALSE(sequences.eof());
            ASSERT_TRUE(sequences.RLOCK());
            ASSERT_TRUE(sequences.FIELDPUT("FELD1", dbs::FieldValue("Note Dressur " + std::string(kYildizMarker))));
            ASSERT_TRUE(sequences.COMMIT() && sequences.UNLOCK());
        }
        storeYildizAsAnotherProgram(dataFolder() / data::NOTFOL::LAYOUT().fileName);
    }

    std::uint32_t badgeTypeRecord()
    {
        data::ABZEICHENTYP types(window->dataHost(), data::OpenArgs::forReading());
        for (types.GOTOP(); !types.eof(); types.SKIP(1))
            if (types.ID() == "0000000101")
                return types.RECNO();
        return 0;
    }

    // The exam of the sample badge type in the active event (0: none).
    std::uint32_t examRecord()
    {
        data::PRSTAMM exams(window->dataHost(), data::OpenArgs::forReading());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP(1))
            if (exams.VANUM() == window->_CVANUMMER && exams.ID() == "0000000101")
                return exams.RECNO();
        return 0;
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

TEST_P(ExamLabelLetters, TheSavedExamHoldsTheLabelsLettersAsTheMarkSequencesHoldThem)
{
    shell::ShellExamHost host(*window);
    if (!GetParam().edited)
        storeSequenceLabel();
    {
        BoxRecorder boxes(answerYes);
        exams::PRSTAMMDAT dialog(nullptr, host);
        ASSERT_TRUE(dialog.SETDATA(badgeTypeRecord(), true));
        dialog.SPEICHERN();
        EXPECT_FALSE(refusedALetter(boxes)) << boxes.captionsAndTexts();
    }
    const std::uint32_t exam = examRecord();
    ASSERT_GT(exam, 0u);
    if (GetParam().edited) {
        storeSequenceLabel();
        BoxRecorder boxes(answerYes);
        exams::PRSTAMMDAT dialog(nullptr, host);
        ASSERT_TRUE(dialog.SETDATAEDIT(exam));
        dialog.SPEICHERN();
        EXPECT_FALSE(refusedALetter(boxes)) << boxes.captionsAndTexts();
    }
    // "Note" taken out, the rest with the bytes another program stored.
    EXPECT_NE(tableFileBytes(dataFolder() / data::PRSTAMM::LAYOUT().fileName)
                  .find("Dressur " + std::string(kYildizOem850)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Saves, ExamLabelLetters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test
