#include "exchange/report_reader.h"

#include "exchange/xml_input.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

namespace velm::exchange {
namespace {

const char* const kSecondEventText = "Die Datei enth\xE4lt mehr als eine Veranstaltung (Zeile %1).";

AttributeValues valuesOf(const QXmlStreamAttributes& attributes, AttributeNames names)
{
    AttributeValues values(names.size());
    for (const QXmlStreamAttribute& attribute : attributes) {
        const std::string name = fromQt(attribute.qualifiedName());
        const std::size_t index = attributeIndex(names, name);
        if (index < names.size())
            values[index] = fromQt(attribute.value());
    }
    return values;
}

class ReportParser {
public:
    explicit ReportParser(std::string_view bytes)
        : xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))
    {
        xml_.setNamespaceProcessing(false);
    }

    rt::Result<EventReport> run()
    {
        const auto leave = [this] {
            if (!path_.empty())
                path_.pop_back();
        };
        if (auto read = readElements(
                xml_, [this] { return startElement(); }, leave);
            !read.ok())
            return read.failure();
        if (events_ == 0)
            return rt::fail(rt::ErrorKind::NotFound, "");
        return std::move(report_);
    }

private:
    bool inside(std::string_view parent) const { return !path_.empty() && path_.back() == parent; }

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
            report_.event = valuesOf(attributes, kEventAttributes);
        } else if (name == "Ref" && inside("RS")) {
            report_.judges.emplace_back();
            report_.judges.back().person = valuesOf(attributes, kPersonAttributes);
            report_.judges.back().lk = fromQt(attributes.value(QLatin1String("Lk")));
            person_ = &report_.judges.back();
        } else if ((name == "AP" || name == "LL") && inside("Event")) {
            person_ = name == "AP" ? &report_.contact : &report_.courseLeader;
            person_->person = valuesOf(attributes, kPersonAttributes);
        } else if (name == "A" && person_ && (inside("Ref") || inside("AP") || inside("LL"))) {
            person_->address = valuesOf(attributes, kAddressAttributes);
        } else if (name == "Lizenz" && inside("LL")) {
            report_.courseLeader.licence =
                fromQt(xml_.readElementText(QXmlStreamReader::IncludeChildElements));
            return {};  // the text read consumed the end tag
        } else if (name == "Abz" && inside("Abzs")) {
            report_.badgeCounts.push_back(valuesOf(attributes, kBadgeCountAttributes));
        } else if (inside("Event") && (name == "VAdr" || name == "RAd")) {
            (name == "VAdr" ? report_.venue : report_.invoice) = valuesOf(attributes, kAddressAttributes);
        } else if (name == "ACC" && inside("Event")) {
            report_.account = valuesOf(attributes, kAccountAttributes);
        } else if (name == "PARTICIPATION" && inside("Pas")) {
            report_.participations.emplace_back();
            report_.participations.back().head = valuesOf(attributes, kParticipationAttributes);
        } else if (name == "N" && inside("RESULTS") && !report_.participations.empty()) {
            report_.participations.back().results.push_back(valuesOf(attributes, kResultAttributes));
        } else if (name == "RIDER" && inside("PARTICIPATION") && !report_.participations.empty()) {
            report_.participations.back().rider = valuesOf(attributes, kRiderAttributes);
        } else if (name == "A" && inside("RIDER") && !report_.participations.empty()) {
            report_.participations.back().address = valuesOf(attributes, kAddressAttributes);
        }
        path_.push_back(name);
        return {};
    }

    QXmlStreamReader xml_;
    EventReport report_;
    std::vector<std::string> path_;
    ReportPerson* person_ = nullptr;
    int events_ = 0;
};

}  // namespace

rt::Result<EventReport> parseEventReport(std::string_view bytes)
{
    // An empty text (also a file that could not be opened) is no event file at all.
    if (bytes.empty())
        return rt::fail(rt::ErrorKind::NotFound, "");
    if (const auto line = firstBadUtf8Line(bytes))
        return rt::fail(rt::ErrorKind::Invalid, message(kNotUtf8Text, {QString::number(*line)}));
    return ReportParser(bytes).run();
}

}  // namespace velm::exchange
