#include "collab/answer_writer.h"

namespace velkor::collab {

std::string_view reason_phrase(int code) {
  switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";       // body over its route's limit
    case 415: return "Unsupported Media Type";  // a change sent as anything but JSON
    case 421: return "Misdirected Request";     // a Host that does not name this server
    case 429: return "Too Many Requests";    // login and invitation throttling, one device's connections
    case 503: return "Service Unavailable";  // queue of changes or connection threads full
    default: return "Internal Server Error";
  }
}

std::string_view answer_body(const HttpAnswer& answer) {
  if (!answer.prepared) return answer.body;
  const std::string_view all = *answer.prepared;
  const std::size_t split = all.find("\r\n\r\n");
  return split == std::string_view::npos ? std::string_view() : all.substr(split + 4);
}

HttpAnswer prepared_answer(const HttpAnswer& answer) {
  return {answer.code, answer.media_type, {}, std::make_shared<const std::string>(serialize_answer(answer))};
}

std::string serialize_answer(const HttpAnswer& answer) {
  if (answer.prepared) return *answer.prepared;
  std::string out;
  out.reserve(answer.body.size() + 160);
  out += "HTTP/1.1 ";
  out += std::to_string(answer.code);
  out += ' ';
  out += reason_phrase(answer.code);
  out += "\r\nContent-Type: ";
  out += answer.media_type;
  out += "\r\nContent-Length: ";
  out += std::to_string(answer.body.size());
  out += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  out += answer.body;
  return out;
}

}  // namespace velkor::collab
