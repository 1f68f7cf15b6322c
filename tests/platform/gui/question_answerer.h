#pragma once
// Answers every message box that shows while it lives, as a user would (Yes or No), and
// notes the box's text: for tests that drive a dialog which may ask before replacing a file.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace velm::test {

class QuestionAnswerer {
public:
    QuestionAnswerer(std::vector<QString>& questions, bool yes)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&questions, yes] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* question = qobject_cast<QMessageBox*>(widget); question && question->isVisible()) {
                    questions.push_back(question->text());
                    question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                }
            }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

}  // namespace velm::test
