// Every file a print or an export writes over an existing one, onto a write-protected file
// (mode 444): the exports to PDF, HTML and a Word-readable file, the print into a PDF file
// from a report and from a list window. Each is refused naming the file and the reason, and
// the file keeps its bytes and its mode. The tests run as root without its overrides of file
// modes, so that the kernel answers by the mode as for an office's user.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/list_printer.h"
#include "platform/report/report_export.h"
#include "platform/report/report_printer.h"
#include "support/temp_folders.h"
#include "support/without_file_overrides.h"

#include <QPrinter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace velm::report {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

PageSet onePage()
{
    PageSet pages;
    pages.pages.resize(1);
    PageElement element;
    element.kind = PageElement::Text;
    element.x = 20;
    element.y = 20;
    element.width = 80;
    element.height = 8;
    element.font.family = "Arial";
    element.font.pointSize = 10;
    element.text = "Ergebnisliste";
    pages.pages[0].elements = {element};
    pages.complete = true;
    return pages;
}

TEST(WriteProtectedOutputs, AreRefusedNamingTheFileAndTheReasonAndLeftAsTheyWere)
{
    velm::test::guiApplication();
    velm::test::TempDir folder;
    const PageSet pages = onePage();
    QStandardItemModel list(1, 1);
    list.setItem(0, 0, new QStandardItem(QStringLiteral("Reiter")));
    const auto printerInto = [](const fs::path& file) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file.string()));
        return printer;
    };
    const std::string denied = "keine Berechtigung (Zugriff verweigert)";
    const auto exportRefusal = [&](const fs::path& file) {
        return "\xDC" "berschreiben von \"" + file.string() + "\" nicht m\xF6glich: " + denied;
    };
    const auto printRefusal = [&](const fs::path& file) {
        return "Die Datei \"" + file.string() + "\" kann nicht \xFC" "berschrieben werden: " + denied + ".";
    };
    struct Case {
        const char* what;
        const char* name;
        std::function<rt::Status(const fs::path&)> write;
        std::function<std::string(const fs::path&)> says;
    };
    const std::vector<Case> cases{
        {"export to PDF", "Liste.pdf", [&](const fs::path& f) { return writeExport(pages, ExportFormat::Pdf, f, "Liste"); },
         exportRefusal},
        {"export to HTML", "Liste.htm",
         [&](const fs::path& f) { return writeExport(pages, ExportFormat::Html, f, "Liste"); }, exportRefusal},
        {"export to Word", "Liste.rtf",
         [&](const fs::path& f) { return writeExport(pages, ExportFormat::Rtf, f, "Liste"); }, exportRefusal},
        {"print of a report into a file", "Druck.pdf",
         [&](const fs::path& f) { return printPages(*printerInto(f), pages, f.string()); }, printRefusal},
        {"print of a list into a file", "Tabelle.pdf",
         [&](const fs::path& f) { return gui::printList(*printerInto(f), list, "Tabelle"); }, printRefusal},
    };
    using P = fs::perms;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / c.name;
        const rt::Status first = c.write(file);
        ASSERT_TRUE(first) << first.error();
        const std::string before = bytesOf(file);
        ASSERT_FALSE(before.empty());
        fs::permissions(file, readOnly, fs::perm_options::replace);
        rt::Status again;
        {
            velm::test::WithoutFileOverrides asUser;
            again = c.write(file);
        }
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), c.says(file));
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(fs::status(file).permissions(), readOnly);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 5)
        << "nothing is left beside the files";
}

}  // namespace
}  // namespace velm::report
