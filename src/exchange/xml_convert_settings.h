#pragma once
// The converter's settings: section "XMLConvert" of "XmlConvert.ini". A bare file name
// (no folder) lives in the user's application-data folder, which the first write makes;
// the values are read and written with the profile functions.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::exchange {

inline constexpr std::string_view kXmlConvertSettings = "XmlConvert.ini";
inline constexpr std::string_view kXmlConvertSection = "XMLConvert";

// The file a settings name stands for: a bare name in the user's configuration folder.
std::filesystem::path settingsFile(std::string_view fileName);

// Writes one value; the error names the file and says why it could not be written.
rt::Status storeSetting(std::string_view section, std::string_view key, std::string_view fileName,
                        std::string_view value);
bool PUTINISTRING(std::string_view section, std::string_view key, std::string_view fileName,
                  std::string_view value);
// The value without blanks around it, or the unbuffered reading.
std::string GETINISTRING(std::string_view section, std::string_view key, std::string_view fileName,
                         bool unbuffered = false);
// Read straight from the file: the text after the first "=" of the key's line, unchanged.
std::string GETUNBUFFEREDINISTRING(std::string_view section, std::string_view key, std::string_view fileName);

}  // namespace velm::exchange
