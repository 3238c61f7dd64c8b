/*
 * Reads one HTTP request from a ByteSource in two steps. read_request_head gathers bytes up to the
 * blank line ending the headers, parses the method, the target and the headers it knows, and hands
 * back any body bytes already received. read_request_body then tops those bytes up to the declared
 * length. Splitting the steps lets a caller refuse a request before its body is read; read_request
 * simply chains them.
 */
#include "collab/request_reader.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "collab/url_decoding.h"
#include "collab/utf8_text.h"

namespace velkor::collab {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string_view> split_lines(std::string_view block) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so it yields a final, possibly empty line. Even
  // an empty block gives one line, so lines.front() below is always valid.
  while (start <= block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  std::size_t pos = 0;
  while (true) {
    const std::size_t first = line.find_first_not_of(kSpace, pos);
    if (first == std::string_view::npos) break;
    const std::size_t last = std::min(line.find_first_of(kSpace, first), line.size());
    words.push_back(line.substr(first, last - first));
    pos = last;
  }
  return words;
}

// Reads until the header block is complete. Answers the buffer, or nullopt to drop the connection.
std::optional<std::string> read_header_block(ByteSource& source, std::size_t& header_end) {
  std::string buffer;
  char chunk[kReadChunkBytes];
  while (true) {
    // The terminator is sought before each read, so a block completed by the last chunk is found
    // without waiting for more bytes.
    const auto found = buffer.find(kHeaderEnd);
    if (found != std::string::npos) {
      header_end = found;
      return buffer;
    }
    // The size test comes before the read, so the buffer may exceed kMaxHeaderBytes by up to one
    // chunk before the connection is dropped.
    if (buffer.size() > kMaxHeaderBytes) return std::nullopt;
    const long got = source.read_some(chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

void apply_header(HttpRequest& request, std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string name = ascii_lower(trim(line.substr(0, colon)));
  const std::string value = trim(line.substr(colon + 1));
  if (name == "authorization") {
    // Only the "Bearer " and "bearer " spellings are taken; any other scheme leaves bearer_token
    // unset.
    if (value.size() > 6 && (value.starts_with("Bearer ") || value.starts_with("bearer "))) {
      request.bearer_token = trim(std::string_view(value).substr(7));
    }
  } else if (name == "content-length") {
    request.declared_length = parse_content_length(value);
  } else if (name == "accept-encoding") {
    request.accept_encoding = value;
  } else if (name == "if-none-match") {
    request.if_none_match = value;
  } else if (name == "host") {
    request.host = value;
  } else if (name == "origin") {
    request.origin = value;
  } else if (name == "content-type") {
    request.content_type = value;
  }
}

}  // namespace

std::uint64_t parse_content_length(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return 0;
  std::uint64_t result = 0;
  for (const char c : value) {
    // Any non-digit other than one leading plus makes the whole value 0, and so does a value too
    // large for 64 bits. "+1234" gives 1234, and "5000000" is capped to 4194304.
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return 0;
    result = result * 10 + digit;
  }
  return std::min(result, kMaxBodyBytes);
}

std::optional<HttpRequest> read_request_head(ByteSource& source, std::string& received_body) {
  std::size_t header_end = 0;
  auto buffer = read_header_block(source, header_end);
  if (!buffer) return std::nullopt;

  const auto lines = split_lines(std::string_view(*buffer).substr(0, header_end));
  const auto words = split_words(lines.front());
  if (words.size() < 2) return std::nullopt;

  HttpRequest request;
  // The method is upper-cased so that "get" and "GET" compare equal later.
  request.method = ascii_upper(words[0]);
  const std::string_view target = words[1];
  const std::size_t question = target.find('?');
  const std::string_view raw_path = target.substr(0, question);
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));

  // A repeated header overwrites the earlier value, so the last one wins.
  for (std::size_t i = 1; i < lines.size(); ++i) apply_header(request, lines[i]);

  // Bytes that arrived after the blank line begin the body. They may run past it, and
  // read_request_body trims them to the declared length.
  received_body = buffer->substr(header_end + kHeaderEnd.size());
  // Only the path is percent-decoded; the query stays as received.
  request.path = percent_decode(raw_path);
  return request;
}

void read_request_body(ByteSource& source, HttpRequest& request, std::string received_body) {
  // A missing or invalid Content-Length means no body is read at all.
  if (request.declared_length == 0) return;
  std::string body = std::move(received_body);
  char chunk[kReadChunkBytes];
  while (body.size() < request.declared_length) {
    const long got = source.read_some(chunk, sizeof chunk);
    // On close or failure, the body keeps what arrived, even if that is shorter than declared.
    if (got <= 0) break;
    body.append(chunk, static_cast<std::size_t>(got));
  }
  if (body.size() > request.declared_length) body.resize(request.declared_length);
  request.body = std::move(body);
}

std::optional<HttpRequest> read_request(ByteSource& source) {
  std::string received_body;
  auto request = read_request_head(source, received_body);
  if (request) read_request_body(source, *request, std::move(received_body));
  return request;
}

}  // namespace velkor::collab
