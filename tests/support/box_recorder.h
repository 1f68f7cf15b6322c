#pragma once
// Records every message box a test makes the program show, and answers it.

#include "platform/gui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace velm::test {

// Records every message box and answers it with a fixed answer (Yes to a question, OK
// otherwise) unless an answering function is given.
class BoxRecorder {
public:
    explicit BoxRecorder(std::function<gui::MsgAnswer(const gui::MessageBoxRequest&)> answer = {})
        : hook_([this, answer](const gui::MessageBoxRequest& request) {
              boxes.push_back(request);
              if (answer)
                  return answer(request);
              return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
          })
    {}
    std::vector<gui::MessageBoxRequest> boxes;

    // Every box so far as "caption: text", one a line, for a failure message.
    std::string captionsAndTexts() const
    {
        std::string all;
        for (const auto& box : boxes)
            all += box.caption + ": " + box.text + "\n";
        return all;
    }

private:
    gui::ScopedMessageBoxHook hook_;
};

// Records every message box and shows it for real, as the user sees it: its own event loop
// runs until the box is answered with its default button, as soon as it is open.
class ShownBoxes {
public:
    ShownBoxes()
        : hook_([this](const gui::MessageBoxRequest& request) {
              boxes.push_back(request);
              answerWhenOpen();
              return gui::runMessageBox(request);
          })
    {}
    std::vector<gui::MessageBoxRequest> boxes;

private:
    static void answerWhenOpen()
    {
        QTimer::singleShot(5, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->defaultButton())
                box->defaultButton()->click();
            else
                answerWhenOpen();
        });
    }
    gui::ScopedMessageBoxHook hook_;
};

}  // namespace velm::test
