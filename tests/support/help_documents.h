#pragma once
// The help documents as the tests read them: the Markdown sources beside the code, the PDF
// files the build puts into the program folder, and the menu paths both sides name.

#include "platform/gui/menu.h"
#include "platform/runtime/codepage.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velm::test {

inline constexpr std::string_view kMenuPathArrow = " \xE2\x86\x92 ";  // " → " in UTF-8

// The program folder the build fills (build/bin), as the test launcher names it.
inline std::filesystem::path builtProgramFolder()
{
    const char* folder = std::getenv("VELM_TEST_BIN");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A menu text as the user reads it: without its mnemonic marks, in UTF-8.
inline std::string shownMenuText(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&')
            ++i;  // "&&" stands for one "&"
        shown += text[i];
    }
    return rt::toUtf8(shown);
}

// Every item of a menu as the path the user follows to it ("Daten → Druckausgabe →
// Listendruck"); pop-ups count as paths too, so that a text may name a sub-menu.
inline std::set<std::string> menuPaths(const gui::MenuSpec& spec)
{
    std::set<std::string> paths;
    std::vector<std::string> open;
    const auto joined = [&](const std::string& last) {
        std::string path;
        for (const std::string& part : open)
            path += part + std::string(kMenuPathArrow);
        return path + last;
    };
    for (const gui::MenuItemSpec& item : spec.items) {
        switch (item.entry) {
        case gui::MenuEntry::Popup:
            if (!open.empty())
                paths.insert(joined(shownMenuText(item.text)));
            open.push_back(shownMenuText(item.text));
            break;
        case gui::MenuEntry::EndPopup:
            if (!open.empty())
                open.pop_back();
            break;
        case gui::MenuEntry::Item:
            paths.insert(joined(shownMenuText(item.text)));
            break;
        default:
            break;
        }
    }
    return paths;
}

// The menu paths a help text names: every bold text that holds an arrow ("**A → B**").
inline std::vector<std::string> documentedMenuPaths(const std::string& markdown)
{
    std::vector<std::string> paths;
    static const std::regex bold(R"(\*\*([^*]+)\*\*)");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), bold); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[1].str();
        if (text.find(kMenuPathArrow) != std::string::npos)
            paths.push_back(text);
    }
    return paths;
}

// The text of a PDF file as pdftotext (poppler-utils) reads it, lines joined by blanks;
// empty when the file cannot be read. An independent reader, so that the test does not
// trust the writer's own idea of what it wrote.
inline std::string pdfText(const std::filesystem::path& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(pdf.string()),
                  QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified().toStdString();
}

// The text of one page (counted from 1) of a PDF file as pdftotext reads it with its layout
// kept, so that a line of a table stays one line; empty when the file cannot be read.
inline std::string pdfPageLines(const std::filesystem::path& pdf, int page)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                  QString::number(page), QStringLiteral("-l"), QString::number(page),
                  QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {};
    return reader.readAllStandardOutput().toStdString();
}

// The outline (bookmarks) of a PDF file as pdftohtml reads it: each entry's title, level
// (1 for the top) and page (counted from 1), in their order; empty when there is none.
struct PdfOutlineItem {
    std::string title;
    int level = 0;
    int page = 0;
};
inline std::vector<PdfOutlineItem> pdfOutline(const std::filesystem::path& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftohtml"), {QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-xml"),
                                               QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                               QString::fromStdString(pdf.string())});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {};
    const std::string xml = reader.readAllStandardOutput().toStdString();
    std::vector<PdfOutlineItem> items;
    static const std::regex tag(R"re(<outline>|</outline>|<item page="(\d+)">([^<]*)</item>)re");
    int level = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string whole = (*it)[0].str();
        if (whole == "<outline>")
            ++level;
        else if (whole == "</outline>")
            --level;
        else
            items.push_back({(*it)[2].str(), level, std::stoi((*it)[1].str())});
    }
    return items;
}

// The number of images a PDF file holds, as pdfimages (poppler-utils) lists them; -1 when
// the file cannot be read.
inline int pdfImageCount(const std::filesystem::path& pdf)
{
    QProcess lister;
    lister.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(pdf.string())});
    if (!lister.waitForFinished(30000) || lister.exitStatus() != QProcess::NormalExit || lister.exitCode() != 0)
        return -1;
    // Two lines of headings, then one line per image.
    const QStringList lines = QString::fromUtf8(lister.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return static_cast<int>(std::max<qsizetype>(lines.size() - 2, 0));
}

}  // namespace velm::test
