#pragma once
// The new-event dialog's reader of the regional federation's event files, over the
// exchange's XMLPARSER (mode 2). The host that the reader reaches the main window through
// is asked for anew for every file; without one nothing is read.

#include "events/event_file_reader.h"
#include "exchange/exchange_host.h"

#include <functional>
#include <memory>

namespace velm::events {

class ExchangeFileReader : public EventFileReader {
public:
    using HostSource = std::function<std::unique_ptr<exchange::ExchangeHost>()>;

    explicit ExchangeFileReader(HostSource hostSource) : hostSource_(std::move(hostSource)) {}

    rt::Result<std::string> readEventFile(const std::filesystem::path& file,
                                          const NumberCheck& acceptNumber) override;

private:
    HostSource hostSource_;
};

}  // namespace velm::events
