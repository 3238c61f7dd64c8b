/*
 * Checks an address against the allowed prefixes before anything is started, then hands it to the
 * system opener.
 */
#include "commands/external_links.h"

#include <system_error>

#include "common/command_error.h"
#include "platform/system_opener.h"

namespace velkor::commands {

bool is_allowed_external_url(std::string_view url) {
  for (const auto prefix : kAllowedUrlPrefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

void ouvrir_url_externe(const std::string& url) {
  // A refusal is raised here; a std::system_error from the opener becomes a CommandError carrying
  // its code's message.
  if (!is_allowed_external_url(url)) throw common::CommandError(std::string(kUrlRefused));
  try {
    platform::open_with_default_application(url);
  } catch (const std::system_error& error) {
    throw common::CommandError("Ouverture externe impossible : " + error.code().message());
  }
}

}  // namespace velkor::commands
