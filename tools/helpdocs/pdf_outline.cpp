/*
 * Gives a finished PDF held in memory a two-level outline, as an incremental update: new objects,
 * a new cross-reference table and a new trailer go behind the existing bytes, which stay as they
 * are. The object reader must first find the last cross-reference table, since the catalog, the
 * page tree and the old trailer are reached through it. The page tree is then flattened into a
 * list, so that an entry's page index leads to an object number and a height. The additions
 * collect in a separate buffer and join the file in one last step, so a failure on the way leaves
 * the caller's bytes unchanged.
 */
#include "pdf_outline.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace velm::helpdocs {
namespace {

// The objects of the file by number, as its last cross-reference table places them.
class PdfObjects {
public:
    explicit PdfObjects(const QByteArray& pdf) : pdf_(pdf) {}

    // Reads the table at the offset the file's last "startxref" names; false when the file
    // has none this reader understands (a cross-reference stream, say).
    bool readTable()
    {
        // The last one counts, because each incremental update adds a "startxref" of its own.
        const qsizetype at = pdf_.lastIndexOf("startxref");
        if (at < 0)
            return false;
        bool ok = false;
        // The number stands on the line after the word: "startxref\n51234\n%%EOF" gives 51234.
        tableOffset_ = pdf_.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || tableOffset_ <= 0 || tableOffset_ >= pdf_.size() || !pdf_.mid(tableOffset_).startsWith("xref"))
            return false;
        const qsizetype trailer = pdf_.indexOf("trailer", tableOffset_);
        if (trailer < 0)
            return false;
        // Whitespace of every kind becomes one space, so the table reads as a flat list: two
        // numbers open a subsection, then three tokens make up each entry. "0 2 0000000000 65535 f
        // 0000000015 00000 n" starts at object 0 with two entries; the first is free and skipped,
        // the second puts object 1 at offset 15.
        const QList<QByteArray> tokens = pdf_.mid(tableOffset_ + 4, trailer - tableOffset_ - 4).simplified().split(' ');
        for (qsizetype i = 0; i + 1 < tokens.size();) {
            const int first = tokens[i].toInt();
            const int count = tokens[i + 1].toInt();
            i += 2;
            for (int n = 0; n < count && i + 2 < tokens.size(); ++n, i += 3)
                if (tokens[i + 2] == "n")
                    offsets_[first + n] = tokens[i].toLongLong();
        }
        trailer_ = dictionaryAt(trailer);
        return !trailer_.isEmpty();
    }

    qint64 tableOffset() const { return tableOffset_; }
    const QByteArray& trailer() const { return trailer_; }

    // The dictionary of object `number` ("<< … >>"), or an empty text.
    QByteArray dictionary(int number) const
    {
        const auto found = offsets_.find(number);
        if (found == offsets_.end())
            return {};
        // The search for "<<" runs on past an object that has no dictionary and would return that
        // of a later one; a dictionary counts only if it begins before this object's "endobj".
        const qsizetype end = pdf_.indexOf("endobj", found->second);
        const QByteArray dict = dictionaryAt(found->second);
        return end >= 0 && pdf_.indexOf(dict, found->second) < end ? dict : QByteArray();
    }

private:
    // The first balanced "<< … >>" from `from` on.
    QByteArray dictionaryAt(qsizetype from) const
    {
        const qsizetype open = pdf_.indexOf("<<", from);
        if (open < 0)
            return {};
        int depth = 0;
        // Both characters of a bracket are consumed together, so that "<<<" opens one level and
        // not two. In "<< /A << /B 1 >> >>" the depth goes 1, 2, 1, 0, and the text returned
        // includes the final ">>".
        for (qsizetype i = open; i + 1 < pdf_.size(); ++i) {
            if (pdf_[i] == '<' && pdf_[i + 1] == '<') {
                ++depth;
                ++i;
            } else if (pdf_[i] == '>' && pdf_[i + 1] == '>') {
                if (--depth == 0)
                    return pdf_.mid(open, i + 2 - open);
                ++i;
            }
        }
        return {};
    }

    // Refers to the caller's bytes, which must outlive this object and stay unchanged while it is
    // read, since the offsets point into them.
    const QByteArray& pdf_;
    qint64 tableOffset_ = 0;
    std::map<int, qint64> offsets_;
    QByteArray trailer_;
};

// The object a key of a dictionary refers to ("/Root 5 0 R" gives 5).
std::optional<int> reference(const QByteArray& dict, const char* key)
{
    // Only references of generation 0 match. The whitespace demanded after the key keeps a longer
    // key with the same beginning from matching.
    const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(dict));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// The box gives two opposite corners, so the height is the fourth number less the second: [0 0 595
