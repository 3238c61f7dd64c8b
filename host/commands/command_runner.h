#pragma once
// Runs bridge requests on worker threads so that no command ever holds up the window.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"

namespace velkor::commands {

class CommandRunner {
 public:
  // Called on a worker thread with the serialised reply envelope.
  using Completion = std::function<void(std::string reply_text)>;

  CommandRunner(const Dispatcher& dispatcher, std::size_t worker_count);
  ~CommandRunner();  // lets the requests already queued finish, then joins the workers
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

  // `request_json` is the request as posted by the page ({"commande", "args"}); unreadable JSON
  // gets an error reply like any failing command.
  void submit(std::string request_json, Completion done);

 private:
  struct Job {
    std::string request_json;
    Completion done;
  };
  void work();

  const Dispatcher& dispatcher_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Parses and runs one request text; shared by every transport.
std::string run_request_text(const Dispatcher& dispatcher, std::string_view request_json);

}  // namespace velkor::commands
