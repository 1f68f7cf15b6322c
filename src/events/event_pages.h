#pragma once
// The five pages of the event master-data dialog, one per tab: PAGE1 the event and its
// venue, PAGE2 the organiser, PAGE3 the invoice address and bank account, PAGE4 the
// contact person, PAGE5 the course leader with the trainer licence. The pages hold the
// controls under the names the dialog, its saving and its template address them by
// (ODCVABEZ, ODCSEX, OCCTRAINERA, ...); they neither read nor write the table.

#include "data/data_host.h"
#include "platform/gui/date_field.h"
#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"

#include <QWidget>
#include <string>
#include <string_view>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace velm::events {

inline constexpr std::string_view kNoFederationKey = "---";

class EventPage : public gui::ResourceForm, public gui::MethodTarget {
    Q_OBJECT
public:
    // Page 1 to 5; page 1 reads the regional federations through `host`.
    EventPage(int number, const data::DataHost& host, QWidget* parent = nullptr);

    int number() const { return number_; }
    QLineEdit* edit(std::string_view name) const;
    QComboBox* combo(std::string_view name) const;
    gui::DateField* datePicker(std::string_view name) const;
    QLabel* label(std::string_view name) const;
    QRadioButton* radio(std::string_view name) const;

    // Program text of an edit or fixed text, and the text of a combo box's selected item
    // and the value it carries (empty without a selected item).
    std::string text(std::string_view name) const;
    void setText(std::string_view name, std::string_view text);
    std::string selectedValue(std::string_view name) const;
    std::string selectedText(std::string_view name) const;

    // PAGE1: the end date becomes the begin date.
    void SETVAENDE();

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    void fillFederations(const data::DataHost& host);
    void fillSexes();
    void federationChosen(int row);

    int number_;
};

// The captions of the five tabs.
std::string_view pageCaption(int number);

}  // namespace velm::events