// 842] gives 842. Without a box of four plain numbers there is no value, and the page takes the
// height handed down from its parent node.
std::optional<double> mediaBoxHeight(const QByteArray& dict)
{
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(dict));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(4).toDouble() - match.captured(2).toDouble();
}

// A page's object number, which a destination refers to, and its height in points, needed because
// PDF measures upwards from the bottom edge.
struct Page {
    int object = 0;
    double height = 842;
};

// The pages in their order, walking the page tree from `node`.
bool collectPages(const PdfObjects& objects, int node, double inheritedHeight, std::vector<Page>& pages, int depth = 0)
{
    const QByteArray dict = objects.dictionary(node);
    // The depth limit ends the walk in a tree whose nodes lead back to themselves.
    if (dict.isEmpty() || depth > 32)
        return false;
    const double height = mediaBoxHeight(dict).value_or(inheritedHeight);
    // A node without children is a page. Children are visited from left to right, each fully
    // before the next, so a page's place in the list is its page index from 0.
    if (!dict.contains("/Kids")) {
        pages.push_back({node, height});
        return true;
    }
    static const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
    const qsizetype open = dict.indexOf('[', dict.indexOf("/Kids"));
    const qsizetype close = dict.indexOf(']', open);
    if (open < 0 || close < 0)
        return false;
    const QString kids = QString::fromLatin1(dict.mid(open + 1, close - open - 1));
    for (auto it = kid.globalMatch(kids); it.hasNext();)
        if (!collectPages(objects, it.next().captured(1).toInt(), height, pages, depth + 1))
            return false;
    return true;
}

