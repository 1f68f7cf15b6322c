#pragma once
// CRWREP is the program's report job: the print job wrapper with the program's preview
// dialog (DUNAPDRUCK, registered as the main window's open preview), printing through the
// print dialog of WWPRINTINGDEVICE, a PDF export, and HTML exports that always name their
// target file. OWNER is the preview dialog that shows the job.

#include "print/crw.h"

#include <QPointer>
#include <QWidget>

namespace velm::print {

class ReportHost;

class CRWREP : public CRW {
public:
    // The host is the main window the preview registers with; the owner window (the fourth
    // argument of the original) is kept in OWNER.
    explicit CRWREP(ReportHost* host, std::optional<std::string> reportFile = std::nullopt,
                    std::optional<int> errorMode = std::nullopt, const void* connection = nullptr,
                    QWidget* owner = nullptr);
    ~CRWREP() override;

    bool DLGOUTPUTTOWINDOW(std::string_view title = "Report", QWidget* owner = nullptr,
                           bool noPrinterSelection = false) override;
    // The engine's own window, maximised, with the title (the template's path when none).
    bool OUTPUTTOWINDOW() override { return OUTPUTTOWINDOW(SREPORTFILE); }
    bool OUTPUTTOWINDOW(std::string_view title);
    bool CLOSE() override;
    // Preview in the program's dialog; true while the preview runs.
    bool DUNAPDRUCK(std::string_view title = "Report", QWidget* owner = nullptr,
                    std::string_view exportName = {}, bool noPrinterSelection = false,
                    bool groupTree = false);
    // Fewer than three printer entries: the print dialog chooses printer and copies (Cancel
    // prints nothing); else the named printer and the copies given, without a dialog.
    bool PRINTTO(PrinterTriple printer = {}, int copies = 1) override;
    // Ends the owner when it has an ENDDIALOG.
    void ENDDIALOG();

    ReportHost* host() const { return host_; }

    QPointer<QWidget> OWNER;

protected:
    bool fillExportFormat(std::string_view format, const ExportArgument& options,
                          report::ExportOptions& record) override;

private:
    ReportHost* host_;
};

}  // namespace velm::print
