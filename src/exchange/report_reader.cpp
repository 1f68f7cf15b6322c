#include "exchange/report_reader.h"

#include "exchange/xml_input.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace velm::exchange {
namespace {

const char* const kSecondEventText = "Die Datei enth\xE4lt mehr als eine Veranstaltung (Zeile %1).";
const char* const kUnreadElementText =
    "Das Element \"%1\" (%2) der Veranstaltungsdatei kann nicht gelesen werden (abgeschnitten, nicht "
    "geschlossen oder fehlerhaft); es wurde nichts \xFC"
    "bernommen.\n%3";

// The elements the import reads, with what they hold; an element inside one of them (a
// person's address, a judge, a badge type) is read with it.
struct ReadElement {
    const char* name;
    const char* meaning;
};
constexpr ReadElement kReadElements[] = {
    {"Event", "Veranstaltung"},
    {"RS", "Richter"},
    {"Ref", "Richter"},
    {"Abzs", "Abzeichen"},
    {"Abz", "Abzeichen"},
    {"AP", "Ansprechpartner"},
    {"LL", "Lehrgangsleiter"},
    {"VAdr", "Veranstaltungsort"},
    {"RAd", "Rechnungsanschrift"},
    {"ACC", "Bankverbindung"},
};

const ReadElement* readElement(std::string_view name)
{
    for (const ReadElement& element : kReadElements)
        if (name == element.name)
            return &element;
    return nullptr;
}

// Elements of the event that stand once in a file, wherever they stand (inside the event or
// beside it): the first of each is read.
constexpr std::string_view kSingleElements[] = {"AP", "LL", "VAdr", "RAd", "ACC"};

// The course leader's text in which an event file marks the licence class: what follows the
// first "<Lizenz>" in the element, else the element's text from its eighth character on
// (the text begins after "<LL").
std::string licenceText(QStringView element)
{
    const QStringView text = element.mid(std::min<qsizetype>(3, element.size()));
    const qsizetype licence = text.indexOf(QLatin1String("<Lizenz>"));
    if (licence >= 0)
        return fromQt(text.mid(licence + 8));
    return fromQt(text.mid(std::min<qsizetype>(7, text.size())));
}

AttributeValues valuesOf(const QXmlStreamAttributes& attributes, AttributeNames names, ImportedLetters* letters)
{
    AttributeValues values(names.size());
    for (const QXmlStreamAttribute& attribute : attributes) {
        const std::string name = fromQt(attribute.qualifiedName());
        const std::size_t index = attributeIndex(names, name);
        if (index < names.size())
            values[index] = fromQt(attribute.value(), letters);
    }
    return values;
}

class ReportParser {
public:
    ReportParser(std::string_view bytes, ImportedLetters* letters)
        : letters_(letters), xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          text_(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())))
    {
        xml_.setNamespaceProcessing(false);
        // The reader counts its offsets behind a byte-order mark.
        if (text_.startsWith(QChar(0xFEFF)))
            text_.remove(0, 1);
    }

    rt::Result<EventReport> run()
    {
        if (auto read = readElements(
                xml_, [this] { return startElement(); }, [this] { endElement(); });
            !read.ok())
            return unread(read.failure());
        if (events_ == 0)
            return rt::fail(rt::ErrorKind::NotFound, "");
        return std::move(report_);
    }

