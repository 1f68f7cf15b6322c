#pragma once
// LISTENBASE, the modal list selection "Listenauswahl": the lists of the catalogue
// ("Listdef.DBF") for one pair of codes as a tree of groups, the chosen list's three
// description lines, "Direkt drucken", and the standard list of the pair kept in
// "Liststat.DBF" (open only while it is looked up or written), which
// the user may set or remove. The result is the catalogue record number of the chosen
// list, 0 when cancelled. Export, postal-notice, payout and online controls stay hidden
// until the caller shows them.

#include "platform/gui/resource_dialog.h"
#include "platform/runtime/text_page.h"
#include "print/list_catalogue.h"
#include "print/report_host.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace velm::print {

// One list of the tree: {Gruppe, Kurz, record number in the catalogue, Grunum, FileNam}.
struct ListEntry {
    std::string group;
    std::string shortName;
    std::uint32_t recno = 0;
    std::string groupNumber;
    std::string fileName;
};

class LISTENBASE : public gui::ResourceDialog {
    Q_OBJECT
public:
    // Opens the catalogue of the host's locale in the host's data folder as it is now; when
    // it cannot be opened (no data folder, a locale code of other than letters and digits, a
    // damaged file) the tree stays empty and isOpen() is false.
    LISTENBASE(ReportHost& host, QWidget* owner = nullptr);
    ~LISTENBASE() override;
    static const gui::DialogSpec& form();

    bool isOpen() const { return catalogue_ != nullptr; }
    // Why the catalogue could not be opened; empty when it is open.
    const std::string& openError() const { return openError_; }

    LISTENBASE& READDATA(std::string_view firstCode, std::string_view secondCode);
    void SHOWEXPORT();
    void SHOWINFOBOX();
    void SHOWSTANDARD();
    void SHOWAUSZAHLUNG();
    void SHOWDUNAPONLINE();
    void _ISMANNSCHAFTSERGEBNISS();

    void AUSWAHL();
    void ABBRUCH();
    void STANDARDSETZEN();
    void STANDARDLOESCHEN();
    // Looks the pair's standard list up and selects it; true when it is in `lists`.
    bool GETSTANDARDITEM(const std::vector<ListEntry>& lists);
    // Command 1025 reaching the dialog looks the standard list up again over the tree's
    // lists; true when the command was one of this dialog's.
    bool DISPATCH(int command);
    // A list-box click that names a control chooses, as "&Auswahl" does.
    void LISTBOXCLICK(std::string_view control);

    // Runs the dialog modally; Result() is the chosen record number or 0. Without its
    // catalogue the dialog does not open: a box names the catalogue and why it could not be
    // opened, and the result is 0.
    int Show();
    int Result() const { return dialogResult(); }

    bool LPREVIEW = true;
    bool LWINWORD = false;
    bool LHTML = false;
    bool LPDF = false;
    bool LZAHLAUS = false;
    bool LPUBLISH = false;
    bool LLIVE = false;
    std::string CWERTART = "    ";

    const std::vector<ListEntry>& ATREEVIEW() const { return lists_; }
    std::uint32_t NLASTRECNO() const { return lastRecno_; }
    std::uint32_t NSELECTEDITEM() const { return selectedStandard_; }
    unsigned NROOT() const { return roots_; }
    const std::string& CLISTENAME() const { return standardName_; }
    QTreeWidget* tree() const;
    // The tree node of this name ("ABL001", "AAA002"), or nullptr.
    QTreeWidgetItem* node(std::string_view name) const;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;

private:
    void POSTINIT();
    // The host's data folder as a path of this system.
    std::filesystem::path dataFolder() const;
    void selectionChanged();
    void doubleClicked(QTreeWidgetItem* item);
    void showDescription(std::string_view one, std::string_view two, std::string_view three);
    void setEnabled(std::string_view name, bool enabled);
    // The record of Liststat.DBF holding the pair's standard list as it was looked up.
    bool holdsStandard(const dbs::DbServer& table) const;
    std::uint32_t findStandard(dbs::DbServer& table) const;
    // Says that the standard list shown is no longer stored so, and looks it up again.
    void standardGone();
    static const gui::MethodTable<LISTENBASE>& methods();

    ReportHost& host_;
    ListTable catalogue_;
    std::string openError_;
    std::vector<ListEntry> lists_;
    std::uint32_t lastRecno_ = 0;
    std::string typ_;
    std::string dis_;
    std::uint32_t selectedStandard_ = 0;
    unsigned roots_ = 0;
    std::string standardName_;
    // The code page of the table the standard list's name is read from: a box quotes the name
    // with its letters.
    rt::TextPage standardPage_ = rt::CodePage::Windows1252;
};

}  // namespace velm::print
