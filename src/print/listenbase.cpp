/*
 * Runs the modal dialog in which the user picks a print list for a pair of codes and may fix one
 * list as that pair's standard. The constructor opens the catalogue, READDATA loads the matching
 * records into a grouped tree, and each selection in the tree puts the record number into
 * lastRecno_, on which AUSWAHL and STANDARDSETZEN depend. AUSWAHL copies the check boxes into
 * public flags and ends the dialog with that number; ABBRUCH ends it with 0. The standard-list
 * table is opened afresh for each look-up or change, because other stations write to it too. The
 * SHOW methods reveal optional controls.
 */
#include "print/listenbase.h"

#include "data/lock_retry.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/images.h"
#include "platform/gui/text.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"

#include <QCheckBox>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace velm::print {

namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kBold{"Microsoft Sans Serif", 8, true, false};
constexpr gui::FontSpec kSansSerif = gui::kSansSerifFont;

// clang-format off
const gui::ControlSpec kListenbaseControls[] = {
    {.id = 100, .kind = ControlKind::TreeView, .name = "LISTE", .x = 7, .y = 7, .width = 196, .height = 186},
    {.id = 101, .kind = ControlKind::CheckBox, .name = "WINWORD", .caption = "&Winword (.doc)", .x = 218, .y = 18,
     .width = 120, .height = 11, .font = kSansSerif, .style = style::HyperLabelTip | style::Hidden,
     .description = "Exportiert die Druckausgabe als Word-Dokument in den Doc/Rtf-Pfad"},
    {.id = 102, .kind = ControlKind::GroupBox, .name = "BOXEXPORT", .caption = "Export", .x = 210, .y = 7,
     .width = 140, .height = 58, .font = kBold, .style = style::Hidden},
    {.id = 103, .kind = ControlKind::CheckBox, .name = "PDF", .caption = "&P D F  (.pdf)", .x = 218, .y = 32,
     .width = 120, .height = 11, .font = kSansSerif, .style = style::HyperLabelTip | style::Hidden,
     .description = "Exportiert die Druckausgabe als Pdf-Datei  in den Doc/Rtf-Pfad"},
    {.id = 104, .kind = ControlKind::CheckBox, .name = "HTML", .caption = "&Internet (.html)", .x = 218, .y = 46,
     .width = 120, .height = 11, .font = kSansSerif, .style = style::HyperLabelTip | style::Hidden,
     .description = "Exportiert die Druckausgabe als Html 3.2 -Datei  in den Asci-Pfad"},
    {.id = 105, .kind = ControlKind::GroupBox, .name = "INFOTEXT1", .caption = "Hinweis:", .x = 210, .y = 68,
     .width = 140, .height = 125, .font = kBold, .style = style::Hidden},
    {.id = 106, .kind = ControlKind::FixedText, .name = "INFOTEXT2", .caption = "Fixed Text", .x = 216, .y = 79,
     .width = 128, .height = 96, .style = style::Hidden},
    {.id = 107, .kind = ControlKind::FixedText, .name = "INFOTEXT3",
     .caption = "www.deutschepost.de/infopost", .x = 216, .y = 177, .width = 128, .height = 10, .font = kBold,
     .style = style::Hidden},
    {.id = 108, .kind = ControlKind::PushButton, .name = "STANDARDLOESCHEN", .caption = "&Standard l\xF6schen",
     .x = 7, .y = 198, .width = 94, .height = 14,
     .description = "L\xF6scht eine f\xFCr diese Pr\xFC" "fungsart gesetzte Standardliste"},
    {.id = 109, .kind = ControlKind::PushButton, .name = "STANDARDSETZEN", .caption = "&Liste als Standard",
     .x = 109, .y = 198, .width = 94, .height = 14,
     .description = "Verwendet die selektierte Liste als Standardliste f\xFCr diese Pr\xFC" "fungsart"},
    {.id = 110, .kind = ControlKind::CheckBox, .name = "DIREKTDRUCK", .caption = "&Direkt drucken", .x = 218,
     .y = 198, .width = 120, .height = 11, .font = kSansSerif},
    {.id = 111, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Beschreibung", .x = 7,
     .y = 215, .width = 344, .height = 44},
    {.id = 112, .kind = ControlKind::FixedText, .name = "BEZEICH1", .caption = "--", .x = 13, .y = 225,
     .width = 270, .height = 9, .font = kSansSerif},
    {.id = 113, .kind = ControlKind::FixedText, .name = "BEZEICH2", .caption = "--", .x = 13, .y = 235,
     .width = 270, .height = 9, .font = kSansSerif},
    {.id = 114, .kind = ControlKind::FixedText, .name = "BEZEICH3", .caption = "--", .x = 13, .y = 245,
     .width = 270, .height = 9, .font = kSansSerif},
    {.id = 115, .kind = ControlKind::PushButton, .name = "AUSWAHL", .caption = "&Auswahl", .x = 290, .y = 224,
     .width = 55, .height = 14, .style = style::HyperLabelTip, .description = "Ausgew\xE4hlte Liste verwenden"},
    {.id = 116, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 290, .y = 241,
     .width = 55, .height = 14, .style = style::HyperLabelTip,
     .description = "Ausgew\xE4hlte Liste verwerfen und Dialog beenden"},
    {.id = 117, .kind = ControlKind::CheckBox, .name = "ZAHLAUS", .caption = "Sofortaus&zahlung", .x = 218,
     .y = 184, .width = 120, .height = 11, .font = kSansSerif, .style = style::Hidden},
    {.id = 118, .kind = ControlKind::CheckBox, .name = "DOPUBLISH", .caption = "Starterliste &ver\xF6" "ffentlichen",
     .x = 218, .y = 140, .width = 126, .height = 11, .font = kSansSerif,
     .style = style::HyperLabelTip | style::Hidden,
     .description = "DunapOnline wird die Liste hochladen und diesen Schalter zur\xFC" "cksetzen"},
    {.id = 119, .kind = ControlKind::GroupBox, .name = "ONLINEBOX", .caption = "DunapOnline", .x = 210, .y = 128,
     .width = 140, .height = 42, .font = kBold, .style = style::Hidden},
    {.id = 120, .kind = ControlKind::CheckBox, .name = "LIVE", .caption = "&Ergebnis Live setzen", .x = 218,
     .y = 154, .width = 126, .height = 11, .font = kSansSerif, .style = style::HyperLabelTip | style::Hidden,
     .description = "Setzt die Ergbnisliste mn Onlinesystem auf automatische Anzeige bis das Ergebnis gedruckt "
                    "wird."},
};
// clang-format on