private:
    bool inside(std::string_view parent) const { return !path_.empty() && path_.back() == parent; }

    // The first of a single element is read; a later one is passed over.
    bool firstOf(const std::string& name)
    {
        if (std::find(std::begin(kSingleElements), std::end(kSingleElements), name) == std::end(kSingleElements))
            return false;
        return seen_.insert(name).second;
    }

    // Where the start tag that the reader has just read begins: its "<".
    qsizetype tagStart() const
    {
        return text_.lastIndexOf(QLatin1Char('<'), std::min<qsizetype>(xml_.characterOffset(), text_.size()) - 1);
    }

    void endElement()
    {
        if (path_.empty())
            return;
        if (path_.back() == "LL" && path_.size() == leaderDepth_) {
            const qsizetype end = std::min<qsizetype>(xml_.characterOffset(), text_.size());
            report_.courseLeader.licence = licenceText(QStringView(text_).mid(leaderStart_, end - leaderStart_));
            leaderDepth_ = 0;
        }
        path_.pop_back();
    }

    // A file the reader stops in: when it stops inside an element the import reads (or in
    // the start tag of one), the message names that element. Nothing of the file is taken.
    rt::Error unread(rt::Error failure) const
    {
        if (failure.kind != rt::ErrorKind::Invalid || !xml_.hasError())
            return failure;
        const ReadElement* element = nullptr;
        // A start tag cut or broken before its ">": the first "<" after the last ">".
        const qsizetype at = std::min<qsizetype>(xml_.characterOffset(), text_.size());
        const qsizetype open =
            at > 0 ? text_.indexOf(QLatin1Char('<'), text_.lastIndexOf(QLatin1Char('>'), at - 1) + 1) : -1;
        if (open >= 0 && open < at) {
            qsizetype end = open + 1;
            while (end < text_.size() && !text_[end].isSpace() && text_[end] != QLatin1Char('/') &&
                   text_[end] != QLatin1Char('>'))
                ++end;
            element = readElement(fromQt(QStringView(text_).mid(open + 1, end - open - 1)));
        }
        // Else the innermost open element the import reads.
        for (auto open = path_.rbegin(); !element && open != path_.rend(); ++open)
            element = readElement(*open);
        if (!element)
            return failure;
        return rt::Error{message(kUnreadElementText, {QString::fromLatin1(element->name),
                                                      QString::fromLatin1(element->meaning),
                                                      QString::fromLatin1(failure.message.c_str())}),
                         rt::ErrorKind::Invalid};
    }

    rt::Status startElement()
    {
        const std::string name = fromQt(xml_.name());
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (path_.empty()) {
            if (name != "ABZIMPORT")
                return rt::fail(rt::ErrorKind::NotFound, "");
            report_.rootHasAttributes = !attributes.isEmpty();
        } else if (name == "Event" && inside("ABZIMPORT")) {
            if (++events_ > 1)
                return rt::fail(rt::ErrorKind::Invalid,
                                message(kSecondEventText, {QString::number(xml_.lineNumber())}));
            report_.event = valuesOf(attributes, kEventAttributes, letters_);
        } else if (name == "Ref" && inside("RS")) {
            report_.judges.emplace_back();
            report_.judges.back().person = valuesOf(attributes, kPersonAttributes, letters_);
            report_.judges.back().lk = fromQt(attributes.value(QLatin1String("Lk")));
            person_ = &report_.judges.back();
        } else if (name == "AP" || name == "LL") {
            // Inside the event or beside it: the first contact person and course leader.
            person_ = nullptr;
            if (firstOf(name)) {
                person_ = name == "AP" ? &report_.contact : &report_.courseLeader;
                person_->person = valuesOf(attributes, kPersonAttributes, letters_);
                if (name == "LL") {
                    leaderStart_ = tagStart();
                    leaderDepth_ = path_.size() + 1;
                }
            }
        } else if (name == "A" && person_ && (inside("Ref") || inside("AP") || inside("LL"))) {
            person_->address = valuesOf(attributes, kAddressAttributes, letters_);
        } else if (name == "Abz" && inside("Abzs")) {
            report_.badgeCounts.push_back(valuesOf(attributes, kBadgeCountAttributes, letters_));
        } else if ((name == "VAdr" || name == "RAd") && firstOf(name)) {
            (name == "VAdr" ? report_.venue : report_.invoice) = valuesOf(attributes, kAddressAttributes, letters_);
        } else if (name == "ACC" && firstOf(name)) {
            report_.account = valuesOf(attributes, kAccountAttributes, letters_);
        } else if (name == "PARTICIPATION" && inside("Pas")) {
            report_.participations.emplace_back();
            report_.participations.back().head = valuesOf(attributes, kParticipationAttributes, letters_);
        } else if (name == "N" && inside("RESULTS") && !report_.participations.empty()) {
            report_.participations.back().results.push_back(valuesOf(attributes, kResultAttributes, letters_));
        } else if (name == "RIDER" && inside("PARTICIPATION") && !report_.participations.empty()) {
            report_.participations.back().rider = valuesOf(attributes, kRiderAttributes, letters_);
        } else if (name == "A" && inside("RIDER") && !report_.participations.empty()) {
            report_.participations.back().address = valuesOf(attributes, kAddressAttributes, letters_);
        }
        path_.push_back(name);
        return {};
    }

    ImportedLetters* letters_;
    QXmlStreamReader xml_;
    QString text_;  // the file's text, where the reader's offsets point
    EventReport report_;
    std::vector<std::string> path_;
    ReportPerson* person_ = nullptr;
    int events_ = 0;
    std::set<std::string> seen_;  // single elements read already
    qsizetype leaderStart_ = 0;   // where the course leader's start tag begins
    std::size_t leaderDepth_ = 0;  // the course leader's depth while it is read, else 0
};

}  // namespace

rt::Result<EventReport> parseEventReport(std::string_view bytes, ImportedLetters* letters)
{
    // An empty text (also a file that could not be opened) is no event file at all.
    if (bytes.empty())
        return rt::fail(rt::ErrorKind::NotFound, "");
    if (const auto line = firstBadUtf8Line(bytes))
        return rt::fail(rt::ErrorKind::Invalid, message(kNotUtf8Text, {QString::number(*line)}));
    return ReportParser(bytes, letters).run();
}

}  // namespace velm::exchange
