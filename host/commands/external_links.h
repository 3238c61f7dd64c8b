#pragma once
// `ouvrir_url_externe`: only addresses the user asked for through the interface's own buttons.
#include <array>
#include <string>
#include <string_view>

namespace velkor::commands {

// Compared byte for byte at the start of the address.
inline constexpr std::array<std::string_view, 2> kAllowedUrlPrefixes = {
    "https://wa.me/",       // WhatsApp click-to-chat
    "https://velkor.com/",  // the publisher's site
};

inline constexpr std::string_view kUrlRefused =
    "Ouverture refusée : seule l'ouverture de WhatsApp demandée par l'utilisateur, ou du site de VELKOR, est "
    "autorisée.";

bool is_allowed_external_url(std::string_view url);

// Hands an allowed address to the system browser; throws common::CommandError otherwise or when the
// browser cannot be started ("Ouverture externe impossible : ...").
void ouvrir_url_externe(const std::string& url);

}  // namespace velkor::commands
