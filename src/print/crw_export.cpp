// Export of a report to a file: the format codes, the export record and the runs on a
// fresh job or on the wrapper's own job.

#include "print/crw.h"

#include "platform/report/pe_calls.h"

#include <algorithm>

namespace velm::print {

using namespace report;

namespace {

// Which options record a format takes from a list argument.
enum class OptionsFrom { None, List, Number, HtmlList };

struct ExportFormat {
    std::string_view code;
    std::string_view library;
    std::uint32_t type;  // format type (for Number: the default when the argument is missing)
    OptionsFrom options;
    std::string_view record;  // options record filled from a list
};

// Rows are found by code alone and the first match wins, so a code may stand here only once. Codes
// may share a library and differ in type, as CSV with 0 and TSV with 1. A row marked List also
// needs its record name, because fieldsOf decides from that name how many values are read.
constexpr ExportFormat kFormats[] = {
    {"WORD", "u2fwordw.dll", 0, OptionsFrom::None, ""},
    {"RPT", "u2fcr.dll", 0, OptionsFrom::None, ""},
    {"DIF", "u2fdif.dll", 0, OptionsFrom::List, "UXFDIFOptions"},
    {"REC", "u2frec.dll", 0, OptionsFrom::List, "UXFRecordStyleOptions"},
    {"RTF", "u2frtf.dll", 0, OptionsFrom::None, ""},
    {"CSV", "u2fsepv.dll", 0, OptionsFrom::List, "UXFCommaTabSeparatedOptions"},
    {"TSV", "u2fsepv.dll", 1, OptionsFrom::List, "UXFCommaTabSeparatedOptions"},
    {"HSV", "u2fsepv.dll", 2, OptionsFrom::List, "UXFCharSeparatedOptions"},
    {"TXT", "u2ftext.dll", 0, OptionsFrom::None, ""},
    {"PTXT", "u2ftext.dll", 2, OptionsFrom::List, "UXFPaginatedTextOptions"},
    {"TTXT", "u2ftext.dll", 1, OptionsFrom::None, ""},
    {"WKS", "u2fwks.dll", 0, OptionsFrom::None, ""},
    {"WK1", "u2fwks.dll", 1, OptionsFrom::None, ""},
    {"WK3", "u2fwks.dll", 2, OptionsFrom::None, ""},
    {"EXC", "u2fxls.dll", 3, OptionsFrom::Number, ""},
    {"EX2", "u2fxls.dll", 0, OptionsFrom::None, ""},
    {"EX3", "u2fxls.dll", 1, OptionsFrom::None, ""},
    {"EX4", "u2fxls.dll", 2, OptionsFrom::None, ""},
    {"EX5", "u2fxls.dll", 3, OptionsFrom::Number, ""},
    {"ODBC", "u2fodbc.dll", 0, OptionsFrom::List, "UXFODBCOptions"},
    {"HTML", "u2fhtml.dll", 2, OptionsFrom::Number, ""},
    {"HTMEX", "u2fhtml.dll", 2, OptionsFrom::HtmlList, "UXFHTML3Options"},
};

// Fields the options records hold from the list: the least list length each needs.
std::size_t fieldsOf(std::string_view record)
{
    if (record == "UXFCharSeparatedOptions" || record == "UXFODBCOptions")
        return 4;
    if (record == "UXFPaginatedTextOptions")
        return 1;
    // Any name not tested above counts as two fields, so a record of another length needs its own
    // test here. HTMEX does not rely on this number, since its list is laid out differently.
    return 2;
}

ExportOptionValue optionValue(const rt::Value& value)
{
    if (value.isLogical())
        return value.logical();
    // The cast drops the fraction, so 2.9 reaches the engine's record as 2.
    if (value.isNumber())
        return static_cast<std::int64_t>(value.number());
    return value.text();
}

// A list counts as missing here: EXC with a list keeps its type 3, while EXC with the number 2
// gets type 2.
std::uint32_t numberOr(const ExportArgument& options, std::uint32_t missing)
{
    if (const double* number = std::get_if<double>(&options))
        return static_cast<std::uint32_t>(*number);
    return missing;
}

}  // namespace

// Sets only the format's library, type and options; the destination fields belong to the caller.
// After an unknown code the record is left as it came in.
bool CRW::fillExportFormat(std::string_view format, const ExportArgument& options, ExportOptions& record)
{
    // The comparison is exact, so "csv" in small letters is an unknown code.
    const auto* found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [format](const ExportFormat& entry) { return entry.code == format; });
    if (found == std::end(kFormats)) {
        // The escape \xFC is one Windows-1252 character. It ends there because the following l is
        // no hex digit; a letter from a to f in that place would be read as part of the number.
        DOERROR("CRW:ExportToFile", "CASE ExportType Test", "W",
                "Es wurde eine nicht g\xFCltiger Export Typ angegeben : " + std::string(format) + "\r\n" +
                    "Bitte setzen Sie sich mit dem Andministrator in Verbindung.");
        return false;
    }
    record.formatDllName = std::string(found->library);
    record.formatType = found->type;
    // Null when the argument is missing or a number, and the cases below use it as the test for a
    // list.
    const auto* list = std::get_if<std::vector<rt::Value>>(&options);
    switch (found->options) {
    case OptionsFrom::None: break;
    case OptionsFrom::Number: record.formatType = numberOr(options, found->type); break;
    case OptionsFrom::List:
    case OptionsFrom::HtmlList: {
        // The first element of an HTMEX list is the format type and the second is the record's
        // only field. A list of 1 and "x" gives type 1 and the option "x"; a list holding just 1
        // still sets the type but brings no options.
        if (found->options == OptionsFrom::HtmlList && list && !list->empty())
            record.formatType = static_cast<std::uint32_t>(list->front().number());
        if (!list)
            break;
        // A list too short for its record is taken as no options.
        const bool html = found->options == OptionsFrom::HtmlList;
        // HTMEX needs two elements because the second one is read by index below.
        const std::size_t needed = html ? 2 : fieldsOf(found->record);
        if (list->size() < needed)
            break;
        FormatOptions filled{std::string(found->record), {}};
        if (html) {
            filled.values.push_back(optionValue((*list)[1]));
        } else {
            // Elements beyond the needed count are ignored: CSV given five values takes the first
            // two. HSV needs four, so index 2, read afterwards for the separator, exists.
            for (std::size_t i = 0; i < needed; ++i)
                filled.values.push_back(optionValue((*list)[i]));
            // The separator of "HSV" fits two characters.
            if (found->record == "UXFCharSeparatedOptions")
                if (auto* separator = std::get_if<std::string>(&filled.values[2]))
                    separator->resize(std::min<std::size_t>(separator->size(), 2));
        }
        record.formatOptions = std::move(filled);
        break;
    }
    }
    return true;
}

