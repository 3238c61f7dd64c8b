#pragma once
// Percent-decoding of request paths and query values.
#include <string>
#include <string_view>

namespace velkor::collab {

// "%" + two hexadecimal digits is that byte (otherwise the "%" stays), "+" is a space; the
// resulting bytes are read as UTF-8 with invalid sequences replaced by U+FFFD.
std::string percent_decode(std::string_view text);

// Value of the first "key=value" part of a query whose key is exactly `key`, percent-decoded;
// empty when there is none.
std::string query_parameter(std::string_view query, std::string_view key);

}  // namespace velkor::collab
