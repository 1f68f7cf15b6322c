#pragma once
// The texts of the preview VelmTurnier shows, page by page, as the report engine laid them
// out: each page's texts in order with " / " between, a date written as "DATUM" (the day of
// the print and of bookings made today). The preview is ended afterwards.

#include "platform/report/page_set.h"
#include "platform/report/preview_window.h"
#include "platform/runtime/strings.h"
#include "print/dlgdunapdruck.h"
#include "turnier/turnier_reports.h"

#include <gtest/gtest.h>
#include <QTest>

#include <regex>
#include <string>
#include <vector>

namespace velm::turnier {

// No pages when no preview is open.
inline std::vector<std::string> previewPages(TurnierReports& reports)
{
    std::vector<std::string> pages;
    auto* preview = qobject_cast<print::DLGDUNAPDRUCK*>(reports.openPreview());
    if (!preview)
        return pages;
    auto* shown = preview->findChild<report::PreviewWindow*>();
    if (!shown)
        return pages;
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->pages() && shown->pages()->complete; }, 5000));
    const report::PageSet& set = *shown->pages();
    for (std::size_t i = 0; i < set.pages.size(); ++i) {
        std::string page;
        for (const report::PageElement& element : set.pages[i].elements)
            if (element.kind == report::PageElement::Text) {
                std::string text = rt::AllTrim(set.textOf(element, i));
                if (std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4})")))
                    text = "DATUM";
                if (!text.empty())
                    page += (page.empty() ? "" : " / ") + text;
            }
        pages.push_back(page);
    }
    reports.endPreviews();
    return pages;
}

}  // namespace velm::turnier
