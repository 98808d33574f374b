// The dialog field rules of the core under the simulator's own names.
#pragma once
#include "core/support/field_rules.h"

namespace sim {

using core::double_range_message;
using core::FieldError;
using core::int_range_message;
using core::not_a_number_message;
using core::parse_double_text;
using core::parse_int_text;
using core::read_double_field;
using core::read_int_field;

}  // namespace sim
