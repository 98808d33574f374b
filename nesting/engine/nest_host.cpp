// Default nesting host and its installation.
#include "nesting/engine/nest_host.h"

namespace nest {
namespace {
NestHost g_default_host;
NestHost* g_host = &g_default_host;
}  // namespace

NestHost& nest_host() { return *g_host; }

NestHost* set_nest_host(NestHost* host) {
  NestHost* previous = g_host == &g_default_host ? nullptr : g_host;
  g_host = host ? host : &g_default_host;
  return previous;
}

}  // namespace nest
