#pragma once
// What the keyboard needs to know of a dialog's buttons: which one a mnemonic (Alt with a
// letter) presses, and which ones end the dialog without storing anything ("Abbruch").

#include <QKeySequence>

class QAbstractButton;
class QWidget;

namespace velm::gui {

// The shown, enabled button of the window whose caption marks the key (Alt with a letter);
// null when none does.
QAbstractButton* buttonOfMnemonic(const QWidget* window, const QKeySequence& key);

// A button that ends its dialog and stores nothing ("Abbruch"): a date field left for it
// keeps its entry pending without a check, and its mnemonic acts without taking the entry.
void markDismissing(QWidget* button);
bool isDismissing(const QWidget* widget);

}  // namespace velm::gui
