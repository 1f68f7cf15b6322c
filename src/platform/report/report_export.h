#pragma once
// Exports of a laid-out report: PDF (fonts embedded), HTML (one UTF-8 file, every page a
// block of absolutely placed texts, text escaped) and RTF (what Word, LibreOffice and
// WordPad open, also under a ".doc" name), written from the same page set.

#include "platform/report/page_set.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::report {

enum class ExportFormat { Pdf, Html, Rtf };

inline constexpr int kPdfResolution = 300;  // dots per inch of the PDF's drawing surface

// The format of an export library name (without regard to case): "crxf_pdf.dll" PDF,
// "u2fhtml.dll" HTML, "u2fwordw.dll" and "u2frtf.dll" RTF; none for any other.
std::optional<ExportFormat> exportFormatFor(std::string_view formatDllName);

std::string htmlDocument(const PageSet& pages, std::string_view title);
std::string rtfDocument(const PageSet& pages);
// The PDF bytes (needs the GUI application for its fonts).
rt::Result<std::string> pdfDocument(const PageSet& pages, std::string_view title);

// Writes the export to `target` (replacing a file of that name safely).
rt::Status writeExport(const PageSet& pages, ExportFormat format, const std::filesystem::path& target,
                       std::string_view title);

}  // namespace velm::report
