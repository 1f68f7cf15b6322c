/*
 * Moves times of day between stored text and a time field. storedTime decides strictly whether a
 * text is a time; showStoredTime then sets that time or has the field keep the text, and
 * storedTimeText prefers the kept text when saving.
 */
#include "toolkit/stored_times.h"

#include "platform/gui/text.h"
#include "platform/gui/time_field.h"
#include "platform/runtime/strings.h"
#include "toolkit/stored_dates.h"

#include <QTime>

namespace velm::toolkit {

namespace {

// The number of the two digits at `at`, or -1 when they are no digits.
int twoDigits(std::string_view text, std::size_t at)
{
    // There is no bounds check here: at and at + 1 must lie inside the text, which storedTime
    // ensures by testing for eight characters first.
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
    const int tens = digit(at);
    const int ones = digit(at + 1);
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

}  // namespace

std::optional<QTime> storedTime(std::string_view stored)
{
    const std::string text = rt::AllTrim(stored);
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    const int hours = twoDigits(text, 0);
    const int minutes = twoDigits(text, 3);
    const int seconds = twoDigits(text, 6);
    // "24:00:00" and "10:60:00" have the right shape and digits, but QTime::isValid rejects them.
    if (hours < 0 || minutes < 0 || seconds < 0 || !QTime::isValid(hours, minutes, seconds))
        return std::nullopt;
    return QTime(hours, minutes, seconds);
}

std::string showStoredTime(gui::TimeField& field, std::string_view label, std::string_view stored)
{
    if (const auto time = storedTime(stored)) {
        field.forgetKeptText();
        field.setTime(*time);
        return {};
    }
    // A blank is kept as well, so that the save writes the blank back and not a time the user
    // never entered.
    field.keepStoredText(stored);
    if (rt::EmptyText(stored))
        return {};
    return std::string(label) + ": gespeichert ist \x84" + rt::AllTrim(stored) +
           "\x93, keine Uhrzeit, die Velm lesen kann (Velm speichert eine Uhrzeit als hh:mm:ss).";
}

std::string storedTimeText(const gui::TimeField& field)
{
    if (const auto& kept = field.keptText())
        return *kept;
    // HH gives two digits on the 24-hour clock, the form that storedTime reads back.
    return gui::fromQt(field.time().toString(QStringLiteral("HH:mm:ss")));
}

std::string keptTimeText(const std::string& line)
{
    return keptTextsText({line}, "keine Uhrzeit");
}

}  // namespace velm::toolkit
