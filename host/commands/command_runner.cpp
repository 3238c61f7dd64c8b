/*
 * Parses a request text under a size limit and hands it to the Dispatcher. CommandRunner queues
 * such texts, and its worker threads run them and call each job's completion with the reply text.
 */
#include "commands/command_runner.h"

#include "common/json_limits.h"

namespace velkor::commands {

std::string run_request_text(const Dispatcher& dispatcher, std::string_view request_json) {
  const auto request = common::read_json_limited(request_json, common::kMaxBridgeRequestBytes);
  if (!request.ok()) return reply_text(error_reply("Requête JSON illisible : " + request.error));
  return reply_text(dispatcher.call_request(request.value));
}

CommandRunner::CommandRunner(const Dispatcher& dispatcher, std::size_t worker_count) : dispatcher_(dispatcher) {
  for (std::size_t i = 0; i < worker_count; ++i) workers_.emplace_back([this] { work(); });
}

CommandRunner::~CommandRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void CommandRunner::submit(std::string request_json, Completion done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(request_json), std::move(done)});
  }
  wake_.notify_one();
}

void CommandRunner::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs can only be left when stopping_ is set, so after the destructor's signal each worker
      // keeps draining the queue and returns once it is empty.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs outside the lock, so a long command or a slow completion never blocks submit or the
    // other workers.
    job.done(run_request_text(dispatcher_, job.request_json));
  }
}

}  // namespace velkor::commands
