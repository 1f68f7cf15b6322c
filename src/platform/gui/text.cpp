/*
 * Text crosses in both directions as UTF-8: the runtime layer does the code-page work, and Qt only
 * decodes or encodes the UTF-8.
 */
#include "platform/gui/text.h"

#include "platform/runtime/text_page.h"

namespace velm::gui {

QString toQt(std::string_view ansi)
{
    return QString::fromStdString(rt::toUtf8(ansi));
}

QString toQt(std::string_view programText, rt::TextPage tablePage)
{
    return QString::fromStdString(rt::tableTextToUtf8(programText, tablePage));
}

QString toQt(std::string_view programText, const rt::HeldTexts& held)
{
    return QString::fromStdString(rt::shownUtf8(programText, held));
}

std::string fromQt(const QString& text)
{
    return rt::fromUtf8(text.toStdString());
}

std::string fromQt(const QString& text, rt::TextPage tablePage)
{
    // toStdString gives UTF-8 whatever the page, so the limits of `tablePage` apply only in this
    // call.
    return rt::tableTextFromUtf8(text.toStdString(), tablePage);
}

}  // namespace velm::gui
