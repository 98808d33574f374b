// Starting another program without waiting: an argument list and a working folder, never a shell.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct ProcessRequest {
  std::string program;             // host path
  std::vector<std::string> args;   // one argument per switch
  std::string working_dir;
};

bool start_detached(const ProcessRequest& request);

// What start_detached hands the request to. The default starts the program for real; tests
// install one that records what would run.
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  virtual bool start(const ProcessRequest& request);
};
// Installs the starter (not owned; nullptr puts the real one back); returns the previously
// installed one, nullptr when the real one was in place.
ProcessStarter* install_process_starter(ProcessStarter* starter);

}  // namespace plat
