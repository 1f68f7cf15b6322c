#pragma once
// _GUTLASTFRAGE "Art der Auswertung": before the fee statistics of the open-items lists the
// user chooses between the overview ("Übersicht", result 1) and the summary
// ("Zusammenfassung", result 2); "Ab&bruch" ends with 0.

#include "platform/gui/resource_dialog.h"

namespace velm::tournament {

class _GUTLASTFRAGE : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit _GUTLASTFRAGE(QWidget* owner);
    static const gui::DialogSpec& form();

    void OK();
    void ABBRUCH() { endDialog(0); }

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;
};

}  // namespace velm::tournament
