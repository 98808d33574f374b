// The rules of dialogs 101 and 130 over the live sheet, the settings and the process-name library.
#include "sheets/dialogs/sheet_data_rules.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/support/linked_list.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/library/process_library.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

// These are the pitch and length of the beep that refuses a move, the same 440 Hz and 150 ms that
// the dialogs use.
constexpr int kRefusalHz = 440, kRefusalMs = 150;

// cp turns dialog UTF-8 into CP950 and passes it through field_text with kSheetTextField. u8 only
// converts back, with no field_text step.
std::string cp(std::string_view utf8) { return field_text(plat::utf8_to_cp950(utf8), kSheetTextField); }
std::string u8(std::string_view cp950) { return plat::cp950_to_utf8(cp950); }

// Values of 0.01 or less, and NaN because the comparison fails, give an empty cell. Other values
// print with one decimal; for example, 12.34 gives "12.3".
std::string size_text(double v) {
  if (!(v > 0.01)) return {};
  char b[64];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}
template <std::size_t N>
std::string chars(const std::array<char, N>& a) {
  std::size_t n = 0;
  while (n < N && a[n]) ++n;
  return std::string(a.data(), n);
}

// The search starts at the neighbour and skips marked nodes. It returns null when n is null or no
// unmarked node lies in that direction.
ProcessNode* prev_unmarked(ProcessNode* n) {
  for (n = n ? n->prev : nullptr; n && (n->flags & kProcessMark); n = n->prev) {}
  return n;
}
ProcessNode* next_unmarked(ProcessNode* n) {
  for (n = n ? n->next : nullptr; n && (n->flags & kProcessMark); n = n->next) {}
  return n;
}

// Swaps a node with the one after it, keeping head and tail right.
void swap_with_next(ProcessList& list, ProcessNode* a) {
  // a must have a next node. For example, X a b Y becomes X b a Y; when a was the head or b was
  // the tail, the list's head or tail is updated instead of a neighbour's link.
  ProcessNode* b = a->next;
  ProcessNode* before = a->prev;
  ProcessNode* after = b->next;
  if (before) before->next = b; else list.head = b;
  if (after) after->prev = a; else list.tail = a;
  b->prev = before;
  b->next = a;
  a->prev = b;
  a->next = after;
}

// The library test made before a process changes: a name no entry has (ignoring case) enters it.
void add_missing_name(const ProcessRecord& process) {
  if (find_process_name(process.name)) return;
  ProcessNameRecord r;
  r.name = process.name;
  r.description = process.description;
  r.subcontractor = process.subcontractor;
  r.operator_name = process.operator_name;
  // The library's changed flag is set only when the insert succeeds.
  if (insert_process_name(r, true)) process_library().changed = 1;
}

// The finish date comes from the settings' last_date, which CProcessDlg::accept has just written,
// not from the values. Each text field is converted to CP950 and passed through field_text, and
// fields of r not named here keep their values.
void take_values(ProcessRecord& r, const ProcessDialogValues& v, std::int32_t quantity, const SheetSettings& s) {
  r.name = cp(v.name);
  r.quantity = quantity;
  r.processing_time = cp(v.time);
  r.description = cp(v.description);
  r.subcontractor = cp(v.subcontractor);
  r.operator_name = cp(v.operator_name);
  r.finish_date = field_text(s.last_date, kSheetTextField);
}

// Control of each header field in the order of kHeaderFields.
constexpr int kHeaderControls[16] = {kIdcHeaderCustomer, kIdcHeaderCustomerPart, kIdcHeaderDrawingNumber,
                                     kIdcHeaderProduct,  kIdcOpenDate,           kIdcFinishDate,
                                     kIdcOrderQuantity,  kIdcProductionQuantity, kIdcHeaderMaterial,
                                     kIdcHeaderBlankSize, kIdcHeaderThickness,   kIdcExpandedSizeField,
                                     kIdcHeaderClamp,    kIdcHeaderOffset,       kIdcHeaderDossier,
                                     kIdcHeaderPreparedBy};

}  // namespace

