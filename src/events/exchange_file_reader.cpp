/*
 * Runs the parser once over an event file and returns the number it collected, or its failure.
 */
#include "events/exchange_file_reader.h"

#include "exchange/xml_parser.h"

namespace velm::events {

rt::Result<std::string> ExchangeFileReader::readEventFile(const std::filesystem::path& file,
                                                          const NumberCheck& acceptNumber)
{
    // Calling an empty std::function throws, so an unset source counts as no host.
    std::unique_ptr<exchange::ExchangeHost> host = hostSource_ ? hostSource_() : nullptr;
    if (!host)
        return rt::fail(rt::ErrorKind::Other, "");
    exchange::XMLPARSER reader(file, *host, acceptNumber);
    const rt::Status read = reader.READDATA(2);
    reader.CLOSE();
    // Tested only after CLOSE, so a failed read closes the parser too.
    if (!read)
        return read.failure();
    return reader.CSNUMMER;
}

}  // namespace velm::events
