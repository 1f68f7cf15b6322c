#pragma once
// The fee capture's prints: the data of a report is laid out in the private scratch folder
// (TKONTO, "Scheck.dbf") from the event's tables, every table is closed again, and the
// host prints the report template of the report folder. A template is named bare, without
// folder; the event's tables are only read.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string_view>

class QWidget;

namespace velm::tournament {

class FeeCaptureHost;

// The report template `name` (bare, without extension) in the host's report folder. Invalid
// with a message when the name is not bare or no report folder is set.
rt::Result<std::filesystem::path> reportInFolder(const FeeCaptureHost& host, std::string_view name);

// KABUDRUCK: the cash journal of all cash books, in a preview.
rt::Status KABUDRUCK(FeeCaptureHost& host, QWidget* owner);
// KABUDRUCK2: the receipt of the booking the receipt table "Scheck.dbf" holds, in a preview.
rt::Status KABUDRUCK2(FeeCaptureHost& host, QWidget* owner);

// VASTATISTIK: the fee statistics (the overview or the summary) into TKONTO, printed with
// `report` (the chosen template of the report folder; the summary under simple accounts
// prints "vastat2" beside it).
rt::Status VASTATISTIK(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview, bool overview);

// LISTEBAR: the cash receipts of all payers into TKONTO; the caller prints them.
rt::Status LISTEBAR(FeeCaptureHost& host);
// BOXENLISTEN: every booked fee with its rider into TKONTO and the payments copied into
// "Scheck.dbf", printed with `report` (a template of the report folder).
rt::Status BOXENLISTEN(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview);

}  // namespace velm::tournament
