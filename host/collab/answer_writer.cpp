#include "collab/answer_writer.h"

namespace velkor::collab {

std::string_view reason_phrase(int code) {
  switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";  // a cached static file is still current
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";       // body over its route's limit
    case 415: return "Unsupported Media Type";  // a change sent as anything but JSON
    case 421: return "Misdirected Request";     // a Host that does not name this server
    case 429: return "Too Many Requests";       // login and invitation throttling, one device's connections
    case 503: return "Service Unavailable";     // queue of changes or connection threads full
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
  HttpAnswer prepared = answer;
  prepared.body.clear();
  prepared.prepared = std::make_shared<const std::string>(serialize_answer(answer));
  return prepared;
}

std::string serialize_answer(const HttpAnswer& answer) {
  if (answer.prepared) return *answer.prepared;
  std::string out;
  out.reserve(answer.body.size() + 160);
  out += "HTTP/1.1 ";
  out += std::to_string(answer.code);
  out += ' ';
  out += reason_phrase(answer.code);
  // A 304 has no body and describes none: the browser keeps the type and length of its copy.
  if (answer.code != 304) {
    out += "\r\nContent-Type: ";
    out += answer.media_type;
    out += "\r\nContent-Length: ";
    out += std::to_string(answer.body.size());
  }
  out += "\r\nCache-Control: ";
  out += answer.cache_control;
  out += "\r\n";
  out += answer.extra_headers;
  if (answer.code == 429 || answer.code == 503) {
    // A refusal that only means "not now": the client keeps its request and waits this long.
    out += "Retry-After: ";
    out += std::to_string(answer.retry_after_seconds > 0 ? answer.retry_after_seconds : kDefaultRetryAfterSeconds);
    out += "\r\n";
  }
  out += "Connection: close\r\n\r\n";
  out += answer.body;
  return out;
}

}  // namespace velkor::collab
