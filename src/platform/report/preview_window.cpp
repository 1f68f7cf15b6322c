/*
 * Shows one page of a page set that may still be growing, inside a tool bar, a page list and a
 * scrolling canvas. A change of page, zoom or page set ends in updateView(), which resizes the
 * canvas, rewrites the page label, marks the row in the list and enables or disables the buttons.
 * The canvas keeps no page number or scale of its own; it asks the window for both whenever it
 * paints. Paging and zoom are handled here, while cancel, print, export and printer set-up are
 * passed to callbacks. After setPages(), refresh() has to be called each time the set grows or is
 * finished.
 */
#include "platform/report/preview_window.h"

#include "platform/gui/text.h"
#include "platform/report/page_painter.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velm::report {

namespace {

constexpr int kPageGap = 12;  // pixels of grey around the page
// After a cancel the window shows the pages made; a print or export makes the whole report.
constexpr const char* kCutShortText = "Aufbereitung abgebrochen: die Vorschau zeigt nur einen Teil, "
                                      "Drucken und Exportieren geben den ganzen Bericht";

}  // namespace

// The page itself, drawn at the preview's zoom on a white sheet.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(PreviewWindow& owner) : QWidget(nullptr), owner_(owner) {}

    // The pointer is borrowed from the window's shared pointer, so a new page set must pass
    // through here before the next paint.
    void fit(const PageSet* pages)
    {
        pages_ = pages;
        if (!pages)
            return;
        const double scale = owner_.pixelsPerMm();
        // The sheet plus the grey gap on both sides. At 96 dpi and 100 % a page 210 mm wide gives
        // 210 * 3.78 = 793 pixels after truncation, plus 24, so 817.
        setFixedSize(static_cast<int>(pages->setup.width * scale) + 2 * kPageGap,
                     static_cast<int>(pages->setup.height * scale) + 2 * kPageGap);
        // Turning the page often leaves the size as it was, and an unchanged size causes no
        // repaint by itself.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        // With no page to show yet, the canvas stays plain grey.
        if (!pages_ || owner_.currentPage() == 0)
            return;
        const double scale = owner_.pixelsPerMm();
        QRectF sheet(kPageGap, kPageGap, pages_->setup.width * scale, pages_->setup.height * scale);
        painter.fillRect(sheet, Qt::white);
        // The window counts pages from 1, the page set from 0.
        paintPage(painter, *pages_, static_cast<std::size_t>(owner_.currentPage() - 1), scale,
                  sheet.topLeft());
    }

private:
    PreviewWindow& owner_;
    const PageSet* pages_ = nullptr;
};