const gui::DialogSpec kListenbaseForm{.name = "ListenBase",
                                      .caption = "Listenauswahl",
                                      .width = 358,
                                      .height = 266,
                                      .font = gui::kShellDlgFont,
                                      .style = gui::dialog_style::Centred,
                                      .controls = kListenbaseControls};

constexpr std::string_view kChooseFirst = "Sie m\xFCssen erst eine Liste ausw\xE4hlen";

// Ends in a colon because the INFOTEXT3 control, shown directly below it by SHOWINFOBOX, supplies
// the line that completes it.
constexpr std::string_view kPostalNotice =
    "Nur Info-Brief !!!\r\n\r\n"
    "Bitte beachten Sie, dass Ihr Brief den Bef\xF6rderungsbestimmungen f\xFCr Info-Post/-Brief entspricht. "
    "\r\n"
    "Ihr Schreiben muss inhaltsgleich sein und darf nur max. 10 abweichende Ordnungsbegriffe enthalten. "
    "Dieses trifft in den meisten F\xE4llen nicht zu. \r\n"
    "Bitte informieren Sie sich vorab bei Ihrer zust\xE4ndigen Postfiliale.\r\n\r\n"
    "Detaillierte Infos auch unter:";

// Each tree node carries its generated name under this role: "ABL" plus a number for a group,
// "AAA" plus a number for a list.
constexpr int kNameRole = Qt::UserRole;
// Set on list nodes only: the catalogue record number that selectionChanged takes over.
constexpr int kValueRole = Qt::UserRole + 1;

std::string nodeName(std::string_view prefix, std::size_t number)
{
    char digits[16];
    // Pads to at least three digits: 7 with the prefix "AAA" gives "AAA007", and 1000 gives
    // "AAA1000". The makers and the seekers of a node both build the name here, so the exact match
    // in node() holds.
    std::snprintf(digits, sizeof digits, "%03zu", number);
    return std::string(prefix) + digits;
}

std::string codeOf(std::string_view code)
{
    // Table fields come back blank-padded, so a code must be padded too before it is compared: "M"
    // becomes "M" and two blanks, the form in which a Typ field of width three returns it.
    return rt::PadR(code, 3);
}