// Text with no blank returns unchanged. Otherwise each character is measured by its lead byte:
// two-byte characters are kept whole, and single blanks are dropped, so "A B" becomes "AB".
void remove_blanks(std::string& text) {
  if (text.find(' ') == std::string::npos) return;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A Big5 character stays whole, even when its trail byte is a blank.
    const std::size_t n = plat::lead_byte_char_len(text, i);
    if (n == 2 || text[i] != ' ') out.append(text, i, n);
    i += n;
  }
  text = std::move(out);
}

// The return value counts what was read: 0 when there is no slash and nothing is written, 1 when
// only the year is written, and 3 otherwise. atoi gives 0 for parts that are not numbers, so
// "x/y/z" returns 3 with zeros in all three fields.
int parse_date(std::string_view text, int& year, int& month, int& day) {
  const auto s1 = text.find('/');
  if (s1 == std::string_view::npos) return 0;
  const std::string t(text);
  year = std::atoi(t.substr(0, s1).c_str());
  const auto s2 = t.find('/', s1 + 1);
  if (s2 == std::string::npos) return 1;
  month = std::atoi(t.substr(s1 + 1, s2 - s1 - 1).c_str());
  day = std::atoi(t.substr(s2 + 1).c_str());
  return 3;
}

std::string date_text(int year, int month, int day) {
  char b[48];
  std::snprintf(b, sizeof b, "%d/%d/%d", year, month, day);
  return b;
}

std::array<std::string, kProcessColumns> process_column_titles() {
  // Each title is converted to CP950 so remove_blanks can see two-byte characters, then converted
  // back to UTF-8.
  constexpr int ids[kProcessColumns] = {32010, 32011, 32012, 32013, 32014, 32015, 32017};
  std::array<std::string, kProcessColumns> t;
  for (int i = 0; i < kProcessColumns; ++i) {
    std::string c = plat::utf8_to_cp950(sheet_text(ids[i]));
    remove_blanks(c);
    t[i] = u8(c);
  }
  return t;
}

std::array<std::string, kToolColumns> tool_column_titles() {
  std::array<std::string, kToolColumns> t;
  for (int i = 0; i < kToolColumns; ++i) {
    std::string c = plat::utf8_to_cp950(sheet_text(32021 + i));
    remove_blanks(c);
    t[i] = u8(c);
  }
  return t;
}

std::array<int, kProcessColumns> process_column_widths(const SheetSettings& settings, int w) {
  std::array<int, kProcessColumns> out{};
  // Stored widths are used when the first one is above 2. Otherwise column 0 gets 16% of w, column
  // 4 gets 24% and the rest 11% each; for example, w = 860 gives 137, 206 and 94.
  if (settings.process_widths[0] > 2) {
    for (int i = 0; i < kProcessColumns; ++i) out[i] = settings.process_widths[i];
    return out;
  }
  for (int i = 0; i < kProcessColumns; ++i) out[i] = w * 11 / 100;
  out[0] = w * 16 / 100;
  out[4] = w * 24 / 100;
  return out;
}

std::array<int, kToolColumns> tool_column_widths(const SheetSettings& settings, int w) {
  std::array<int, kToolColumns> out{};
  // Stored widths are used when the first one is positive. Otherwise column 0 gets 5% and the rest
  // 9% each; for example, w = 860 gives 43 and 77.
  if (settings.tool_widths[0] > 0) {
    for (int i = 0; i < kToolColumns; ++i) out[i] = settings.tool_widths[i];
    return out;
  }
  for (int i = 0; i < kToolColumns; ++i) out[i] = w * 9 / 100;
  out[0] = w * 5 / 100;
  return out;
}

std::array<std::string, kProcessColumns> process_row_texts(int row, const ProcessRecord& p) {
  // "%d %s" here while the printed table says "%d.%s": both are the system's own.
  std::string first = std::to_string(row + 1);
  first += ' ';
  first += p.name;
  return {std::move(first), std::to_string(p.quantity), p.processing_time, p.finish_date,
          p.description, p.subcontractor, p.operator_name};
}

