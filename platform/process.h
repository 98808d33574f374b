// Starting another program without waiting: an argument list and a working folder, never a shell.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct ProcessRequest {
  std::string program;             // host path
  std::vector<std::string> args;   // one argument per switch
  std::string working_dir;
};

bool start_detached(const ProcessRequest& request);

// Tests replace the starter to see what would run; returns the previous one (empty = the real one).
using ProcessStarter = std::function<bool(const ProcessRequest&)>;
ProcessStarter set_process_starter(ProcessStarter starter);

}  // namespace plat
