#include "toolkit/boxes_after_release.h"

#include "toolkit/message_boxes.h"

namespace velm::toolkit {
namespace {

std::optional<std::string> keptCaption(std::optional<std::string_view> caption)
{
    return caption ? std::optional<std::string>(std::string(*caption)) : std::nullopt;
}

}  // namespace

bool BoxesAfterRelease::refuseAt(QWidget* field, std::string_view text,
                                 std::optional<std::string_view> caption, const rt::HeldTexts& held)
{
    add([field = QPointer<QWidget>(field), text = std::string(text), caption = keptCaption(caption), held] {
        // A window closed meanwhile takes no focus: the box is shown all the same.
        if (field)
            (void)toolkit::refuseAt(field, text, caption, held);
        else
            (void)STOPBOX(text, caption, held);
    });
    return false;
}

void BoxesAfterRelease::stop(std::string_view text, std::optional<std::string_view> caption,
                             const rt::HeldTexts& held)
{
    add([text = std::string(text), caption = keptCaption(caption), held] {
        (void)STOPBOX(text, caption, held);
    });
}

void BoxesAfterRelease::stop(const rt::Error& failure)
{
    add([failure] { (void)STOPBOX(failure); });
}

void BoxesAfterRelease::failure(const rt::Error& failure)
{
    add([failure] { STOPBOXFAILURE(failure); });
}

void BoxesAfterRelease::showNow()
{
    // Taken out first: a box's own events may not show the same box twice.
    std::vector<std::function<void()>> boxes;
    boxes.swap(boxes_);
    for (const auto& box : boxes)
        box();
}

}  // namespace velm::toolkit
