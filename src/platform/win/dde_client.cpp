/*
 * Both calls ignore their arguments and raise clientError before returning false, so an override
 * runs before the caller sees the result.
 */
#include "platform/win/dde_client.h"

namespace velm::win {

bool DdeClient::connect(std::string_view service)
{
    (void)service;
    clientError(NotActive);
    return false;
}

bool DdeClient::execute(std::string_view topic, std::string_view item, std::string_view command)
{
    (void)topic;
    (void)item;
    (void)command;
    clientError(NotActive);
    return false;
}

}  // namespace velm::win