QIcon folderIcon()
{
    QIcon icon(gui::findIconPixmap("CLOSEICO", {20, 20}));
    // Qt picks the pixmap added for the Selected mode when it draws a selected item, so the folder
    // opens and closes without any code in the selection handler.
    icon.addPixmap(gui::findIconPixmap("OPENICO", {20, 20}), QIcon::Selected);
    return icon;
}

bool containsName(const QTreeWidgetItem* item, const char* part)
{
    return item->data(0, kNameRole).toString().contains(QLatin1String(part), Qt::CaseInsensitive);
}

// A refused lock is another station at work on the record; anything else is a fault of
// the table.
void showRefusal(const dbs::DbServer& table)
{
    // An empty status text is also shown as an occupied record, since a box without a reason would
    // tell the user nothing.
    if (table.statusKind() == rt::ErrorKind::Locked || table.STATUS().empty())
        toolkit::DATENSATZBELEGT();
    else
        toolkit::STOPBOX(table.STATUS());
}

// Writes a standard-list record locked by the caller, and unlocks it.
bool writeStandard(dbs::DbServer& table, std::string_view typ, std::string_view dis, std::string_view file)
{
    // The chain stops at the first refused field, so COMMIT runs only when all three fields were
    // accepted.
    const bool written = table.FIELDPUT("Typ", std::string(typ)) && table.FIELDPUT("DIS", std::string(dis)) &&
                         table.FIELDPUT("FileNam", std::string(file)) && table.COMMIT();
    // Copied before the unlock, so that the box shows the reason of the failed write whatever
    // status UNLOCK leaves behind.
    const std::string failure = table.STATUS();
    (void)table.UNLOCK();  // the writes were committed (and checked) above, or the refusal is shown
    if (!written)
        toolkit::STOPBOX(failure);
    return written;
}

}  // namespace

const gui::DialogSpec& LISTENBASE::form()
{
    return kListenbaseForm;
}

LISTENBASE::LISTENBASE(ReportHost& host, QWidget* owner)
    : ResourceDialog(kListenbaseForm, owner, gui::DialogMode::Modal), host_(host)
{
    setCaption("Listenauswahl");
    // Opens the catalogue but reports no failure itself: the text is kept in openError_ until Show
    // is called. The tree is still empty here, so connecting its signals afterwards misses
    // nothing.
    POSTINIT();
    connect(tree(), &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(tree(), &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { doubleClicked(item); });
}

LISTENBASE::~LISTENBASE() = default;

const gui::MethodTable<LISTENBASE>& LISTENBASE::methods()
{
    // The first four names are also the names of push buttons in kListenbaseControls; keep the two
    // spellings in step.
    static const gui::MethodTable<LISTENBASE> table{
        {"AUSWAHL", &LISTENBASE::AUSWAHL},
        {"ABBRUCH", &LISTENBASE::ABBRUCH},
        {"STANDARDSETZEN", &LISTENBASE::STANDARDSETZEN},
        {"STANDARDLOESCHEN", &LISTENBASE::STANDARDLOESCHEN},
        {"SHOWEXPORT", &LISTENBASE::SHOWEXPORT},
        {"SHOWINFOBOX", &LISTENBASE::SHOWINFOBOX},
        {"SHOWSTANDARD", &LISTENBASE::SHOWSTANDARD},
        {"SHOWAUSZAHLUNG", &LISTENBASE::SHOWAUSZAHLUNG},
        {"SHOWDUNAPONLINE", &LISTENBASE::SHOWDUNAPONLINE},
        {"_ISMANNSCHAFTSERGEBNISS", &LISTENBASE::_ISMANNSCHAFTSERGEBNISS},
    };
    return table;
}

QTreeWidget* LISTENBASE::tree() const
{
    return control<QTreeWidget>("LISTE");
}

QTreeWidgetItem* LISTENBASE::node(std::string_view name) const
{
    // The iterator visits groups and their children alike, so one search serves "ABL" and "AAA"
    // names. Without a match the result is null, which callers test for.
    const QString wanted = gui::toQt(name);
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->data(0, kNameRole).toString() == wanted)
            return *it;
    return nullptr;
}

void LISTENBASE::setEnabled(std::string_view name, bool enabled)
{
    if (QWidget* widget = control(name))
        widget->setEnabled(enabled);
}

