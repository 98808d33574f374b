// Default program hooks and their installation.
#include "core/program_hooks.h"

namespace core {
namespace {
ProgramHooks g_default_hooks;
ProgramHooks* g_hooks = &g_default_hooks;
}  // namespace

ProgramHooks& hooks() { return *g_hooks; }

ProgramHooks* set_program_hooks(ProgramHooks* h) {
  ProgramHooks* previous = g_hooks == &g_default_hooks ? nullptr : g_hooks;
  g_hooks = h ? h : &g_default_hooks;
  return previous;
}

}  // namespace core
