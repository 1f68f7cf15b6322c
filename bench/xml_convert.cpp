// Table-to-XML converter: a table of 100,000 records and 8 fields written as the
// converter's XML document, and that document read back into a new table.
// Target: to XML under 2 s, back under 3 s.

#include "exchange/xml_convert.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <cstdlib>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

constexpr int kRecords = 100000;

// Builds the source table that both benchmarks work on. A failed create or field write ends the
// run, so no timing is ever taken on a short table. The server is local to this function and is
// gone before a converter opens the file.
void makeTable(const std::filesystem::path& path)
{
    dbs::TableLayout layout{"BIG.DBF",
                            {{"NAME", 'C', 30, 0},
                             {"CITY", 'C', 20, 0},
                             {"COUNT", 'N', 6, 0},
                             {"PRICE", 'N', 10, 2},
                             {"BORN", 'D', 8, 0},
                             {"PAID", 'L', 1, 0},
                             {"CODE", 'C', 8, 0},
                             {"SUM", 'N', 12, 2}},
                            {},
                            dbs::TableCodePage::Ansi};
    if (!dbs::recreateTable(path, layout))
        velm::bench::stop();
    dbs::DbServer server(dbs::OpenSpec{path, false, false, "DBFCDX"});
    for (int i = 0; i < kRecords; ++i) {
        require(server.APPEND());
        // The escapes are single bytes in the table's ANSI code page. The text is 15 characters
        // plus at most 5 digits, so it fits the 30 of NAME, and its ampersand is a character with
        // a meaning in XML.
        require(server.FIELDPUT(1, std::string("M\xFCller & S\xF6hne ") + std::to_string(i)));
        require(server.FIELDPUT(2, std::string("K\xF6ln")));
        require(server.FIELDPUT(3, static_cast<double>(i % 1000)));
        require(server.FIELDPUT(4, i * 0.25));
        // The day stays within 1 to 28, which every month has, so the optional can be dereferenced
        // unchecked. Record 30 gets 3 July 2010.
        require(server.FIELDPUT(5, *rt::Date::fromYmd(2000 + i % 20, 1 + i % 12, 1 + i % 28)));
        require(server.FIELDPUT(6, i % 2 == 0));
        // Angle brackets in the data, so the document also has to carry text that looks like
        // markup.
        require(server.FIELDPUT(7, std::string("<c>")));
        require(server.FIELDPUT(8, i * 1.5));
    }
    require(server.COMMIT());
}

void BM_TableToXml(benchmark::State& state)
{
    bench::ScratchFolder folder;
    makeTable(folder.path() / "BIG.DBF");
    for (auto _ : state) {
        // The engine is built and destroyed inside the loop, so opening and closing count towards
        // the time, while filling the table does not.
        exchange::XMLBASE engine(folder.path().string() + "/", "BIG.DBF", "BIG.XML");
        if (!engine.OPENDBF() || !engine.CREATEPAGE())
            state.SkipWithError("conversion failed");
    }
}
VELM_BENCHMARK(BM_TableToXml)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XmlToTable(benchmark::State& state)
{
    bench::ScratchFolder folder;
    makeTable(folder.path() / "BIG.DBF");
    exchange::XMLBASE writer(folder.path().string() + "/", "BIG.DBF", "BIG.XML");
    if (!writer.OPENDBF() || !writer.CREATEPAGE())
        velm::bench::stop();
    // The writer is closed before the timed part, so the reader starts on a finished document.
    writer.CLOSE();
    for (auto _ : state) {
        exchange::XMLBASE reader(folder.path().string() + "/", "", "BIG.XML");
        // BIG.DBF already lies in the folder, so the question about replacing it is answered with
        // yes and the run needs no user.
        reader.setReplaceQuestion([](const std::filesystem::path&) { return true; });
        if (!reader.READPAGE())
            state.SkipWithError("conversion failed");
    }
}
VELM_BENCHMARK(BM_XmlToTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