std::array<std::string, kToolColumns> tool_row_texts(const ToolEntry& t) {
  char angle[64];
  // The angle is always printed, even as "0.0", while the sizes go blank at 0.01 or less. Column 9
  // stays empty among the 11 texts.
  std::snprintf(angle, sizeof angle, "%.1f", t.mounting_angle);
  return {chars(t.ty),          chars(t.t_number),        chars(t.die_shape), size_text(t.x_size),
          size_text(t.y_size),  size_text(t.r_size),      angle,              size_text(t.die_clearance),
          chars(t.air_blow),    std::string(),            chars(t.m_code)};
}

// Only unmarked nodes are collected, in list order; every row index in the dialogs is an index
// into this vector.
std::vector<ProcessNode*> process_rows(const ProcessList& list) {
  std::vector<ProcessNode*> rows;
  for (ProcessNode* n = list.head; n; n = n->next)
    if (!(n->flags & kProcessMark)) rows.push_back(n);
  return rows;
}

// selected_row changes only when current is one of the unmarked rows, and Modify and Remove follow
// it. Up and Down are set only when current is not null and has an unmarked neighbour on that
// side.
ProcessButtons process_buttons(const ProcessList& list, const ProcessNode* current) {
  ProcessButtons b;
  const auto rows = process_rows(list);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == current) b.selected_row = static_cast<int>(i);
  b.modify = b.remove = b.selected_row >= 0;
  if (current) {
    auto* c = const_cast<ProcessNode*>(current);
    b.up = prev_unmarked(c) != nullptr;
    b.down = next_unmarked(c) != nullptr;
  }
  return b;
}

bool click_process_row(SheetState& sheet, int row) {
  const auto rows = process_rows(sheet.processes);
  // A row out of range returns false and leaves current unchanged.
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  sheet.current = rows[row];
  return true;
}

// Copying stops at the first '(' and every '&' is dropped; for example, "新增(&N)" gives "新增".
std::string caption_suffix(std::string_view button_text) {
  std::string out;
  for (char c : button_text) {
    if (c == '(') break;
    if (c != '&') out += c;
  }
  return out;
}

// Each outer step moves past one lead byte and its 10xxxxxx continuation bytes, so at most 40
// UTF-8 characters are kept. A four-character caption of 12 bytes stays whole before " - " and the
// suffix.
std::string process_dialog_caption(std::string_view caption, std::string_view suffix) {
  // Cut after 40 characters, never inside one (UTF-8).
  std::size_t end = 0;
  for (int chars = 0; end < caption.size() && chars < 40; ++chars)
    for (++end; end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80; ++end) {}
  return std::string(caption.substr(0, end)) + " - " + std::string(suffix);
}

ProcessDialogValues add_dialog_values(const SheetState& sheet, const SheetSettings& settings) {
  ProcessDialogValues v;
  if (const ProcessNode* c = sheet.current) {
    v.name = u8(c->name);
    v.description = u8(c->description);
    v.subcontractor = u8(c->subcontractor);
    v.operator_name = u8(c->operator_name);
  }
  v.quantity = std::to_string(settings.last_quantity);
  v.time = u8(settings.last_time);
  return v;
}

// It also copies the node's finish date into last_date. Because this runs before CProcessDlg is
// built, the dialog's picker shows the node's date. With no current node, the values stay empty.
ProcessDialogValues modify_dialog_values(const SheetState& sheet, SheetSettings& settings) {
  ProcessDialogValues v;
  const ProcessNode* c = sheet.current;
  if (!c) return v;
  v.name = u8(c->name);
  v.quantity = std::to_string(c->quantity);
  v.time = u8(c->processing_time);
  v.description = u8(c->description);
  v.subcontractor = u8(c->subcontractor);
  v.operator_name = u8(c->operator_name);
  settings.last_date = c->finish_date;
  return v;
}

// The quantity is written only when the field reads in 0..INT_MAX; on an error it is left
// unchanged.
std::optional<plat::FieldError> read_process_quantity(const ProcessDialogValues& values, std::int32_t& quantity) {
  int q = 0;
  auto e = plat::read_int_field(kIdcProcessQuantity, values.quantity, 0, INT_MAX, q);
  if (!e) quantity = q;
  return e;
}

