#pragma once
// One print job of the report engine: the template it was opened on (its own copy, so
// that formulas and table locations set for this job stay with it), its output, its
// status and the pages laid out so far.

#include "platform/report/page_set.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_engine.h"
#include "platform/report/report_data.h"
#include "platform/report/report_export.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_template.h"
#include "platform/runtime/codepage.h"

#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <utility>
#include <string>

namespace velm::report {

enum class OutputKind { None, Window, Printer, Export };

struct WindowOutput {
    std::string title;
    QRect geometry;
    bool visible = true;
    QPointer<QWidget> parent;
    bool hadParent = false;
};

struct PrinterOutput {
    std::string printerName;  // empty: the default printer when printing
    std::int16_t copies = 1;
    PageChoice page;  // the paper and orientation a printer set-up chose
    std::string outputFile;  // native path: printed as PDF into this file, no printer needed
};

struct ExportOutput {
    ExportFormat format = ExportFormat::Pdf;
    std::string fileName;  // Windows form, as the driver gave it
};

class ReportJob {
public:
    ReportJob(std::string reportFile, ReportTemplate tpl)
        : reportFile(std::move(reportFile)), tpl(std::move(tpl))
    {}
    ~ReportJob()
    {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    const std::string reportFile;
    ReportTemplate tpl;

    // The report's title: the template's "title", or its file name without folder and
    // extension when it has none. Exports and printed documents carry it as their name.
    std::string title() const
    {
        if (!tpl.title.empty())
            return tpl.title;
        return rt::fromUtf8(tpl.file.stem().string());
    }

    OutputKind output = OutputKind::None;
    WindowOutput windowOutput;
    PrinterOutput printer;
    ExportOutput exportOutput;
    WindowOptions windowOptions;
    bool showPrintControls = true;

    std::int16_t status = pe_status::NotStarted;
    bool started = false;
    bool cancelRequested = false;
    std::unique_ptr<ReportData> data;
    std::unique_ptr<ReportLayout> layout;  // reads `tpl` and `data`
    std::shared_ptr<const PageSet> pages;
    QPointer<PreviewWindow> window;
    FailureListener failureListener;
    PrintFileMemory printFileMemory;
};

}  // namespace velm::report
