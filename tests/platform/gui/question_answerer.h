#pragma once
// Answers every message box that shows while it lives, as a user would (Yes or No), and
// notes the box's text (a box without Yes and No is closed with its button): for tests that drive a dialog which may ask before replacing a file.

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
                    // A box without Yes and No (a warning) is closed with its own button.
                    QAbstractButton* answer = question->button(yes ? QMessageBox::Yes : QMessageBox::No);
                    if (!answer)
                        answer = question->buttons().value(0);
                    if (answer)
                        answer->click();
                }
            }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

}  // namespace velm::test