bool add_process(SheetState& sheet, SheetSettings& settings, const ProcessDialogValues& values,
                 std::int32_t quantity) {
  ProcessRecord r;
  take_values(r, values, quantity, settings);
  // The new node's position depends on insert_process_node. After the insert, current is taken
  // from sheet_state().current, and the quantity and time are remembered as the next defaults.
  if (!insert_process_node(sheet.processes, sheet.current, r)) return false;
  sheet.current = sheet_state().current;
  settings.last_quantity = quantity;
  settings.last_time = cp(values.time);
  sheet.modified = 1;
  add_missing_name(r);
  return true;
}

bool modify_process(SheetState& sheet, SheetSettings& settings, const ProcessDialogValues& values,
                    std::int32_t quantity) {
  ProcessNode* c = sheet.current;
  if (!c) return false;
  // A copy of the node's record is edited and then assigned back through ProcessRecord&, so only
  // the ProcessRecord part of the node is written.
  ProcessRecord r = *c;
  take_values(r, values, quantity, settings);
  static_cast<ProcessRecord&>(*c) = r;
  settings.last_quantity = quantity;
  settings.last_time = cp(values.time);
  sheet.modified = 1;
  add_missing_name(r);
  return true;
}

bool delete_process(SheetState& sheet) {
  ProcessNode* c = sheet.current;
  if (!c) return false;
  // current moves to the next unmarked node, or else the previous unmarked one, or else null,
  // before the node is unlinked.
  ProcessNode* next = next_unmarked(c);
  sheet.current = next ? next : prev_unmarked(c);
  unlink_process_node(sheet.processes, c);
  sheet.modified = 1;
  return true;
}

bool move_process_up(SheetState& sheet) {
  ProcessNode* c = sheet.current;
  // A move is refused with a beep when there is no current node or it has no raw predecessor.
  // Otherwise the predecessor is swapped with current, which moves current up one place.
  if (!c || !c->prev) {
    plat::beep(kRefusalHz, kRefusalMs);
    return false;
  }
  swap_with_next(sheet.processes, c->prev);
  sheet.modified = 1;
  return true;
}

bool move_process_down(SheetState& sheet) {
  ProcessNode* c = sheet.current;
  // A move is refused with a beep at the tail. Otherwise current is swapped with its successor.
  if (!c || !c->next) {
    plat::beep(kRefusalHz, kRefusalMs);
    return false;
  }
  swap_with_next(sheet.processes, c);
  sheet.modified = 1;
  return true;
}

// Names come in library order, skipping entries marked for deletion, converted to UTF-8.
std::vector<std::string> library_names() {
  std::vector<std::string> names;
  for (const ProcessNameEntry* e = process_library().head; e; e = e->next)
    if (!(e->flags & kNameMarkedForDeletion)) names.push_back(u8(e->name));
  return names;
}

bool fill_from_library(std::string_view name_utf8, ProcessDialogValues& values) {
  const ProcessNameEntry* e = find_process_name(plat::utf8_to_cp950(name_utf8));
  if (!e) return false;
  values.description = u8(e->description);
  values.subcontractor = u8(e->subcontractor);
  values.operator_name = u8(e->operator_name);
  return true;
}

// An empty name returns false. Otherwise only the first unmarked entry whose CP950 name matches
// exactly, byte for byte, is marked.
bool mark_library_name(std::string_view name_utf8) {
  if (name_utf8.empty()) return false;
  const std::string name = plat::utf8_to_cp950(name_utf8);
  for (ProcessNameEntry* e = process_library().head; e; e = e->next)
    if (!(e->flags & kNameMarkedForDeletion) && e->name == name) {
      e->flags |= kNameMarkedForDeletion;
      return true;
    }
  return false;
}

void confirm_library_marks() {
  ProcessNameLibrary& lib = process_library();
  for (ProcessNameEntry* e = lib.head; e;) {
    // next is read before unlink_process_name, so the walk does not depend on e's links after the
    // unlink.
    ProcessNameEntry* next = e->next;
    if (e->flags & kNameMarkedForDeletion) {
      unlink_process_name(e);
      lib.changed = 1;
    }
    e = next;
  }
}

void cancel_library_marks() {
  for (ProcessNameEntry* e = process_library().head; e; e = e->next) e->flags &= ~kNameMarkedForDeletion;
}

void store_last_date(SheetSettings& settings, int year, int month, int day) {
  settings.last_date = date_text(year, month, day);
}