std::filesystem::path LISTENBASE::dataFolder() const
{
    const std::string folder = host_.dataFolder();
    // An empty setting stays an empty path, which CREATELISTDEF and OPENLISTSTAT refuse with a
    // message instead of using the working folder.
    return folder.empty() ? std::filesystem::path() : rt::toNativePath(folder);
}

int LISTENBASE::Show()
{
    // Returning 0 here looks to the caller like ABBRUCH: no list chosen. A record number is never
    // 0, so the two outcomes cannot be confused.
    if (!isOpen()) {
        toolkit::STOPBOX(openError_);
        return 0;
    }
    return showModal();
}

void LISTENBASE::POSTINIT()
{
    tree()->setRootIsDecorated(true);
    tree()->setIconSize({20, 20});
    auto catalogue = CREATELISTDEF(dataFolder(), host_.localeCode());
    if (catalogue)
        catalogue_ = std::move(*catalogue);
    else
        openError_ = catalogue.error();
    // The online switches need the user's first right.
    const bool online = host_.userRights().starts_with('1');
    setEnabled("DOPUBLISH", online);
    setEnabled("LIVE", online);
}

LISTENBASE& LISTENBASE::READDATA(std::string_view firstCode, std::string_view secondCode)
{
    // Both codes must be set before anything is read: the filter below, GETSTANDARDITEM and
    // holdsStandard all compare against these padded forms.
    typ_ = codeOf(firstCode);
    dis_ = codeOf(secondCode);
    lists_.clear();
    tree()->clear();
    roots_ = 0;
    // Without a catalogue there is nothing to offer and nothing to look up.
    if (!catalogue_)
        return *this;
    {
        dbs::DbServer& table = *catalogue_;
        for (bool moved = table.GOTOP(); moved && !table.eof(); moved = table.SKIP()) {
            if (fieldText(table, "Typ") != typ_ || fieldText(table, "DIS") != dis_)
                continue;
            // The record number is kept with the entry because sorting breaks the link between
            // list position and catalogue record.
            lists_.push_back({fieldText(table, "Gruppe"), fieldText(table, "Kurz"), table.RECNO(),
                              fieldText(table, "Grunum"), fieldText(table, "FileNam")});
        }
    }
    // The parts are fixed-width fields of 3, 70 and 40 characters, so the joined key lines up at
    // the same columns in each entry. A shorter group name therefore cannot run into the short
    // name that follows it.
    const auto sortKey = [](const ListEntry& e) { return e.groupNumber + e.group + e.shortName; };
    // The stable sort leaves entries with equal keys in the order of the table.
    std::stable_sort(lists_.begin(), lists_.end(),
                     [&](const ListEntry& a, const ListEntry& b) { return rt::collate(sortKey(a), sortKey(b)) < 0; });

    QTreeWidget* view = tree();
    const QIcon icon = folderIcon();
    // The groups and short names show the letters the catalogue holds.
    const rt::TextPage page = catalogue_->textPage();
    QTreeWidgetItem* root = nullptr;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        const ListEntry& entry = lists_[i];
        // A new group node starts whenever the group text differs from that of the entry before,
        // which works because the list is sorted. Groups A, A, B give the roots ABL001 and ABL002,
        // with AAA001 and AAA002 under the first and AAA003 under the second.
        if (!root || i == 0 || entry.group != lists_[i - 1].group) {
            ++roots_;
            root = new QTreeWidgetItem(view);
            // A blank group still needs a visible heading, so it gets the dialog's own title.
            const std::string heading = rt::AllTrim(entry.group);
            root->setText(0, heading.empty() ? gui::toQt("Listenauswahl") : gui::toQt(entry.group, page));
            root->setData(0, kNameRole, gui::toQt(nodeName("ABL", roots_)));
            root->setIcon(0, icon);
            QFont bold = root->font(0);
            bold.setBold(true);
            root->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(root);
        item->setText(0, gui::toQt(entry.shortName, page));
        // The number is the position in the sorted list plus one and runs on across groups.
        // GETSTANDARDITEM rebuilds it from a list index, so the two must change together.
        item->setData(0, kNameRole, gui::toQt(nodeName("AAA", i + 1)));
        item->setData(0, kValueRole, entry.recno);
        item->setIcon(0, icon);
    }
    // With a single group there is nothing to choose between, so its lists are shown at once.
    if (roots_ == 1)
        view->topLevelItem(0)->setExpanded(true);
    // Finding the standard selects its node, and the selection signal sets lastRecno_.
    // STANDARDSETZEN then normally meets the record already stored and writes nothing; what it
    // adds is to enable the delete button.
    if (GETSTANDARDITEM(lists_))
        STANDARDSETZEN();
    return *this;
}

