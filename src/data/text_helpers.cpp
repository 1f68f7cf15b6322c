#include "data/text_helpers.h"

#include "platform/runtime/file_location.h"
#include "platform/runtime/plain_letters.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace velm::data {
namespace {

// Replacement of one byte in a search name; nullptr keeps the byte (upper-cased).
const std::array<const char*, 256>& searchNameReplacements()
{
    static const auto table = [] {
        std::array<const char*, 256> t{};
        for (unsigned char b : {0xDC, 0xFC, 0x9A, 0x81})  // Ü ü, and 437/850 Ü ü
            t[b] = "UE";
        for (unsigned char b : {0xC4, 0xE4, 0x8E, 0x84})  // Ä ä, and 437/850 Ä ä
            t[b] = "AE";
        for (unsigned char b : {0xD6, 0xF6, 0x99, 0x94})  // Ö ö, and 437/850 Ö ö
            t[b] = "OE";
        for (unsigned char b : {0xDF, 0xE1})  // ß, and 437/850 ß
            t[b] = "SS";
        return t;
    }();
    return table;
}

// The text (Windows-1252) with each character beyond ASCII as its plain letters ("o" for "ó",
// "Z" for "Ž", "?" where there are none), except the umlauts and "ß", which the search name
// writes as two letters itself.
std::string asciiLetters(std::string_view text)
{
    constexpr std::string_view kUmlauts = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    std::string plain;
    plain.reserve(text.size());
    const auto kept = [&](char c) {
        return static_cast<unsigned char>(c) < 0x80 || kUmlauts.find(c) != std::string_view::npos;
    };
    for (char c : text) {
        if (kept(c)) {
            plain.push_back(c);
            continue;
        }
        const std::string_view letters = rt::plainLetterOf(rt::characterOf(c, rt::CodePage::Windows1252));
        const bool plainOnes = !letters.empty() && std::all_of(letters.begin(), letters.end(), kept);
        plain += plainOnes ? letters : std::string_view("?");
    }
    return plain;
}

std::string twoDigits(int value)
{
    return rt::StrZero(value, 2, 0);
}

}  // namespace

std::string MAKESUCHNAME(std::string_view text)
{
    const auto& replacements = searchNameReplacements();
    std::string plain;
    std::string result;
    result.reserve(text.size() + 8);
    for (char c : text) {
        if (const char* twoLetters = replacements[static_cast<unsigned char>(c)]) {
            result += rt::Upper(plain);
            plain.clear();
            result += twoLetters;
        } else {
            plain.push_back(c);
        }
    }
    result += rt::Upper(plain);
    return result;
}

std::string searchNameOfTableText(std::string_view text, rt::TextPage page)
{
    return searchNameOfTableText(text, page, page);
}

std::string searchNameOfTableText(std::string_view text, rt::TextPage from, rt::TextPage into)
{
    std::string letters = from == rt::CodePage::Windows1252
                              ? std::string(text)
                              : rt::foldFromUtf8(rt::tableTextToUtf8(text, from)).text;
    if (into.marked != 0)
        letters = asciiLetters(letters);
    else if (into.read != rt::CodePage::Windows1252 && from != into)
        letters = rt::foldForPage(letters, into.read).text;  // a letter the table's page lacks: its plain one
    return MAKESUCHNAME(letters);
}

std::string DATUMZUTEXT(const rt::Date& date)
{
    if (date.empty())
        return std::string(10, ' ');
    return rt::Str(date.year(), 4, 0) + "-" + twoDigits(date.month()) + "-" + twoDigits(date.day());
}

rt::Date TEXTZUDATUM(std::string_view text)
{
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != '-')
            digits.push_back(c);
    const double number = std::floor(rt::Val(digits));
    // More than eight digits do not fit the YYYYMMDD pattern.
    if (!(number >= 0 && number <= 99999999))
        return {};
    const auto value = static_cast<long>(number);
    const int year = static_cast<int>(value / 10000);
    const int month = static_cast<int>(value / 100 % 100);
    const int day = static_cast<int>(value % 100);
    return rt::Date::fromYmd(year, month, day).value_or(rt::Date{});
}

bool isUnreadableDate(std::string_view stored)
{
    return !rt::EmptyText(stored) && TEXTZUDATUM(stored).empty();
}