PreviewWindow::PreviewWindow(QWidget* parent, const QString& title, const WindowOptions& options)
    : QWidget(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    layout->addWidget(toolBar_);
    // The paging buttons need no range check of their own, because showPage() refuses a page that
    // does not exist.
    first_ = toolBar_->addAction(QStringLiteral("|<"), [this] { showPage(1); });
    previous_ = toolBar_->addAction(QStringLiteral("<"), [this] { showPage(current_ - 1); });
    pageLabel_ = new QLabel(toolBar_);
    toolBar_->addWidget(pageLabel_);
    next_ = toolBar_->addAction(QStringLiteral(">"), [this] { showPage(current_ + 1); });
    last_ = toolBar_->addAction(QStringLiteral(">|"), [this] { showPage(pageCount()); });
    toolBar_->addSeparator();
    // The callbacks are tested at the click, not here, so the engine can set them after the window
    // is built; until then the button does nothing.
    cancel_ = toolBar_->addAction(gui::toQt("Abbrechen"), [this] {
        if (onCancel)
            onCancel();
    });
    print_ = toolBar_->addAction(gui::toQt("Drucken"), [this] {
        if (onPrint)
            onPrint();
    });
    printerSetup_ = toolBar_->addAction(gui::toQt("Drucker einrichten"), [this] {
        if (onPrinterSetup)
            onPrinterSetup();
    });
    export_ = toolBar_->addAction(gui::toQt("Exportieren"), [this] {
        if (onExport)
            onExport();
    });
    zoomAction_ = toolBar_->addAction(gui::toQt("Zoom"), [this] { nextZoomLevel(); });
    progress_ = new QLabel(toolBar_);
    progressAction_ = toolBar_->addWidget(progress_);

    // Each button with a word marks a letter (Alt with it presses the button, as in a dialog),
    // none of those the print dialog around the preview marks on its own buttons ("&Gehe zu
    // Seite", "&Drucker ändern"). The tool button shows the icon text, which keeps the mark.
    const struct {
        QAction* action;
        const char* caption;
    } letters[] = {
        {cancel_, "&Abbrechen"},   {print_, "Dr&ucken"}, {printerSetup_, "Drucker &einrichten"},
        {export_, "Exp&ortieren"}, {zoomAction_, "&Zoom"},
    };
    for (const auto& [action, caption] : letters)
        action->setIconText(gui::toQt(caption));
    // The buttons take the focus as a dialog's buttons do: Tab reaches them, Alt with a
    // button's letter leaves the focus on it (so that after the dialog it opened the keyboard
    // is back there), and Enter presses the one that has it. Qt's tool bar keeps the focus
    // off its buttons.
    for (QAction* action : toolBar_->actions())
        if (QWidget* button = toolBar_->widgetForAction(action); qobject_cast<QToolButton*>(button))
            button->setFocusPolicy(Qt::TabFocus);

    first_->setObjectName(QStringLiteral("firstPage"));
    previous_->setObjectName(QStringLiteral("previousPage"));
    next_->setObjectName(QStringLiteral("nextPage"));
    last_->setObjectName(QStringLiteral("lastPage"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    print_->setObjectName(QStringLiteral("print"));
    printerSetup_->setObjectName(QStringLiteral("printerSetup"));
    export_->setObjectName(QStringLiteral("export"));
    zoomAction_->setObjectName(QStringLiteral("zoom"));

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    pageTree_ = new QTreeWidget(this);
    pageTree_->setHeaderHidden(true);
    pageTree_->setMaximumWidth(120);
    // A click on the list turns the page, a change of the current row does not. That is why
    // updateView() can mark a row without calling back into showPage().
    connect(pageTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showPage(pageTree_->indexOfTopLevelItem(item) + 1); });
    body->addWidget(pageTree_);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Created without a parent; setWidget() hands it to the scroll area, which then owns and
    // deletes it.
    canvas_ = new PageCanvas(*this);
    scroll_->setWidget(canvas_);
    body->addWidget(scroll_, 1);

    // Runs after the last button and label are added, since a widget added later would not have
    // its tool tip events filtered.
    for (QWidget* button : toolBar_->findChildren<QWidget*>())
        button->installEventFilter(this);
    // Both calls reach into the actions, the labels and the page list, so they must stay behind
    // the creation of these.
    applyOptions(options);
    updateActions();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event, so the tip texts can stay set on the actions while tips
    // are turned off.
    if (event->type() == QEvent::ToolTip && !tips_)
        return true;
    return QWidget::eventFilter(watched, event);
}

PreviewWindow::~PreviewWindow() = default;

// Can be called again on a living window. Any flag other than 0 counts as on, so a -1 ("leave as
// it is") must be replaced by the current value before the call. Flags for things this window does
// not have, such as search, refresh or close, are not read.
void PreviewWindow::applyOptions(const WindowOptions& options)
{
    auto on = [](std::int16_t flag) { return flag != 0; };
    for (QAction* action : {first_, previous_, next_, last_})
        action->setVisible(on(options.hasNavigationControls));
    pageLabel_->setVisible(on(options.hasNavigationControls));
    cancel_->setVisible(on(options.hasCancelButton));
    print_->setVisible(on(options.hasPrintButton));
    export_->setVisible(on(options.hasExportButton));
    zoomAction_->setVisible(on(options.hasZoomControl));
    progressAction_->setVisible(on(options.hasProgressControls));
    printerSetup_->setVisible(on(options.hasPrintSetupButton));
    pageTree_->setVisible(on(options.hasGroupTree));
    tips_ = on(options.showToolbarTips);
    struct Tip {
        QAction* action;
        const char* text;
    };
    // Some literals are split after a \x escape because the escape would otherwise swallow
    // following letters that are also hex digits, such as the "c" of "chste".
    const Tip tipTexts[] = {
        {first_, "Erste Seite"},
        {previous_, "Vorherige Seite"},
        {next_,
         "N\xE4"
         "chste Seite"},
        {last_, "Letzte Seite"},
        {cancel_, "Aufbereitung abbrechen"},
        {print_, "Bericht drucken"},
        {export_, "Bericht exportieren"},
        {zoomAction_,
         "Vergr\xF6\xDF"
         "erung wechseln"},
        {printerSetup_, "Drucker einrichten"},
    };
    for (const Tip& tip : tipTexts)
        tip.action->setToolTip(gui::toQt(tip.text));
}

void PreviewWindow::setToolBarShown(bool shown)
{
    toolBar_->setVisible(shown);
}

void PreviewWindow::setPages(std::shared_ptr<const PageSet> pages)
{
    pages_ = std::move(pages);
    // Back to "no page", so that refresh() picks the first page of the new set by the same rule as
    // for a new window.
    current_ = 0;
    refresh();
}

int PreviewWindow::pageCount() const
{
    return pages_ ? static_cast<int>(pages_->pages.size()) : 0;
}

// Page 1 is chosen only while no page is shown, so a growing set does not move the reader away
// from the current page. One page of an unfinished set still gives page 0; a second page, or the
// end of the layout, brings up page 1.
void PreviewWindow::refresh()
{
    if (!pages_)
        return;
    // A page is shown once it is complete: the last page grows until the next one starts.
    if (current_ == 0 && (pageCount() > 1 || (pages_->complete && pageCount() > 0)))
        current_ = 1;
    // Adds rows just for the pages that came since the last call: with 3 rows and 5 pages it
    // appends "Seite 4" and "Seite 5".
    while (pageTree_->topLevelItemCount() < pageCount())
        new QTreeWidgetItem(pageTree_,
                            {gui::toQt("Seite " + std::to_string(pageTree_->topLevelItemCount() + 1))});
    // Needed even when the current page stays the same, because the page total and the forward
    // buttons depend on the new count.
    updateView();
}

// While running, the label counts the records read. Afterwards it is empty, unless the page set
// was cut short, in which case it explains the partial preview.
void PreviewWindow::setProgress(std::uint32_t recordsRead, bool running)
{
    running_ = running;
    const bool cancelled = !running && pages_ && pages_->cutShort;
    progress_->setText(running     ? gui::toQt("lese Daten " + std::to_string(recordsRead))
                       : cancelled ? gui::toQt(kCutShortText)
                                   : QString());
    updateActions();
}

// On a refused number the current page stays; without pages the count is 0 and every number is
// refused.
bool PreviewWindow::showPage(int page)
{
    if (page < 1 || page > pageCount())
        return false;
    current_ = page;
    updateView();
    return true;
}

void PreviewWindow::setZoomLevel(int level)
{
    // An unknown level falls back to 100 %.
    zoom_ = level < 0 || level > 2 ? 0 : level;
    updateView();
}

// Level 0 depends on the screen's resolution alone, the others on the scroll area. With a viewport
// of 824 x 624 and a page of 210 x 297 mm, 800 x 600 pixels remain inside the gaps: page width
// gives 800 / 210 = 3.81, whole page the smaller 600 / 297 = 2.02.
double PreviewWindow::pixelsPerMm() const
{
    const double natural = logicalDpiX() / 25.4;
    if (!pages_ || zoom_ == 0)
        return natural;
    const QSize room = scroll_->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
    // The floor of 50 pixels keeps the scale above zero when the viewport is smaller than the
    // gaps.
    const double byWidth = std::max(room.width(), 50) / pages_->setup.width;
    if (zoom_ == 2)
        return byWidth;
    return std::min(byWidth, std::max(room.height(), 50) / pages_->setup.height);
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 100 % the scale does not depend on the window's size, so nothing has to be recomputed.
    if (zoom_ != 0)
        updateView();
}

void PreviewWindow::updateView()
{
    canvas_->fit(pages_.get());
    // A "+" marks a total that can still rise, as in " 3 / 7+ ".
    pageLabel_->setText(current_ == 0
                            ? QString()
                            : gui::toQt(" " + std::to_string(current_) + " / " + std::to_string(pageCount()) +
                                        (pages_ && !pages_->complete ? "+" : "") + " "));
    if (current_ > 0 && current_ <= pageTree_->topLevelItemCount())
        pageTree_->setCurrentItem(pageTree_->topLevelItem(current_ - 1));
    updateActions();
}

// The forward buttons go off at the last page laid out so far and come back when refresh() finds
// more. Print and export wait for the complete set, cancel follows the running flag from
// setProgress().
void PreviewWindow::updateActions()
{
    first_->setEnabled(current_ > 1);
    previous_->setEnabled(current_ > 1);
    next_->setEnabled(current_ > 0 && current_ < pageCount());
    last_->setEnabled(current_ > 0 && current_ < pageCount());
    cancel_->setEnabled(running_);
    const bool ready = pages_ && pages_->complete;
    print_->setEnabled(ready);
    export_->setEnabled(ready);
}

}  // namespace velm::report
