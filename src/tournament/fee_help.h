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

// The document that describes a window of the fee capture: the payment dialog's own for it
// and for its bank choice, the fee capture's for every other window (also those the payment
// dialog opens, such as its fees and competitions, which that help describes).
std::string_view helpDocumentFor(const QWidget* window);

}  // namespace velm::tournament
