#pragma once
// FREITXT "Texteingabe": one free text of the account-sheet report in a multi-line edit of
// at most 250 characters, with the characters left shown below it; "&Speichern" ends with
// 1, "Ab&bruch" with 0, "Text löschen" empties the edit. The edit shows and takes the letters of
// the table the text was read from (gui::setEditText).

#include "platform/gui/resource_dialog.h"
#include "platform/runtime/text_page.h"

#include <string>

class QPlainTextEdit;

namespace velm::tournament {

class FREITXT : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit FREITXT(QWidget* owner);
    static const gui::DialogSpec& form();

    // Shows program text read from a table of `page`.
    void SETTXT(const std::string& text, rt::TextPage page = rt::CodePage::Windows1252);
    // The text as program text for a table of page(), the page the edit reads by.
    std::string text() const;
    rt::TextPage page() const;
    void SPEICHERN() { endDialog(1); }
    void ABBRUCH() { endDialog(0); }
    void DELETE();
    // Shows the characters left; a tone when none is left. Text beyond the limit is cut.
    void EDITCHANGE();

    int NANZCHAR = 250;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    QPlainTextEdit* edit() const;
};

}  // namespace velm::tournament
