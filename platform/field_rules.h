// Reading typed numbers out of dialog edits the way the dialogs' data exchange does: a strict
// integer or number, checked against its range, with the message the user sees when it fails.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// A decimal integer with an optional sign and blanks around it; none for anything else (an empty
// text, letters, a value beyond the int range).
std::optional<int> parse_int_text(std::string_view text);
// A decimal number ("12", "-3.5", "1e3", blanks around); none for anything else or a non-finite one.
std::optional<double> parse_double_text(std::string_view text);

// The messages of the range checks.
std::string int_range_message(int lo, int hi);
std::string double_range_message(double lo, double hi);
std::string not_a_number_message();

// A field that failed its check: which control, and the message to show.
struct FieldError {
  int control_id = 0;
  std::string message;
};

// The integer of a field in lo..hi, or the field's error.
std::optional<FieldError> read_int_field(int control_id, std::string_view text, int lo, int hi, int& out);
std::optional<FieldError> read_double_field(int control_id, std::string_view text, double lo, double hi,
                                            double& out);

}  // namespace plat
