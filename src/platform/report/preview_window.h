#pragma once
// The report engine's preview window: a child widget with a tool bar (as the job's window
// options ask) over a scrolling view of one page. It shows the pages of a page set that
// may still be growing; the first page appears as soon as it is laid out.

#include "platform/report/page_set.h"
#include "platform/report/print_engine.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;
class QTreeWidget;

namespace velm::report {

class PageCanvas;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(QWidget* parent, const QString& title, const WindowOptions& options);
    ~PreviewWindow() override;

    void setPages(std::shared_ptr<const PageSet> pages);
    // The laid-out pages the window shows (null before the engine set them).
    const std::shared_ptr<const PageSet>& pages() const { return pages_; }
    // The page set grew or was finished: counts, page list and the first page.
    void refresh();
    void setProgress(std::uint32_t recordsRead, bool running);
    void applyOptions(const WindowOptions& options);
    void setToolBarShown(bool shown);

    int pageCount() const;
    int currentPage() const { return current_; }  // 1-based, 0 before the first page exists
    bool showPage(int page);                      // false when there is no such page
    int zoomLevel() const { return zoom_; }
    void setZoomLevel(int level);  // 0 = 100 %, 1 = whole page, 2 = page width
    void nextZoomLevel() { setZoomLevel((zoom_ + 1) % 3); }
    // Device pixels per millimetre at the current zoom.
    double pixelsPerMm() const;
    bool showsToolTips() const { return tips_; }

    // What the tool bar's buttons do beyond paging and zoom (set by the engine).
    std::function<void()> onCancel;
    std::function<void()> onPrint;
    std::function<void()> onExport;
    std::function<void()> onPrinterSetup;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Holds back the tool bar's tips when the window options turn them off.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateView();
    void updateActions();

    std::shared_ptr<const PageSet> pages_;
    int current_ = 0;
    int zoom_ = 0;
    bool running_ = false;
    bool tips_ = true;

    QToolBar* toolBar_ = nullptr;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QAction* cancel_ = nullptr;
    QAction* print_ = nullptr;
    QAction* export_ = nullptr;
    QAction* zoomAction_ = nullptr;
    QAction* printerSetup_ = nullptr;
    QAction* progressAction_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* progress_ = nullptr;
    QTreeWidget* pageTree_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageCanvas* canvas_ = nullptr;
};

}  // namespace velm::report
