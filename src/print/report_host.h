#pragma once
// What the print code needs of the main window, which lies above it: the window itself,
// its open preview (OCRYSTAL), the export folders, the re-run of a request with another
// template, the data folder, the locale and the user's rights, and the print file and the
// printer chosen this session. The main window implements it; tests give a small host of their own. Texts
// are Windows-1252.

#include "platform/report/print_engine.h"

#include <string>

class QWidget;

namespace velm::print {

class ReportHost {
public:
    virtual ~ReportHost() = default;

    virtual QWidget* hostWindow() = 0;
    // The open preview (OCRYSTAL): set when a preview opens, cleared when it is destroyed.
    virtual QWidget* openPreview() const = 0;
    virtual void setOpenPreview(QWidget* preview) = 0;
    // Folders of the Word and PDF exports (CRTFDOCPFAD) and of the HTML exports (CASCIIPFAD).
    virtual std::string wordExportFolder() const = 0;
    virtual std::string htmlExportFolder() const = 0;
    // The preview asks for the request to run again with this template (CRWCREPORT and
    // CRWLRESTART).
    virtual void requestRerun(const std::string& reportFile) = 0;
    // The data folder (_CDATAPATH), the locale code (_CLOCALE) and the user-rights text
    // (CUSERRIGHT).
    virtual std::string dataFolder() const = 0;
    virtual std::string localeCode() const { return {}; }
    virtual std::string userRights() const { return {}; }
    // The open preview shows its first page (or ended before it did): a box that told the
    // user the report is being loaded can go.
    virtual void previewShowing() {}

    // The file the print dialog last printed into during this session, offered by the
    // next print dialog (empty: the last print went to a printer, or none was made).
    std::string printFile;
    // The printer the main window's printer set-up chose: the previews print on it and the
    // print dialogs offer it first (empty: the system's default printer).
    std::string printerName;
    // The paper and orientation the main window's printer set-up chose: every print and
    // preview of the session prints on them (empty: the template's).
    report::PageChoice page;
};

}  // namespace velm::print
