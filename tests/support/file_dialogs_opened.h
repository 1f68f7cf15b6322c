#pragma once
// Counts the open-file dialogs the program asks for while it lives, and answers each as
// cancelled (no file chosen).

#include "platform/gui/standard_dialogs.h"

namespace velm::test {

class FileDialogsOpened {
public:
    FileDialogsOpened() : hooks_(counting(count)) {}
    int count = 0;

private:
    static gui::StandardDialogHooks counting(int& count)
    {
        gui::StandardDialogHooks answers;
        answers.open = [&count](const gui::FileDialogRequest&) {
            ++count;
            return gui::FileDialogAnswer{};
        };
        return answers;
    }
    gui::ScopedStandardDialogHooks hooks_;
};

}  // namespace velm::test