// The export must be set as the job's destination before the job is started, and the result is
// true only when both steps succeed. The first failing step is the one reported.
bool CRW::runExport(const ExportOptions& record, bool freshJob)
{
    bool result = false;
    if (freshJob) {
        const JobNumber fresh = openFreshJob("CRW:ExportTo");
        if (fresh == 0)
            return false;
        // These reports pass the fresh job's number along, because the failure belongs to that job
        // and not to the one in SIJOB.
        if (!PEExportTo(fresh, record))
            DOERROR("CRW:ExportTo", "PEExportTo", "W", "", fresh);
        else if (PEStartPrintJob(fresh, true) != 1)
            DOERROR("CRW:ExportTo", "PEStartPrintJob", "W", "", fresh);
        else
            result = true;
        // The close stands left of && so that it also runs after a failed export. With the
        // operands swapped, a failure would skip it and leave the fresh job open. A failed close
        // turns a successful export into false.
        return closeFreshJob(fresh, "CRW:ExportTo") && result;
    }
    // The wrapper's own job stays open after the run, whatever the result, so closing it remains
    // with the holder.
    if (!PEExportTo(SIJOB, record))
        DOERROR("CRW:ExportTo", "PEExportTo", "W");
    else if (PEStartPrintJob(SIJOB, true) != 1)
        DOERROR("CRW:ExportTo", "PEStartPrintJob", "W");
    else
        result = true;
    return result;
}

bool CRW::IEXPORTTOFILE(std::optional<std::string> file, std::string_view format, ExportArgument options,
                        bool freshJob)
{
    // Without a file the export goes to "Export" in the user's documents folder.
    const std::string target = file ? *file : exportFolder("c:\\Export") + "Export";
    ExportOptions record;
    record.destinationDllName = "u2ddisk.dll";
    record.destinationType = 0;
    // A given name is used as it stands, with no extension added for the format. For the default,
    // "Export" is appended directly, so exportFolder has to supply the trailing separator.
    record.fileName = target;
    // The format is checked before any job is opened, so an unknown code needs no clean-up.
    if (!fillExportFormat(format, options, record))
        return false;
    return runExport(record, freshJob);
}

bool CRW::EXPORTTOFILE(std::optional<std::string> file, std::string_view format, ExportArgument options)
{
    return IEXPORTTOFILE(std::move(file), format, std::move(options), false);
}

bool CRW::EXPORTDIRECTTOFILE(std::optional<std::string> file, std::string_view format, ExportArgument options)
{
    return IEXPORTTOFILE(std::move(file), format, std::move(options), true);
}

// Exports on a fresh job, but with the options read from the wrapper's own job or held from
// earlier.
bool CRW::EXPORTTO()
{
    // Held options without a format library count as none, and the engine is asked again.
    const bool held = heldExportOptions && !heldExportOptions->formatDllName.empty();
    ExportOptions record;
    if (!held) {
        if (!PEGetExportOptions(SIJOB, record)) {
            DOERROR("CRW:ExportTo", "PEGetExportOptions", "W");
            return false;
        }
        // Keeping the answer means that a later call finds options held and takes the other
        // branch, provided the engine named a format library.
        heldExportOptions = record;
    } else {
        // This report is a warning only; the export goes on with the held options.
        DOERROR("CRW:ExportTo", "", "W",
                "Die Export Optionen wurden wo anders gesetzt (StrukturDefinitionen)!\r\n"
                "Es kann nicht garantiert werden, das die Exportfunktion sauber arbeitet !");
        record = *heldExportOptions;
    }
    return runExport(record, true);
}

bool CRW::GETEXPORTOPTIONS()
{
    ExportOptions record;
    const bool answer = PEGetExportOptions(SIJOB, record);
    // Held options are replaced only on success, so a failed query leaves the earlier ones in
    // place for EXPORTTO.
    if (answer)
        heldExportOptions = record;
    else
        DOERROR("CRW:GetExportOptions", "PEGetExportOptions", "W");
    return answer;
}

}  // namespace velm::print
