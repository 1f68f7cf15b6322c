#pragma once
// The letters of a window's captions (Alt with the letter marked by "&"): each reaches one
// control only, as on Windows. Qt's own dialogs may mark one letter twice in a translation
// (the German print dialog: "Ausgabe&datei" and "&Drucken"); such a window gets its letters
// made unique before it shows, and keeps them unique while it changes its captions (the print
// dialog's "&Einstellungen >>" becomes "&Einstellungen <<" beside "&Eigenschaften").

#include <QString>
#include <vector>

class QWidget;

namespace velm::gui {

// A caption of the window that marks a letter: a button's, a check or option box's, a
// label's with a buddy, a group box's or a tab's (`tab` its index in the tab bar `control`, else -1).
struct MarkedCaption {
    QWidget* control = nullptr;
    int tab = -1;
    QString text;
    QChar letter;  // upper case
};

// The letter a caption marks with "&" (upper case; "&&" is a plain "&"), or none.
QChar markedLetter(const QString& caption);

// The window's marked captions, those of windows it owns left out: push buttons first (the
// answers of a dialog), then the others in the order the window made them.
std::vector<MarkedCaption> markedCaptions(const QWidget* window);

// Gives a caption whose letter an earlier one marks already another letter of its text (the
// first of a word, else any), or none where every letter is taken.
void makeMnemonicsUnique(QWidget* window);

// Makes the window's letters unique now and again whenever one of its captions changes, before
// the changed caption is drawn, for as long as the window lives.
void keepMnemonicsUnique(QWidget* window);

}  // namespace velm::gui
