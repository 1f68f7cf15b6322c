// Speed of the report engine: 500 certificates laid out and written to PDF (target: under
// 5 s on one core), and a 40-participant list from opening the job to its first page
// painted in the preview (target: under 0.3 s).

#include "data/qmptemp.h"
#include "platform/gui/application.h"
#include "platform/report/pe_calls.h"
#include "platform/report/preview_window.h"
#include "platform/runtime/date.h"
#include "platform/runtime/settings.h"
#include "platform/xbase/table.h"
#include "require.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <QWidget>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace velm;

using bench::ScratchFolder;

// "TMPAPR.DBF" in the scratch folder with `count` participants, as the print filling leaves it.
void fillScratchTable(int count)
{
    // The path comes from the run-time settings, so the caller has to set
    // rt::settings().scratchFolder before this call.
    const auto file = rt::scratchFolder() / "TMPAPR.DBF";
    // The fields are copied one by one because the layout and the table code each have their own
    // FieldDef type. A change in QMPTEMP's layout reaches the table this way, but the names put
    // below must still exist in it.
    std::vector<xbase::FieldDef> fields;
    for (const dbs::FieldDef& field : data::QMPTEMP::LAYOUT().fields)
        fields.push_back({field.name, field.type, field.length, field.decimals});
    if (!xbase::Table::create(file, fields, true))
        velm::bench::stop();
    // The table is opened for exclusive use while it is filled. The handle is local, so it is gone
    // before the caller opens its first print job.
    auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
    if (!table)
        velm::bench::stop();
    for (int n = 1; n <= count; ++n) {
        xbase::Table& t = **table;
        if (!t.append())
            velm::bench::stop();
        // Umlauts are single code-page bytes, \xFC being ü. The VANAME text is split in two
        // because a hex escape takes in every hex digit after it, and the f of "fung" would be
        // read as one.
        const std::pair<const char*, std::string> texts[] = {{"STARTNUM", std::to_string(n)},
                                                             {"VNAME", "J\xFCrgen"},
                                                             {"NNAME", "M\xFCller " + std::to_string(n)},
                                                             {"GEBURT", "07.03.2001"},
                                                             {"VEREIN", "RV Gr\xFCnwald"},
                                                             {"PFERD", "Sternschnuppe"},
                                                             {"VANAME",
                                                              "Fr\xFChjahrspr\xFC"
                                                              "fung"},
                                                             {"VAORT", "Musterort"},
                                                             {"PRFBEZ", "Reitabzeichen 4"},
                                                             {"DRUBEZ", "Reitabzeichen RA 4"},
                                                             {"RICHTER1", "Hans Richter"},
                                                             {"RICHTER2", "Erika Muster"},
                                                             {"HEAD1", "Dressur"},
                                                             {"FELD1", "7.5"}};
        for (const auto& [field, value] : texts)
            if (!t.fieldPut(field, value))
                velm::bench::stop();
        // These two fields take a logical value and a date, so they cannot go through the list of
        // texts.
        if (!t.fieldPut("BESTANDEN", true) || !t.fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)))
            velm::bench::stop();
    }
    if (!(*table)->commit())
        velm::bench::stop();
}

std::string templatePath(const char* name)
{
    // VELM_REPORT_SOURCES names the templates' folder, so "ABZ4" becomes that folder followed by
    // /ABZ4.rpt.
    return std::string(VELM_REPORT_SOURCES) + "/" + name + ".rpt";
}

void BM_CertificatesToPdf(benchmark::State& state)
{
    // Declared first, so the folder is removed last, after everything else in this function is
    // gone.
    ScratchFolder scratch;
    rt::settings().scratchFolder = scratch.path();
    const int count = static_cast<int>(state.range(0));
    fillScratchTable(count);
    // The table and the engine are prepared outside the loop, so only the job itself is timed:
    // open, export, print, close.
    report::PEOpenEngine();
    for (auto _ : state) {
        report::JobNumber job = report::PEOpenPrintJob(templatePath("ABZ4"));
        report::ExportOptions options;
        options.formatDllName = "crxf_pdf.dll";
        options.destinationDllName = "u2ddisk.dll";
        options.fileName = "C:\\Temp\\urkunden.pdf";
        // The export target has to be accepted before the job starts; if it is refused, the job is
        // not started at all. Only a return of 1 counts as success.
        if (!report::PEExportTo(job, options) || report::PEStartPrintJob(job, true) != 1) {
            state.SkipWithError("export failed");
            // Leaving the loop with break, not return, lets the engine still be closed below.
            break;
        }
        report::PEClosePrintJob(job);
    }
    report::PECloseEngine();
    // One pass makes `count` certificates, so 3 passes of 500 count as 1,500 items and the rate
    // reads as certificates per second.
    state.SetItemsProcessed(state.iterations() * count);
}
VELM_BENCHMARK(BM_CertificatesToPdf)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FirstPreviewPage(benchmark::State& state)
{
    ScratchFolder scratch;
    rt::settings().scratchFolder = scratch.path();
    fillScratchTable(40);
    report::PEOpenEngine();
    QWidget dialog;
    dialog.resize(900, 700);
    for (auto _ : state) {
        report::JobNumber job = report::PEOpenPrintJob(templatePath("teilnehmer"));
        // The window's place and size fit the dialog: 10 + 880 = 890 of 900 across and 40 + 640 =
        // 680 of 700 down. The output is chosen before the job starts.
        report::PEOutputToWindow(job, "Teilnehmerliste", 10, 40, 880, 640, 0x11400000, &dialog);
        if (report::PEStartPrintJob(job, true) != 1) {
            state.SkipWithError("preview failed");
            break;
        }
        auto* preview = qobject_cast<report::PreviewWindow*>(report::PEGetWindowHandle(job));
        // QWidget::grab renders the widget into a pixmap without the dialog being shown, which
        // brings the painting into the timed pass.
        benchmark::DoNotOptimize(preview->grab());  // the first page painted
        report::PEClosePrintJob(job);
    }
    report::PECloseEngine();
}
VELM_BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace
