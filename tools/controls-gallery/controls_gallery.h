#pragma once
// The window of VelmControls: a hover dialog with tooltips on that holds one of each hover
// and split button kind, the folder and multi-line hover buttons, a toggle bitmap button,
// a numeric and a date edit, every edit kind with its button, a stopwatch with start, stop
// and reset, and every icon and bitmap class with its name and size. The status line at the
// bottom shows what the window hears from its controls: button state changes, commands
// chosen from split-button menus, dates set, and searches. The controls scroll where the
// screen is too small for the window (a small screen, a large scale).

#include <QLabel>
#include <QMenu>
#include <string>
#include <vector>

#include "controls/edit_kinds.h"
#include "controls/hover_button.h"
#include "controls/hover_dialog_window.h"
#include "controls/right_sle.h"
#include "controls/split_button.h"

namespace velm::gallery {

class ControlsGallery : public controls::HOVERBDIALOGWINDOW,
                        public controls::ButtonStateOwner,
                        public controls::SplitButtonOwner,
                        public controls::DateOwner,
                        public controls::SearchOwner {
    Q_OBJECT
public:
    explicit ControlsGallery(QWidget* owner = nullptr);

    // The command ids of the split buttons' menu.
    static constexpr int kFirstMenuCommand = 9001;

    std::string statusText() const;
    QWidget* named(std::string_view objectName) const;

    void BUTTONSTATECHANGED(controls::HOVERBUTTON& button, controls::ButtonStateChange change) override;
    void SPLITBUTTONCOMMAND(controls::SPLITBUTTON& button, int commandId) override;
    void DISPATCHDATE(controls::RIGHTSLE& edit) override;
    bool hasSearchMethod(std::string_view name) const override;
    void callSearchMethod(std::string_view name, controls::SEARCHSLE& edit, const std::string& text) override;

protected:
    // Escape in one of the edits stays in the edit (a pop-up it opened closes by its own
    // Escape); elsewhere Escape ends the gallery.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addHoverButtons(int top);
    void addSplitButtons(int top);
    void addEdits(int top);
    void addPictures(int top);
    void setStatus(const QString& text);

    QMenu splitMenu_;
    QWidget* surface_ = nullptr;  // holds the controls; scrolls in a window smaller than it
    QLabel* status_ = nullptr;
};

// Shows the gallery and runs the application's event loop until the window ends (its close
// box, Alt+F4, Escape outside an edit); returns the loop's exit code. The program ends with its only window.
int runGallery();

}  // namespace velm::gallery
