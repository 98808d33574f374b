// The settings record of the running program.
#include "nesting/engine/model/nest_settings.h"

#include "platform/global_state.h"

namespace nest {

NestSettings& settings() { return plat::state<NestSettings>(); }

}  // namespace nest
