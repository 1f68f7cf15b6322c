#pragma once
// TRANSTABCONTROL: the tab control whose tab captions may carry a caption number, so that
// tab captions pass through the caption hook (GETCAPTIONTEXT) like the captions of windows.
// A caption of the form "<number>#*><default text>" shows the hook's text for that number
// with the text after the first ">" as its default; any other caption, and one whose
// leading number is 0 or missing, is shown as it is.

#include <QTabWidget>

#include <string>
#include <string_view>

namespace velm::toolkit {

// The caption a tab shows for `caption` (Windows-1252).
std::string translatedTabCaption(std::string_view caption);

// No signals or slots of its own, so no meta-object either.
class TRANSTABCONTROL : public QTabWidget {
public:
    explicit TRANSTABCONTROL(QWidget* parent = nullptr) : QTabWidget(parent) {}

    // Appends `page` as a tab named `name` with the translated caption and the image; the
    // tab's index.
    int APPENDTAB(std::string_view name, std::string_view caption, QWidget* page, const QIcon& image = {});
    // The index of the tab of that name, -1 when there is none.
    int tabIndex(std::string_view name) const;
};

}  // namespace velm::toolkit
