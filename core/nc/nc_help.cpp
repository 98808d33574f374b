// The G-code template table of the NC help and the typed G code.
#include "core/nc/nc_help.h"

#include "core/messages/messages.h"

namespace core {
namespace {

// One explained word of a template: the word's letter and the message id whose text follows "
// letter= " in the help lines.
struct HelpParam {
  char letter;
  int message_id;
};

// When params_in_reference_only is set, the on-line help shows only the template line and the
// parameter lines appear only in the command reference.
struct HelpTemplate {
  int code;
  const char* text;
  std::vector<HelpParam> params;
  bool params_in_reference_only = false;
};

// In the order of the command reference's rows 0..26.
const std::vector<HelpTemplate>& help_table() {
  // Built once on the first call. Row r of the command reference shows table[r], so
  // command_reference_code depends on this order. Every code in the table is distinct, so a lookup
  // by code finds exactly one entry or none.
  static const std::vector<HelpTemplate> table = {
      {92, "G92 X_ Y_", {}},
      {93, "G93 X_ Y_", {}},
      {98, "G98 X_ Y_ I_ J_ P_ K_",
       {{'X', 34270}, {'Y', 34271}, {'I', 34272}, {'J', 34273}, {'P', 34274}, {'K', 34275}}, true},
      {90, "G90 ", {}},
      {91, "G91 ", {}},
      {70, "G70 X_ Y_", {}},
      {72, "G72 X_ Y_", {}},
      {26, "G26 I_ J_ K_ ", {{'I', 34276}, {'J', 34277}, {'K', 34278}}},
      {28, "G28 I_ J_ K_", {{'I', 34279}, {'J', 34280}, {'K', 34281}}},
      {29, "G29 I_ J_ P_ K_", {{'I', 34276}, {'J', 34282}, {'P', 34283}, {'K', 34281}}},
      {36, "G36 I_ P_ J_ K_", {{'I', 34284}, {'J', 34285}, {'P', 34286}, {'K', 34287}}},
      {37, "G37 I_ P_ J_ K_", {{'I', 34284}, {'J', 34285}, {'P', 34286}, {'K', 34287}}},
      {66, "G66 I_ J_ P_ Q_ D_", {{'I', 34288}, {'J', 34280}, {'P', 34289}, {'Q', 34290}, {'D', 34291}}},
      {67, "G67 I_ J_ P_ Q_ ", {{'I', 34292}, {'J', 34293}, {'P', 34294}, {'Q', 34295}}},
      {68, "G68 I_ J_ K_ P_ Q_ ", {{'I', 34276}, {'J', 34296}, {'K', 34297}, {'P', 34298}, {'Q', 34299}}},
      {69, "G69 I_ J_ P_ Q_ ", {{'I', 34300}, {'J', 34280}, {'P', 34301}, {'Q', 34299}}},
      {78, "G78 I_ J_ K_ P_ Q_ D_",
       {{'I', 34276}, {'J', 34296}, {'K', 34297}, {'P', 34298}, {'Q', 34299}, {'D', 34302}}},
      {79, "G79 I_ J_ P_ Q_ D_", {{'I', 34300}, {'J', 34280}, {'P', 34301}, {'Q', 34299}, {'D', 34302}}},
      {25, "G25 X_", {}},
      {27, "G27 X_", {}},
      {4, "G04 X_", {}},
      {75, "G75 W_ Q_", {}},
      {76, "G76 W_ Q_", {}},
      {50, "G50", {}},
      {0, "G00 X_ Y_", {}},
      {5, "G05 I_ J_", {}},
      {6, "G06 A_ B_", {}},
  };
  return table;
}

// Linear search over the 27 entries. Null for any code without a template, which nc_help_lines and
// has_nc_template both turn into "no help".
const HelpTemplate* find_template(std::int64_t code) {
  for (const HelpTemplate& t : help_table())
    if (t.code == code) return &t;
  return nullptr;
}

}  // namespace

// For example, code 26 gives "G26 I_ J_ K_ " followed by three lines " I= ", " J= " and " K= "
// with the texts of 34276, 34277 and 34278. Code 98 asked for with HelpUse::Online gives only its
// template line. An unknown code gives an empty vector.
std::vector<std::string> nc_help_lines(std::int64_t g_code, HelpUse use) {
  std::vector<std::string> lines;
  const HelpTemplate* t = find_template(g_code);
  if (!t) return lines;
  lines.emplace_back(t->text);
  if (t->params_in_reference_only && use == HelpUse::Online) return lines;
  // The letter is a char appended to a std::string, so each line reads " X= <message text>".
  for (const HelpParam& p : t->params) lines.push_back(std::string(" ") + p.letter + "= " + message_text(p.message_id));
  return lines;
}

bool has_nc_template(std::int64_t g_code) { return find_template(g_code) != nullptr; }

// Rows map to consecutive message ids: row 0 is 34220 and row 36 is 34256.
std::string command_reference_row(int row) {
  if (row < 0 || row >= kCommandReferenceRows) return {};
  return message_text(kCommandReferenceFirstId + row);
}

// Only rows 0..26 have a table entry. Reference rows 27..36 fall outside the table and return -1,
// as do negative rows.
int command_reference_code(int row) {
  const auto& table = help_table();
  if (row < 0 || row >= static_cast<int>(table.size())) return -1;
  return table[static_cast<std::size_t>(row)].code;
}

// Example: after '1' and '2' the code is 12; adding '3' gives 123. Once 18 digits are kept the
// code stays put, and 999999999999999999 is below the int64 maximum.
std::int64_t TypedGCode::add_digit(char digit) {
  if (digit < '0' || digit > '9' || digits_ >= kMaxDigits) return code_;
  code_ = code_ * 10 + (digit - '0');
  ++digits_;
  return code_;
}

}  // namespace core
