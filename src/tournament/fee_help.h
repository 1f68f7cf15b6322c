#pragma once
// The help documents of the fee-capture window and the payment dialog: a Windows-style
// path under the host's program folder, opened with its program (OPENDOCUMENT) while a
// wait box stands over the owner. A document that cannot be opened, a missing one too, is
// reported in an information box.

#include <string_view>

class QWidget;

namespace velm::tournament {

class FeeCaptureHost;

// True when the document's program started.
bool openHelpDocument(const FeeCaptureHost& host, QWidget* owner, std::string_view document);

}  // namespace velm::tournament
