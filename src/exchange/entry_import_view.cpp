#include "exchange/entry_import_view.h"

#include "data/tournament/tournament_access.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/server_row_source.h"
#include "toolkit/table_access_boxes.h"

#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace velm::exchange {
namespace {

// clang-format off
const std::array<gui::ColumnSpec, 8> kEntryImportViewColumns{{
    {.field = "PRNUM", .caption = "Pr\xFC" "fung", .width = 7},
    {.field = "RPNR", .caption = "Reiter-Nr.", .width = 9},
    {.field = "NAME", .caption = "Name", .width = 28},
    {.field = "TEAM", .caption = "Nation", .width = 6},
    {.field = "KOPFNR", .caption = "Kopfnr.", .width = 7},
    {.field = "AKL", .caption = "AKL", .width = 5},
    {.field = "XINFO", .caption = "Info", .width = 16},
    {.field = "FEI_UELN", .caption = "Pferd (ISO)", .width = 17},
}};
// clang-format on

constexpr int kShownRows = 12;

}  // namespace

STARTPLAETZE::STARTPLAETZE(const data::DataHost& host, QWidget* parent)
    : gui::DataWindow(parent), host_(host), grid_(new gui::DataGrid(this))
{
    setCaption(kStartPlacesCaption);
    grid_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    reread();
}

void STARTPLAETZE::reread()
{
    grid_->setSource(nullptr, {});
    rows_.reset();
    ODB.reset();
    // The start places are only read: a table that takes no writes serves; one that cannot be
    // read or is damaged is named once, the first time the window shows it.
    auto starters = data::tournament::openForReading("VAPR", host_);
    if (!announced_ && data::tournament::worthSaying(starters.access)) {
        announced_ = true;
        toolkit::announceTableAccess(starters.access, data::kListStaysEmptyText);
    }
    ODB = std::move(starters.server);
    ODB->SETORDER(0);
    ODB->GOTOP();
    rows_ = std::make_unique<gui::ServerRowSource>(*ODB);
    grid_->setSource(rows_.get(), kEntryImportViewColumns);
}

QSize STARTPLAETZE::sizeHint() const
{
    QSize size = grid_->fullSizeHint(kShownRows);
    // The title bar holds the caption beside the icon and three buttons of its height.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(windowTitle()) + 4 * titleBar));
    return size;
}

STARTPLAETZE::~STARTPLAETZE()
{
    grid_->setSource(nullptr, {});
}

}  // namespace velm::exchange
