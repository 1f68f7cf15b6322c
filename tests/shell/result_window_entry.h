#pragma once
// What the result window's tests enter as the user does: the exam they work on, the
// participants entered in the participant dialog, and grades typed into the result window.

#include "data/data_host.h"
#include "data/prstamm.h"
#include "exams/result_window.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/date.h"
#include "shell/shell_test_support.h"
#include "toolkit/sle_numeric.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace velm::test {

// Exam 001 of the sample event for the example badge type "BASIS", as the exam master-data
// dialog stores it.
inline void addBasisExam001(const data::DataHost& host)
{
    data::PRSTAMM exams(host);
    ASSERT_TRUE(exams.APPEND());
    ASSERT_TRUE(exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000101") &&
                exams.NOFOL("BASIS") && exams.FELD1("Dressur") && exams.FELD2("Springen") &&
                exams.FELD3("Theorie") && exams.FELD4("Durchschnitt"));
    ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
}

// The participant dialog filled as the user fills it; "Speichern".
inline ModalScript::Step participantEntered(const char* first, const char* last)
{
    return [first, last](QWidget* modal) {
        auto* dialog = qobject_cast<persons::VAREITER*>(modal);
        if (!dialog)
            return false;
        dialog->setControlText("VNAME", first);
        dialog->setControlText("NNAME", last);
        dialog->setControlText("PLZ", "12345");
        dialog->setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog->noClubBox()->setChecked(true);
        dialog->SPEICHERN();
        return true;
    };
}

// Each grade typed into its position's field and taken with Enter.
inline void typeGrades(const exams::ERGDAT& result, std::initializer_list<std::pair<int, const char*>> grades)
{
    for (const auto& [position, grade] : grades) {
        toolkit::DWWNSLENUMERICVELM* edit = result.gradeEdit(position);
        edit->setFocus();
        edit->setTEXTVALUE(grade);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        gui::processPendingEvents();
    }
}

}  // namespace velm::test
