#pragma once
// What the result window's tests enter as the user does: the exam they work on, and grades
// typed into the result window.

#include "data/data_host.h"
#include "data/prstamm.h"
#include "exams/result_window.h"
#include "platform/gui/event_pump.h"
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
