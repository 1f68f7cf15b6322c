#pragma once
// "Open this document with its program": hands a file to the desktop's handler for its
// type, as ShellExecute with the default verb does on Windows.

#include <filesystem>

namespace velm::win {

// True when the desktop accepted the document. A missing file, or a process without a
// Qt GUI application object, gives false without asking the desktop.
bool openDocument(const std::filesystem::path& document);

}  // namespace velm::win
