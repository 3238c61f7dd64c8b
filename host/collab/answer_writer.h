#pragma once
// Turns an answer into the bytes sent on the connection: status line, type, length, caching, the
// answer's own headers, "Retry-After" on 429 and 503, and "Connection: close".
#include <string>
#include <string_view>

#include "collab/http_message.h"

namespace velkor::collab {

std::string_view reason_phrase(int code);
std::string serialize_answer(const HttpAnswer& answer);

// The body of an answer, whether composed or prepared.
std::string_view answer_body(const HttpAnswer& answer);

// The answer serialised once, for answers served again and again from memory.
HttpAnswer prepared_answer(const HttpAnswer& answer);

}  // namespace velkor::collab
