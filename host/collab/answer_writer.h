#pragma once
// Turns an answer into the bytes sent on the connection: status line and exactly four headers.
#include <string>
#include <string_view>

#include "collab/http_message.h"

namespace velkor::collab {

std::string_view reason_phrase(int code);
std::string serialize_answer(const HttpAnswer& answer);

}  // namespace velkor::collab
