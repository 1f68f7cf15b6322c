#pragma once
// Program text is Windows-1252 bytes; widgets take QString. These two functions are the
// only crossing point, used where text enters or leaves a widget.

#include <QString>
#include <string>
#include <string_view>

namespace velm::gui {

QString toQt(std::string_view ansi);
std::string fromQt(const QString& text);

}  // namespace velm::gui
