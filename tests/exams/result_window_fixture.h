#pragma once
// The result window of an exam on its own data folder with the installation's badge types:
// exams and participants written directly, the window opened as the main window opens it,
// grades typed and left with Enter as the user does.

#include "exam_test_support.h"
#include "exams/result_window.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "toolkit/sle_numeric.h"
#include "support/focus_waits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QListWidget>

namespace velm::test {

inline const std::vector<std::string> kBasisLabels{"Dressur", "Springen", "Theorie", "Durchschnitt"};

class ResultWindow : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        installBadgeTypes();
    }
    // An exam of the badge type with the labels of its mark sequence (or the given ones).
    std::uint32_t addExamOf(const char* number, const char* badgeType, const char* sequence,
                            std::vector<std::string> labels)
    {
        Fields fields{{"VANUM", "S000000001"}, {"PRNUM", number}, {"ID", badgeType}, {"NOFOL", sequence}};
        for (std::size_t k = 0; k < labels.size(); ++k)
            fields["FELD" + std::to_string(k + 1)] = labels[k];
        return addExam(fields);
    }
    std::uint32_t addParticipant(const char* exam, const char* last, const char* first, Fields more = {})
    {
        more["PRNUM"] = exam;
        more["NNAME"] = last;
        more["VNAME"] = first;
        return addResult(more);
    }
    std::unique_ptr<exams::ERGDAT> open(const char* exam, const char* name = "Beispiel",
                                        rt::TextPage namePage = rt::CodePage::Windows1252)
    {
        auto owned = std::make_unique<FakeExamHost>(dataFolder());
        fake = owned.get();
        fake->CPRBEZEICH = name;
        fake->examNamePage = namePage;
        auto window = std::make_unique<exams::ERGDAT>(nullptr, std::move(owned));
        window->CPRNUMMER = exam;
        window->show();
        window->SETUP();
        return window;
    }
    // The basic badge's exam with Anna Meier, its window open and active for the keys.
    std::unique_ptr<exams::ERGDAT> openBasisForKeys()
    {
        addExamOf("001", "0000000101", "BASIS", kBasisLabels);
        addParticipant("001", "Meier", "Anna");
        auto window = open("001");
        window->activateWindow();
        EXPECT_TRUE(test::becomesActive(window.get()));
        return window;
    }
    // Types a grade and leaves the edit with Enter; the posted pass rule runs.
    static void enterGrade(exams::ERGDAT& window, int position, const char* text)
    {
        toolkit::DWWNSLENUMERICVELM* edit = window.gradeEdit(position);
        edit->setFocus();
        edit->setTEXTVALUE(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        gui::processPendingEvents();
    }
    static std::vector<std::string> entries(exams::ERGDAT& window)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < window.nameBox()->count(); ++row)
            texts.push_back(gui::listItemText(window.nameBox(), row));
        return texts;
    }
    static void choose(exams::ERGDAT& window, int row) { window.nameBox()->setCurrentRow(row); }
    // Hands a window that is closing itself to Qt, which deletes it; true once it is gone.
    static bool closesItself(std::unique_ptr<exams::ERGDAT> window)
    {
        QPointer<exams::ERGDAT> closing(window.release());
        for (int turn = 0; turn < 5 && closing; ++turn) {
            gui::processPendingEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const bool gone = closing.isNull();
        delete closing.data();
        return gone;
    }

    FakeExamHost* fake = nullptr;
};

}  // namespace velm::test
