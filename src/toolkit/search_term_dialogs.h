#pragma once
// Modal dialogs that ask for one line of text, as a rule a search term.
//
// SUCHDLG (on its form class _SUCHDIALOG) is the one the archive dialogs use: the question
// stands above the edit (a caption the caller sets is the question too); "&OK" (also
// Enter in the edit) stores the edit's text, as typed, in CSUCHE and ends with 1;
// "&Abbruch", Escape and the close box end with 0 and leave CSUCHE as it was. SUCHEN is the
// simpler sibling with CTXT. Callers take every result but 1 as cancelled.

#include <functional>
#include <string>
#include <string_view>

#include "data/taken_text.h"
#include "platform/gui/method_target.h"
#include "platform/runtime/text_page.h"
#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

// The caption SUCHDLG shows: the default text of caption number 1279, which the program's
// caption-text hook hands back unchanged.
inline constexpr std::string_view kSuchDlgCaption = "Bitte Ihren Suchbegrif";
inline constexpr long long kSuchDlgCaptionNumber = 1279;
// The question SUCHDLG asks in its form until a caller sets its own.
inline constexpr std::string_view kSuchDlgQuestion = "Bitte Ihren Suchbegriff eingeben:";

class _SUCHDIALOG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _SUCHDIALOG(QWidget* owner = nullptr);
};

class SUCHDLG : public _SUCHDIALOG {
    Q_OBJECT
public:
    explicit SUCHDLG(QWidget* owner = nullptr);

    // The caption and the question above the edit.
    void setCaption(std::string_view caption) override;

    void ABBRUCH();
    void OK();
    // Presets the edit with the text, blanks and all.
    void SETSUCHWERT(std::string_view text);
    // Presets the edit with a text read from the table `table`, shown in `page`, for the user to
    // change and store there: the edit reads by that page (gui::setEditText), so that a letter of
    // the table Windows-1252 lacks is shown, typed and kept, and one the page lacks is refused
    // as it is typed and at "OK", naming the table, with what was typed left in the edit.
    void editStoredText(std::string_view text, rt::TextPage page, std::string_view table);
    // CSUCHE with the page the edit read it by, for the write into the table it was read from.
    data::EditedText edited() const;
    // Makes the edit a search box over a table shown in `page` (gui::setSearchPage): it takes
    // every letter, and CSUCHE holds the term as that table's text.
    void searchIn(rt::TextPage page);
    // What the caller does with the text at "OK" while the dialog is still open (stores it,
    // with CSUCHE set); false (the caller said why) keeps the dialog with what was typed.
    void setStore(std::function<bool()> store) { store_ = std::move(store); }

    std::string CSUCHE;

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<SUCHDLG>& methods();
    std::function<bool()> store_;
};

class SUCHEN : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit SUCHEN(QWidget* owner = nullptr);

    void OK();
    void ABBRUCH();
    // Presets the edit with the text without leading and trailing blanks.
    void SETEINGABE(std::string_view text);

    std::string CTXT;

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<SUCHEN>& methods();
};

}  // namespace velm::toolkit