// A text string any reader shows with its letters: UTF-16BE with its byte-order mark, in hex.
QByteArray textString(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    // Each UTF-16 unit gives two bytes, high byte first; "Ä" becomes <FEFF00C4>. Hex digits also
    // spare the escaping that brackets and backslashes need in a literal string.
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray ref(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// One outline entry with its own object number and its parent's. The children are indexes into the
// same list of items, and the entry pointer relies on the caller's list staying in place during
// the call.
struct Item {
    const OutlineEntry* entry = nullptr;
    int number = 0;
    int parent = 0;
    std::vector<std::size_t> children;
};

}  // namespace

OutlineResult appendOutline(QByteArray& pdf, const std::vector<OutlineEntry>& entries)
{
    OutlineResult result;
    const auto fail = [&](const char* why) {
        result.error = QStringLiteral("Die Lesezeichen können nicht eingefügt werden: %1").arg(QString::fromUtf8(why));
        return result;
    };
    if (entries.empty()) {
        result.ok = true;
        return result;
    }
    PdfObjects objects(pdf);
    if (!objects.readTable())
        return fail("Die Querverweistabelle der Datei fehlt.");
    const std::optional<int> root = reference(objects.trailer(), "Root");
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(objects.trailer()));
    if (!root || !size.hasMatch())
        return fail("Der Anhang der Datei nennt ihren Katalog nicht.");
    const QByteArray catalog = objects.dictionary(*root);
    const std::optional<int> pageTree = reference(catalog, "Pages");
    // A catalog that already names an outline is refused, so a second call on the same file fails
    // here.
    if (catalog.isEmpty() || !pageTree || catalog.contains("/Outlines"))
        return fail("Der Katalog der Datei ist nicht wie erwartet.");
    std::vector<Page> pages;
    if (!collectPages(objects, *pageTree, 842, pages) || pages.empty())
        return fail("Die Seiten der Datei sind nicht zu finden.");

    // Numbers from the file's size on: the outline's root, then one for each entry.
    const int outlineRoot = size.captured(1).toInt();
    std::vector<Item> items(entries.size());
    std::vector<std::size_t> chapters;
    std::optional<std::size_t> lastChapter;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OutlineEntry& entry = entries[i];
        if (entry.page < 0 || entry.page >= static_cast<int>(pages.size()))
            return fail("Ein Lesezeichen führt auf eine Seite, die die Datei nicht hat.");
        items[i].entry = &entry;
        items[i].number = outlineRoot + 1 + static_cast<int>(i);
        // A deeper entry hangs beneath the latest top-level one; if none has come yet, it takes
        // the top level itself.
        if (entry.level > 1 && lastChapter) {
            items[i].parent = items[*lastChapter].number;
            items[*lastChapter].children.push_back(i);
        } else {
            items[i].parent = outlineRoot;
            chapters.push_back(i);
            lastChapter = i;
        }
    }

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update.append('\n');
    std::map<int, qint64> written;
    const auto writeObject = [&](int number, const QByteArray& dict) {
        // Offsets count from the start of the finished file, so the existing size is included, and
        // the offset is taken before the object is appended.
        written[number] = pdf.size() + update.size();
        update.append(QByteArray::number(number) + " 0 obj\n" + dict + "\nendobj\n");
    };
    const auto siblings = [&](const std::vector<std::size_t>& list, std::size_t at, QByteArray& dict) {
        if (at > 0)
            dict.append(" /Prev " + ref(items[list[at - 1]].number));
        if (at + 1 < list.size())
            dict.append(" /Next " + ref(items[list[at + 1]].number));
    };
    // Every chapter stands open: the count is that of the entries shown beneath.
    const auto firstLast = [&](const std::vector<std::size_t>& list, std::size_t shown, QByteArray& dict) {
        // With two chapters, the first holding three sections, the root counts 5, the first
        // chapter 3, and the second gets none of these keys.
        if (!list.empty())
            dict.append(" /First " + ref(items[list.front()].number) + " /Last " + ref(items[list.back()].number) +
                        " /Count " + QByteArray::number(static_cast<qulonglong>(shown)));
    };

    QByteArray rootDict("<< /Type /Outlines");
    firstLast(chapters, entries.size(), rootDict);
    rootDict.append(" >>");
    writeObject(outlineRoot, rootDict);

    const auto writeItem = [&](std::size_t index, const std::vector<std::size_t>& list, std::size_t at) {
        const Item& item = items[index];
        const Page& page = pages[static_cast<std::size_t>(item.entry->page)];
        QByteArray dict("<< /Title " + textString(item.entry->title) + " /Parent " + ref(item.parent));
        siblings(list, at, dict);
        firstLast(item.children, item.children.size(), dict);
        // The distance from the top is turned into one from the bottom: 100 points down a page of
        // 842 gives 742.0. The closing 0 leaves the reader's zoom as it is.
        dict.append(" /Dest [" + ref(page.object) + " /XYZ 0 " +
                    QByteArray::number(page.height - item.entry->topPoints, 'f', 1) + " 0] >>");
        writeObject(item.number, dict);
    };
    for (std::size_t at = 0; at < chapters.size(); ++at) {
        writeItem(chapters[at], chapters, at);
        const std::vector<std::size_t>& children = items[chapters[at]].children;
        for (std::size_t child = 0; child < children.size(); ++child)
            writeItem(children[child], children, child);
    }

    // The catalog again under its number, now naming the outline and opening it beside the pages.
    QByteArray newCatalog = catalog.left(catalog.size() - 2).trimmed();
    newCatalog.append(" /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines >>");
    // The newer table takes precedence over the older one, so readers find this catalog in place
    // of the first.
    writeObject(*root, newCatalog);

    const qint64 tableOffset = pdf.size() + update.size();
    update.append("xref\n");
    for (auto it = written.begin(); it != written.end();) {
        // One subsection for each run of consecutive numbers.
        auto runEnd = it;
        int count = 0;
        // The map is sorted by number, so runs show up directly: objects 1 and 40 to 43 give the
        // subsections "1 1" and "40 4".
        while (runEnd != written.end() && runEnd->first == it->first + count) {
            ++runEnd;
            ++count;
        }
        update.append(QByteArray::number(it->first) + ' ' + QByteArray::number(count) + '\n');
        // Each entry must be exactly 20 bytes long, which is why the offset is padded to ten
        // digits and a space stands before the line end.
        for (; it != runEnd; ++it)
            update.append(QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n");
    }
    QByteArray trailer = "<< /Size " + QByteArray::number(outlineRoot + 1 + static_cast<int>(entries.size())) +
                         " /Root " + ref(*root);
    // Readers start from the newest trailer, so the document information and the file identifier
    // are carried over into it.
    if (const std::optional<int> info = reference(objects.trailer(), "Info"))
        trailer.append(" /Info " + ref(*info));
    if (const qsizetype id = objects.trailer().indexOf("/ID"); id >= 0) {
        const qsizetype close = objects.trailer().indexOf(']', id);
        if (close > id)
            trailer.append(' ' + objects.trailer().mid(id, close + 1 - id));
    }
    // Leads to the old table, through which the objects not written again, such as the pages, are
    // still found.
    trailer.append(" /Prev " + QByteArray::number(objects.tableOffset()) + " >>");
    update.append("trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(tableOffset) + "\n%%EOF\n");
    pdf.append(update);
    result.ok = true;
    return result;
}

}  // namespace velm::helpdocs
