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
    case 429: return "Too Many Requests";  // login throttling
    default: return "Internal Server Error";
  }
}

std::string serialize_answer(const HttpAnswer& answer) {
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