// These values are used on the next open when the first process width is above 2, or the first
// tool width is above 0.
void store_sheet_dialog_widths(SheetSettings& settings, const std::array<int, kProcessColumns>& process,
                               const std::array<int, kToolColumns>& tools) {
  for (int i = 0; i < kProcessColumns; ++i) settings.process_widths[i] = process[i];
  for (int i = 0; i < kToolColumns; ++i) settings.tool_widths[i] = tools[i];
}

void store_sheet_dates(SheetState& sheet, const std::string& open_date, const std::string& finish_date) {
  // modified is set only when a date text actually differs from the header.
  if (open_date != sheet.header.open_date) {
    sheet.header.open_date = open_date;
    sheet.modified = 1;
  }
  if (finish_date != sheet.header.finish_date) {
    sheet.header.finish_date = finish_date;
    sheet.modified = 1;
  }
}

// Any index outside 0..15 gives 0.
int header_control(int index) { return index >= 0 && index < 16 ? kHeaderControls[index] : 0; }

SheetDialogValues sheet_dialog_values(const SheetState& sheet) {
  SheetDialogValues v;
  for (int i = 0; i < 16; ++i) {
    const HeaderField& f = kHeaderFields[i];
    // A field with a text member shows that text as UTF-8; any other field shows its quantity
    // member in decimal.
    v.fields[i] = f.text ? u8(sheet.header.*(f.text)) : std::to_string(sheet.header.*(f.quantity));
  }
  v.sheet_name = u8(sheet.sheet_name);
  v.nc_folder = u8(sheet.folder_nc);
  return v;
}

// Only quantity fields, those with no text member, are checked. The first failure is returned.
std::optional<plat::FieldError> check_sheet_quantities(const SheetDialogValues& values) {
  for (int i = 0; i < 16; ++i) {
    if (kHeaderFields[i].text) continue;
    int n = 0;
    if (auto e = plat::read_int_field(kHeaderControls[i], values.fields[i], 0, INT_MAX, n)) return e;
  }
  return std::nullopt;
}

std::optional<plat::FieldError> copy_back_sheet_header(const SheetDialogValues& values, SheetState& sheet) {
  // The check runs first, so nothing is written when any quantity fails. Dates are skipped because
  // store_sheet_dates handles them, and the expanded size is skipped because it is disabled.
  // modified is set only when a value differs.
  if (auto e = check_sheet_quantities(values)) return e;
  for (int i = 0; i < 16; ++i) {
    const HeaderField& f = kHeaderFields[i];
    if (f.tag == kTagOpenDate || f.tag == kTagFinishDate || f.tag == kTagExpandedSize) continue;
    if (f.text) {
      const std::string text = cp(values.fields[i]);
      if (text != sheet.header.*(f.text)) {
        sheet.header.*(f.text) = text;
        sheet.modified = 1;
      }
    } else {
      int n = 0;
      plat::read_int_field(kHeaderControls[i], values.fields[i], 0, INT_MAX, n);
      if (n != sheet.header.*(f.quantity)) {
        sheet.header.*(f.quantity) = n;
        sheet.modified = 1;
      }
    }
  }
  return std::nullopt;
}

void backup_process_list(const SheetState& sheet, ProcessList& backup) {
  // The current pointer is read before the backup is freed, and written to sheet_state().current
  // before the copy.
  ProcessNode* const current = sheet.current;
  free_process_list(backup);
  sheet_state().current = current;
  copy_process_list(backup, sheet.processes);
}

void restore_process_list(SheetState& sheet, ProcessList& backup) {
  free_process_list(sheet.processes);
  ProcessNode* current = nullptr;
  // Each backup node is moved to the live list's tail in order, with its links reset first. A node
  // carrying kProcessMark becomes current, the last such if there are several, and the mark is
  // cleared. Current is null when no node is marked.
  while (ProcessNode* n = backup.head) {
    core::unlink_from(backup, n);
    if (n->flags & kProcessMark) current = n;
    n->flags &= ~kProcessMark;
    n->prev = n->next = nullptr;
    core::link_at_tail(sheet.processes, n);
  }
  sheet.current = current;
}

}  // namespace sheets
