#pragma once
// Records every message box a test makes the program show, and answers it.

#include "platform/gui/message_box.h"

#include <functional>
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

private:
    gui::ScopedMessageBoxHook hook_;
};

}  // namespace velm::test
