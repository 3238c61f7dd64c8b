#pragma once
// Time since the operating system started this process (so it includes loading the libraries).

namespace velkor::platform {

double milliseconds_since_process_start();

}  // namespace velkor::platform
