#pragma once
// The boxes of a save that holds rows other stations' saves need (a club, a rider, an exam, an
// archive person): a box waits for the user, so while the save holds such rows its boxes are
// kept here and come up once the rows are let go. Declared before the holds, the object
// outlives them on every way out of the save (its holds' destructors run first), and its own
// destructor shows what was kept, in order: another station saving one of those rows meanwhile
// waits only for this save's writes, never for a user reading a box.
//
// A question, whose answer the save needs before it goes on, is not kept here: the save lets
// its rows go, asks, and takes them again (reading them anew) when the answer lets it go on.

#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::toolkit {

class BoxesAfterRelease {
public:
    BoxesAfterRelease() = default;
    ~BoxesAfterRelease() { showNow(); }
    BoxesAfterRelease(const BoxesAfterRelease&) = delete;
    BoxesAfterRelease& operator=(const BoxesAfterRelease&) = delete;

    // refuseAt later: the stop box, then the keyboard in `field`. Answers false, the answer of
    // the check that refused.
    bool refuseAt(QWidget* field, std::string_view text,
                  std::optional<std::string_view> caption = std::nullopt, const rt::HeldTexts& held = {});
    // STOPBOX later, with a text, or with a failure's message and the texts it quotes.
    void stop(std::string_view text, std::optional<std::string_view> caption = std::nullopt,
              const rt::HeldTexts& held = {});
    void stop(const rt::Error& failure);
    // STOPBOXFAILURE later: a write, lock or open a data server refused.
    void failure(const rt::Error& failure);
    // Any other box (or what follows a box, the keyboard put back) later.
    void add(std::function<void()> box) { boxes_.push_back(std::move(box)); }

    // Shows the kept boxes now, once the holds are let go.
    void showNow();

private:
    std::vector<std::function<void()>> boxes_;
};

}  // namespace velm::toolkit
