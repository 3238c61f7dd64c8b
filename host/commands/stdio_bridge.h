#pragma once
// Second transport of the same commands, without a window: one JSON request per input line
// {"id", "commande", "args"}, one JSON answer per output line {"id", "ok", "resultat" | "erreur"}.
#include <istream>
#include <ostream>

#include "commands/dispatcher.h"

namespace velkor::commands {

// Answers every line, including unreadable ones, until the input ends.
void run_stdio_bridge(const Dispatcher& dispatcher, std::istream& in, std::ostream& out);

}  // namespace velkor::commands