void LISTENBASE::selectionChanged()
{
    // Qt also signals when the selection becomes empty; lastRecno_ and the description then stay
    // as they are.
    const auto selected = tree()->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* item = selected.front();
    if (containsName(item, "AAA")) {
        lastRecno_ = item->data(0, kValueRole).toUInt();
        // Moves the dialog's one catalogue cursor. STANDARDSETZEN therefore goes to its record
        // again instead of relying on the position left here.
        if (catalogue_ && catalogue_->GOTO(lastRecno_)) {
            const dbs::DbServer& table = *catalogue_;
            showDescription(rt::AllTrim(fieldText(table, "Bezeich1")),
                            rt::AllTrim(fieldText(table, "Bezeich2")),
                            rt::AllTrim(fieldText(table, "Bezeich3")));
        }
    } else if (containsName(item, "ABL")) {
        // A group is not a list: with 0 here, AUSWAHL and STANDARDSETZEN ask the user to choose
        // one first.
        lastRecno_ = 0;
        showDescription("", "", "");
    }
}

void LISTENBASE::showDescription(std::string_view one, std::string_view two, std::string_view three)
{
    setControlText("BEZEICH1", one);
    setControlText("BEZEICH2", two);
    setControlText("BEZEICH3", three);
}

void LISTENBASE::doubleClicked(QTreeWidgetItem* item)
{
    // A double click on a group node only opens or closes it.
    if (lastRecno_ > 0 && item && containsName(item, "AAA"))
        AUSWAHL();
}

void LISTENBASE::AUSWAHL()
{
    if (lastRecno_ == 0) {
        toolkit::STOPBOXNR(kChooseFirst, "", 1030);
        return;
    }
    // A control that is not there counts as unchecked.
    const auto checked = [this](std::string_view name) {
        const auto* box = control<QCheckBox>(name);
        return box && box->isChecked();
    };
    // The box can only switch the preview off; unchecked, it leaves the value the caller had set.
    // The flags that follow are overwritten either way.
    if (checked("DIREKTDRUCK"))
        LPREVIEW = false;
    LWINWORD = checked("WINWORD");
    LPDF = checked("PDF");
    LHTML = checked("HTML");
    LZAHLAUS = checked("ZAHLAUS");
    LPUBLISH = checked("DOPUBLISH");
    LLIVE = checked("LIVE");
    // Comes last, so the flags are complete when the caller gets control back. The result is the
    // record number in the catalogue, not a position in the tree.
    endDialog(static_cast<int>(lastRecno_));
}

void LISTENBASE::ABBRUCH()
{
    endDialog(0);
}

bool LISTENBASE::DISPATCH(int command)
{
    constexpr int kLookUpStandard = 1025;
    // False tells the caller that the command was not handled. The look-up returns true even when
    // no standard was found, since the result of GETSTANDARDITEM is not passed on.
    if (command != kLookUpStandard)
        return false;
    const std::vector<ListEntry> lists = lists_;
    GETSTANDARDITEM(lists);
    return true;
}

void LISTENBASE::LISTBOXCLICK(std::string_view control)
{
    if (!control.empty())
        AUSWAHL();
}

bool LISTENBASE::holdsStandard(const dbs::DbServer& table) const
{
    // Typ and DIS are compared with their padding, as typ_ and dis_ carry it too; the file name is
    // trimmed on both sides. A deleted record never counts, even if its fields still match.
    return !table.deleted() && fieldText(table, "Typ") == typ_ && fieldText(table, "DIS") == dis_ &&
           rt::AllTrim(fieldText(table, "FileNam")) == standardName_;
}

std::uint32_t LISTENBASE::findStandard(dbs::DbServer& table) const
{
    // Goes by content and starts from the top each time. 0 means that no record matches, as record
    // numbers start at 1.
    for (bool moved = table.GOTOP(); moved && !table.eof(); moved = table.SKIP())
        if (holdsStandard(table))
            return table.RECNO();
    return 0;
}

