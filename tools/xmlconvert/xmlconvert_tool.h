#pragma once
// The command line of VelmXmlConvert:
//   VelmXmlConvert                              shows "Velm XML Converter" until it closes
//   VelmXmlConvert --xsd SCHEMA.XSD TABLE.DBF…  writes one schema file over the tables, with
//                                               the progress dialog shown meanwhile
// File names are the operating system's (UTF-8); a relative one is taken from the current
// folder.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/runtime/result.h"

namespace velm::xmlconvert {

// The converter speaks English throughout, Qt's own dialogs and the message boxes' buttons
// included: its application does not load Qt's German translation.
inline constexpr gui::Language kXmlConvertLanguage = gui::Language::English;

inline constexpr const char* kUsage = "Usage: VelmXmlConvert [--xsd SCHEMA.XSD TABLE.DBF...]\n";
// Started without arguments where there is no display: the window needs one, the command
// line runs without (in English, as every message of the converter).
inline constexpr const char* kNoDisplayText =
    "VelmXmlConvert: the converter's window needs a display (DISPLAY or WAYLAND_DISPLAY is not set); "
    "without one: VelmXmlConvert --xsd SCHEMA.XSD TABLE.DBF...\n";

// Runs the command line; returns the exit code: 0 done, 1 a conversion failed (its
// message box named the file; without a display the message went to standard error),
// 2 a command line it does not know (usage on `err`).
int runXmlConvert(const std::vector<std::string>& args, std::ostream& err);

// The schema file over the tables, written through the progress dialog, which shows
// while it works and ends with the last step.
rt::Status writeSchemaFile(const std::filesystem::path& schema,
                           const std::vector<std::filesystem::path>& tables);

}  // namespace velm::xmlconvert
