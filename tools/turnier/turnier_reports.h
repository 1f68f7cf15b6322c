#pragma once
// VelmTurnier's report output for the fee capture (REPORTDRUCK): each report template runs
// as a job of the report engine, shown in the program's preview dialog or printed on the
// standard printer. A preview's job lives until the next output starts, which ends the
// previews still open. The print code sees this as its report host: the data folder and
// locale it names are the window's own at the moment they are asked for, so the list
// selection finds the catalogue before anything has been printed.

#include "print/report_host.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace velm::print {
class CRWREP;
}
namespace velm::data {
class DataHost;
}

namespace velm::turnier {

class TurnierReports : public print::ReportHost {
public:
    TurnierReports(QWidget* window, const data::DataHost& tables);
    ~TurnierReports() override;

    // Shows (preview) or prints each template in list order; a missing template and a
    // failed job are said in a box (the engine's first recorded failure where it recorded
    // one). True when every template was shown or printed without a failure.
    bool print(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview);
    // Ends the previews still open and forgets their jobs.
    void endPreviews();

    QWidget* hostWindow() override { return window_; }
    QWidget* openPreview() const override { return preview_.data(); }
    void setOpenPreview(QWidget* preview) override { preview_ = preview; }
    std::string wordExportFolder() const override { return {}; }
    std::string htmlExportFolder() const override { return {}; }
    void requestRerun(const std::string&) override {}
    std::string dataFolder() const override;
    std::string localeCode() const override;

private:
    QWidget* window_;
    const data::DataHost& tables_;
    QPointer<QWidget> preview_;
    std::vector<std::unique_ptr<print::CRWREP>> jobs_;
};

}  // namespace velm::turnier