void LISTENBASE::standardGone()
{
    // The name is handed over together with its own text page, because its bytes come from the
    // table while the words around it are Windows-1252.
    toolkit::STOPBOX(
        "Die Standardliste \x84" + standardName_ +
        "\x93 hat eine andere Station inzwischen ge\xE4ndert oder entfernt; sie wird neu gelesen.",
        std::nullopt, {{standardName_, standardPage_}});
    const std::vector<ListEntry> lists = lists_;
    // If another standard is in force now, GETSTANDARDITEM has selected it and switched the set
    // button off. Otherwise the button must come on, or the user could not fix a new one.
    if (!GETSTANDARDITEM(lists))
        setEnabled("STANDARDSETZEN", true);
}

bool LISTENBASE::GETSTANDARDITEM(const std::vector<ListEntry>& lists)
{
    // Cleared first, so that a failed open or a pair without a record leaves no name or record
    // number from an earlier look-up.
    standardName_.clear();
    selectedStandard_ = 0;
    if (auto standards = OPENLISTSTAT(dataFolder())) {
        dbs::DbServer& table = **standards;
        for (bool moved = table.GOTOP(); moved && !table.eof(); moved = table.SKIP()) {
            if (fieldText(table, "Typ") == typ_ && fieldText(table, "DIS") == dis_) {
                standardName_ = rt::AllTrim(fieldText(table, "FileNam"));
                standardPage_ = table.textPage();
                selectedStandard_ = table.RECNO();
                break;
            }
        }
    }
    // Reached when the table could not be opened, when no record matches the pair, or when the
    // matching record has a blank file name. There is nothing to delete in these cases.
    if (standardName_.empty()) {
        setEnabled("STANDARDLOESCHEN", false);
        return false;
    }
    const auto found = std::find_if(lists.begin(), lists.end(), [this](const ListEntry& entry) {
        return rt::AllTrim(entry.fileName) == standardName_;
    });
    // The stored name matches none of the lists offered. The selection and both buttons keep their
    // state.
    if (found == lists.end())
        return false;
    // Index 4 of the list stands for node "AAA005". Making it current fires selectionChanged,
    // which sets lastRecno_ and the description.
    if (QTreeWidgetItem* item = node(nodeName("AAA", std::size_t(found - lists.begin()) + 1)))
        tree()->setCurrentItem(item);
    // Stays off until STANDARDLOESCHEN or standardGone enables it again, so in this dialog a
    // pair's standard has to be removed before another is set.
    setEnabled("STANDARDSETZEN", false);
    return true;
}

void LISTENBASE::STANDARDSETZEN()
{
    if (lastRecno_ == 0) {
        toolkit::STOPBOXNR(kChooseFirst, "", 1030);
        return;
    }
    if (!catalogue_ || !catalogue_->GOTO(lastRecno_))
        return;
    // Read from the catalogue record just reached; the standard table refers to a list by this
    // name and not by its record number.
    const std::string fileName = fieldText(*catalogue_, "FileNam");
    auto standards = OPENLISTSTAT(dataFolder());
    if (!standards) {
        toolkit::STOPBOX(standards.failure());
        return;
    }
    dbs::DbServer& table = **standards;
    std::uint32_t alreadyStored = 0;
    std::uint32_t freeRecord = 0;
    // One pass answers two questions: whether this very standard is already stored, and which is
    // the first free record. A free one has "XXX" in Typ, as STANDARDLOESCHEN leaves it, and
    // reusing it keeps the table from growing.
    for (bool moved = table.GOTOP(); moved && !table.eof(); moved = table.SKIP()) {
        const std::string typ = fieldText(table, "Typ");
        if (typ == typ_ && fieldText(table, "DIS") == dis_ &&
            rt::AllTrim(fieldText(table, "FileNam")) == rt::AllTrim(fileName)) {
            alreadyStored = table.RECNO();
            break;
        }
        if (freeRecord == 0 && typ == "XXX")
            freeRecord = table.RECNO();
    }
    if (alreadyStored == 0) {
        // An append locks the new record; a free record is locked here.
        const bool placed = freeRecord ? table.GOTO(freeRecord) && data::lockRecordForSave(table, freeRecord)
                                        : table.APPEND();
        if (!placed) {
            showRefusal(table);
            return;
        }
        if (!writeStandard(table, typ_, dis_, fileName))
            return;
    }
    // Closes the table before GETSTANDARDITEM opens it again to read back what was stored.
    standards->reset();
    // Has to happen here, because GETSTANDARDITEM only ever switches this button off.
    setEnabled("STANDARDLOESCHEN", true);
    tree()->setFocus();
    const std::vector<ListEntry> copy = lists_;
    GETSTANDARDITEM(copy);
}

