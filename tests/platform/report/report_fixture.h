#pragma once
// Fixtures of the report engine tests: a scratch table of participants made by the test
// and templates written beside it, in the test's own folders.

#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace velm::report::test {

struct Participant {
    std::string vname;
    std::string nname;  // Windows-1252
    std::string prnum = "1";
    bool passed = true;
};

inline std::vector<Participant> participants(int count)
{
    std::vector<Participant> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({"Vorname" + std::to_string(n), "Name" + std::to_string(n),
                        std::to_string((n - 1) / 10 + 1), n % 3 != 0});
    return rows;
}

// A small participant table: PRNUM, VNAME, NNAME, BESTANDEN, DATUM.
inline void makeParticipantTable(const std::filesystem::path& file, const std::vector<Participant>& rows)
{
    const std::vector<xbase::FieldDef> fields = {{"PRNUM", 'C', 3, 0},
                                                 {"VNAME", 'C', 30, 0},
                                                 {"NNAME", 'C', 30, 0},
                                                 {"BESTANDEN", 'L', 1, 0},
                                                 {"DATUM", 'D', 8, 0}};
    ASSERT_TRUE(xbase::Table::create(file, fields, true));
    auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
    ASSERT_TRUE(table) << table.error();
    for (const Participant& row : rows) {
        ASSERT_TRUE((*table)->append());
        ASSERT_TRUE((*table)->fieldPut("PRNUM", row.prnum));
        ASSERT_TRUE((*table)->fieldPut("VNAME", row.vname));
        ASSERT_TRUE((*table)->fieldPut("NNAME", row.nname));
        ASSERT_TRUE((*table)->fieldPut("BESTANDEN", row.passed));
        ASSERT_TRUE((*table)->fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)));
    }
    ASSERT_TRUE((*table)->commit());
}

// Gives a table file the code-page mark `mark` and, where it holds `placeholder`, the table's
// own bytes `stored` (as many), as another program writes its table.
inline void storeAsAnotherProgram(const std::filesystem::path& file, unsigned char mark,
                                  std::string_view placeholder, std::string_view stored)
{
    ASSERT_EQ(placeholder.size(), stored.size());
    std::ifstream in(file, std::ios::binary);
    std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    raw[29] = static_cast<char>(mark);
    const std::size_t at = raw.find(placeholder);
    ASSERT_NE(at, std::string::npos) << placeholder;
    raw.replace(at, stored.size(), stored);
    ASSERT_TRUE(rt::replaceFile(file, raw));
}

// Writes a template (UTF-8 text) into a file.
inline void writeText(const std::filesystem::path& file, const std::string& utf8)
{
    ASSERT_TRUE(rt::replaceFile(file, utf8));
}

// A participant list: title, one line per record, "Seite n von m" at the foot.
inline std::string listTemplate(const std::string& table)
{
    return "VELMREPORT 1\n"
           "title \"Teilnehmerliste\"\n"
           "page A4 portrait\n"
           "margins 10 10 10 10\n"
           "table \"" +
           table +
           "\"\n"
           "band pageheader height 20\n"
           "text 0 0 190 10 \"Teilnehmerliste\" center size 14 bold\n"
           "band detail height 6\n"
           "field 0 0 60 6 {VNAME}\n"
           "field 60 0 60 6 {NNAME}\n"
           "band pagefooter height 8\n"
           "pagenumber 0 0 190 8 right\n";
}

}  // namespace velm::report::test

#include "platform/gui/gui_test_app.h"
#include "platform/report/pe_calls.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_printer.h"

#include <QPrinter>

#include <fstream>
#include <regex>
#include <sstream>

namespace velm::report::test {

inline std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One printer "Halle", the default, whose prints go as PDF into `file`.
// What a print dialog does when the user chooses "print to file" with this file.
inline void choosePrintFile(QPrinter& printer, const std::filesystem::path& file)
{
    printer.setPrinterName(QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
}

// A machine without any printer: prints go only into files the print dialog chose.
inline PrinterHooks noPrinters()
{
    return {.printerNames = [] { return std::vector<std::string>{}; },
            .defaultPrinterName = [] { return std::string(); },
            .beforePrint = {}};
}

inline PrinterHooks printerIntoFile(const std::filesystem::path& file)
{
    return {.printerNames = [] { return std::vector<std::string>{"Halle"}; },
            .defaultPrinterName = [] { return std::string("Halle"); },
            .beforePrint =
                [file](QPrinter& printer, const std::string&) {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(QString::fromStdString(file.string()));
                }};
}

// Pages of a PDF file written by Qt.
inline int pdfPageCount(const std::filesystem::path& file)
{
    const std::string pdf = readAll(file);
    static const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// A fresh report engine in place of the process's one, opened, with a participant table
// and the list template in the test's folders.
class EngineTest : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        velm::test::guiApplication();
        ASSERT_EQ(PEOpenEngine(), 1);
    }

    void TearDown() override
    {
        PECloseEngine();
        IsolatedFolders::TearDown();
    }

    // The list template over "C:\Temp\TMPAPR.DBF" with `rows` participants; returns the
    // template's Windows-form path.
    std::string listReport(int rows)
    {
        makeParticipantTable(scratchFolder() / "TMPAPR.DBF", participants(rows));
        writeText(scratchFolder() / "liste.rpt", listTemplate("C:\\Temp\\TMPAPR.DBF"));
        return "C:\\Temp\\liste.rpt";
    }

    static ExportOptions exportOptions(const char* dll, const std::string& file)
    {
        ExportOptions options;
        options.formatDllName = dll;
        options.destinationDllName = "u2ddisk.dll";
        options.fileName = file;
        return options;
    }

    static std::string errorText(JobNumber job)
    {
        TextHandle handle = 0;
        std::int16_t length = 0;
        if (!PEGetErrorText(job, handle, length))
            return {};
        std::string buffer(static_cast<std::size_t>(length), '\0');
        if (!PEGetHandleString(handle, buffer.data(), length))
            return {};
        return buffer.c_str();
    }

    ReportEngine engine_;
    ScopedPrintEngine inPlace_{engine_};
};

}  // namespace velm::report::test
