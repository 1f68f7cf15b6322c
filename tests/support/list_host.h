#pragma once
// The print code's host for a test of the list selection: the catalogue lies in the given
// folder; the locale and the user's rights are the test's to set; nothing is previewed.

#include "print/report_host.h"

#include <filesystem>
#include <string>

namespace velm::test {

class ListHost : public print::ReportHost {
public:
    explicit ListHost(std::filesystem::path folder) : folder_(std::move(folder)) {}
    QWidget* hostWindow() override { return nullptr; }
    QWidget* openPreview() const override { return nullptr; }
    void setOpenPreview(QWidget*) override {}
    std::string wordExportFolder() const override { return {}; }
    std::string htmlExportFolder() const override { return {}; }
    void requestRerun(const std::string&) override {}
    std::string dataFolder() const override { return folder_.string(); }
    std::string localeCode() const override { return locale; }
    std::string userRights() const override { return rights; }

    std::string locale;
    std::string rights;

private:
    std::filesystem::path folder_;
};

}  // namespace velm::test