std::string shownDateText(std::string_view stored)
{
    return isUnreadableDate(stored) ? rt::AllTrim(stored) : TEXTZUDATUM(stored).toText();
}

// ----------------------------------------------------------------------------------------
// Identifiers

namespace {

constexpr long long kTicketModulus = 100'000'000;  // eight digits of the time of day in ms
constexpr int kRandomDigits = 3;

struct IdState {
    std::mutex mutex;
    std::mt19937_64 random{std::random_device{}()};
    // Last ticket made for each date, so that no identifier repeats in this process even
    // when the clock is set back.
    std::map<std::int32_t, long long> lastTicket;
};

IdState& idState()
{
    static IdState state;
    return state;
}

long long millisecondsSinceMidnight(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    return (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL +
           (millis.count() + 1000) % 1000;
}

std::string datePrefix(const rt::Date& date)
{
    return rt::StrZero(date.year(), 4, 0) + twoDigits(date.month()) + twoDigits(date.day());
}

}  // namespace

std::string MAKEUNIQUEID(long long offset, const IdInUse& alreadyUsed)
{
    // A predicate that never lets an identifier pass would hold the program forever;
    // after this many draws the last one is returned.
    constexpr int kMaxDraws = 10'000;

    auto& state = idState();
    std::lock_guard lock(state.mutex);
    const auto now = rt::now();
    const rt::Date today = rt::today();
    const std::string prefix = datePrefix(today);

    long long wanted = millisecondsSinceMidnight(now) + offset;
    wanted = ((wanted % kTicketModulus) + kTicketModulus) % kTicketModulus;

    std::uniform_int_distribution<int> randomPart(0, 999);
    auto [slot, fresh] = state.lastTicket.try_emplace(today.julian(), -1);
    std::string id;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        // Strictly increasing within the day; wraps only after 10^8 identifiers.
        const long long ticket =
            slot->second < 0 ? wanted : std::max(wanted, slot->second + 1) % kTicketModulus;
        slot->second = ticket;
        id = prefix + rt::StrZero(static_cast<double>(ticket), 8, 0) +
             rt::StrZero(randomPart(state.random), kRandomDigits, 0);
        if (!alreadyUsed || !alreadyUsed(id))
            break;
    }
    return id;
}

// ----------------------------------------------------------------------------------------
// Waiting

namespace {

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

PendingEventsHook& hookSlot()
{
    static PendingEventsHook hook;
    return hook;
}

}  // namespace

void setPendingEventsHook(PendingEventsHook hook)
{
    std::lock_guard lock(hookMutex());
    hookSlot() = std::move(hook);
}

void WARTESEKUNDEN(double seconds)
{
    using Clock = std::chrono::steady_clock;
    if (!(seconds > 0))  // also catches NaN
        return;
    // Waits longer than a day are cut to a day; nothing in the program waits that long.
    seconds = std::min(seconds, 86400.0);
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    constexpr auto kStep = std::chrono::milliseconds(10);

    PendingEventsHook hook;
    {
        std::lock_guard lock(hookMutex());
        hook = hookSlot();
    }
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        if (hook)
            hook();
        std::this_thread::sleep_for(std::min<Clock::duration>(kStep, end - Clock::now()));
    }
}

// ----------------------------------------------------------------------------------------
// Documents

std::string openDocumentFailedText(const std::filesystem::path& document)
{
    const rt::FileSpec file(document);
    return std::string(kOpenDocumentFailedText) + "\r\n" +
           std::string(file.exists() ? kOpenByHandText : kDocumentMissingText) + "\r\n" + file.shownPath();
}

bool OPENDOCUMENT(const std::filesystem::path& document, const DocumentOpenHooks& hooks)
{
    std::function<void()> closeWait;
    if (hooks.showWait)
        closeWait = hooks.showWait(kOpenDocumentWaitText);
    WARTESEKUNDEN(hooks.waitSeconds);

    const bool started = hooks.shellOpen && hooks.shellOpen(document);
    // The wait dialog has done its work: a failure notice stands alone, not in front of an
    // empty wait dialog that stays until it is answered.
    if (closeWait)
        closeWait();
    if (!started && hooks.reportFailure)
        hooks.reportFailure(openDocumentFailedText(document), kOpenDocumentFailedCaption);
    return started;
}

}  // namespace velm::data
