#pragma once
// AUSWAHL: the bank choice. It lists the banks of BLZ.DBF with the caller's bank code;
// "&Auswahl" (or Enter) ends with result 1 and the chosen bank's record number (NBREC),
// "A&bbruch" (or Escape) without a choice; "&Neu" shows the fields of a new bank and
// "&Speichern" stores it. The bank server is closed when the dialog goes.
// A banks table that cannot be read is named with the way on when the choice is made, and
// the caller shows no choice then (`serves`); one that takes no writes refuses "&Neu" before
// anything is typed, and a bank a save could not store stays in the fields with the reason.

#include "data/table_access.h"
#include "platform/gui/resource_dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}
namespace velm::data {
class DataHost;
}
namespace velm::gui {
class DataGrid;
class ServerRowSource;
}  // namespace velm::gui

namespace velm::tournament {

// The title the payment dialog gives the choice, followed by the bank code typed.
inline constexpr std::string_view kBankChoiceCaption = "Banken Blz: ";
// "&Auswahl" on an empty list: no bank is there to take.
inline constexpr std::string_view kNoBankListedText =
    "F\xFCr diese Bankleitzahl ist keine Bank eingetragen. Legen Sie die Bank mit \x84Neu\x93 an, "
    "oder schlie\xDF" "en Sie die Auswahl mit \x84" "Abbruch\x93 und tragen Sie die Bank von Hand ein.";

class AUSWAHL : public gui::ResourceDialog {
    Q_OBJECT
public:
    AUSWAHL(QWidget* owner, const data::DataHost& tables, std::string bankCode);
    ~AUSWAHL() override;
    static const gui::DialogSpec& form();

    std::uint32_t NBREC = 0;  // the chosen bank's record, read after result 1
    bool LNEUANLAGE = false;

    // Whether the banks table could be read: without it there is nothing to choose or store
    // in, and the reason was said when the choice was made.
    bool serves() const;

    void OK();
    void EDIT() { OK(); }
    void NEU();
    void SPEICHERN();
    void ABBRUCH();

    gui::DataGrid* grid() const { return grid_; }
    dbs::DbServer* ODB() const { return banks_.get(); }

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    void showNewBankFields(bool shown);

    std::string CSC;
    std::unique_ptr<dbs::DbServer> banks_;
    data::TableAccess access_;
    std::unique_ptr<gui::ServerRowSource> source_;
    gui::DataGrid* grid_ = nullptr;
};

}  // namespace velm::tournament