void LISTENBASE::STANDARDLOESCHEN()
{
    if (!toolkit::FRAGEBOX("Wollen Sie die Festlegung der Standardliste f\xFCr Pr\xFC"
                           "fungsart l\xF6schen ?"))
        return;
    auto standards = OPENLISTSTAT(dataFolder());
    if (!standards) {
        toolkit::STOPBOX(standards.failure());
        return;
    }
    dbs::DbServer& table = **standards;
    // No record was found by the last look-up, so there is nothing to remove.
    if (selectedStandard_ == 0)
        return;
    // The standard list shown is found by what it is, not by the record it had when the
    // dialog looked it up: another station may have removed it meanwhile, or packed the
    // table, or given its record to another pair's standard list.
    const std::uint32_t record = findStandard(table);
    if (record == 0 || !table.GOTO(record)) {
        standardGone();
        return;
    }
    if (!data::lockRecordForSave(table, record)) {
        showRefusal(table);
        return;
    }
    // Only under the lock is the content certain to stay put, so the match made by findStandard is
    // tested once more before the record is overwritten.
    if (!holdsStandard(table)) {     // changed between the look-up and the lock
        (void)table.UNLOCK(record);  // nothing was written
        standardGone();
        return;
    }
    // The record stays in the table as a free one.
    if (!writeStandard(table, "XXX", "XXX", ""))
        return;
    standards->reset();
    setEnabled("STANDARDLOESCHEN", false);
    setEnabled("STANDARDSETZEN", true);
    // The choice is dropped along with the standard: AUSWAHL and STANDARDSETZEN refuse until a
    // list node is newly selected.
    lastRecno_ = 0;
    for (unsigned i = 1; i <= roots_; ++i)
        if (QTreeWidgetItem* root = node(nodeName("ABL", i)))
            root->setExpanded(false);
}

void LISTENBASE::SHOWEXPORT()
{
    // The result of control() is used without a null test here and in the SHOW methods below, so
    // each name must exist in kListenbaseControls.
    for (const char* name : {"PDF", "HTML", "BOXEXPORT"})
        control(name)->show();
}

void LISTENBASE::SHOWINFOBOX()
{
    for (const char* name : {"INFOTEXT1", "INFOTEXT2", "INFOTEXT3"})
        control(name)->show();
    // Replaces the caption "Fixed Text" that the form gives this control.
    setControlText("INFOTEXT2", kPostalNotice);
}

void LISTENBASE::SHOWSTANDARD()
{
    control("STANDARDLOESCHEN")->show();
    control("STANDARDSETZEN")->show();
    // Handles events already waiting before it returns, so handlers may run in the middle of the
    // caller's sequence.
    gui::processPendingEvents();
}

void LISTENBASE::SHOWAUSZAHLUNG()
{
    control("ZAHLAUS")->show();
}

void LISTENBASE::SHOWDUNAPONLINE()
{
    for (const char* name : {"DOPUBLISH", "ONLINEBOX", "LIVE"})
        control(name)->show();
    // CWERTART must be filled before this call. Its second character presets LIVE and its third
    // DOPUBLISH: "AXX" checks both, "AX" only LIVE, and "A" neither, as the length is tested
    // first. Other characters leave a box as it is and do not uncheck it.
    if (CWERTART.size() > 1 && CWERTART[1] == 'X')
        control<QCheckBox>("LIVE")->setChecked(true);
    if (CWERTART.size() > 2 && CWERTART[2] == 'X')
        control<QCheckBox>("DOPUBLISH")->setChecked(true);
}

void LISTENBASE::_ISMANNSCHAFTSERGEBNISS()
{
    // Turns the meaning of the box round: checked now asks for the live display to end. AUSWAHL
    // still stores the bare check mark in LLIVE, so the caller has to know which wording was
    // shown.
    setControlText("LIVE", "Liveanzeige b&eenden");
    control("LIVE")->setToolTip(gui::toQt("Schaltet die Live Ergebnisliste im Onlinesystem ab."));
}

void LISTENBASE::dialogClosing()
{
    // The catalogue's work area closes with the dialog.
    catalogue_.reset();
}

}  // namespace velm::print
