#pragma once
// What a list run tells the progress dialog that shows it: a caption for each stage and the
// two values of the step it works on (a value that names a row, such as a payer, is quoted
// with its table's code page, so that the dialog shows the letters the table holds); a run
// the user may end asks before each step whether it was ended. Each part may be empty, so
// that a caller without a dialog passes nothing.

#include "platform/runtime/held_text.h"

#include <functional>
#include <string>
#include <string_view>

namespace velm::tournament::fees {

struct ProgressReport {
    std::function<void(std::string_view caption)> caption;
    std::function<void(std::string_view value1, std::string_view value2, const rt::HeldTexts& held)> values;
    std::function<bool()> ended;

    void stage(std::string_view text) const
    {
        if (caption)
            caption(text);
    }
    void show(std::string_view value1, std::string_view value2, const rt::HeldTexts& held = {}) const
    {
        if (values)
            values(value1, value2, held);
    }
    bool wasEnded() const { return ended && ended(); }

    // The step of a loop over a table's records: the count, and "von" directly followed by
    // the record total, both as default-width numbers (ten characters, right-aligned).
    void count(int step, int total) const;
    // The same with both numbers as bare digits: "5" and "von 12".
    void countPlain(int step, int total) const;
};

}  // namespace velm::tournament::fees
