// The rules of the sheet data dialog 101 and the process dialog 130: the list texts and column
// widths, the button states, add, modify, delete, up and down on the live process list, the
// process-name library updates, and the backup that command 31002 restores on Cancel. The windows
// only move these values in and out.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_rules.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"

namespace sheets {

// Dialog 101's controls.
constexpr int kIdcHeaderCustomer = 1001, kIdcHeaderCustomerPart = 1002, kIdcHeaderDrawingNumber = 1003,
              kIdcHeaderProduct = 1004;
constexpr int kIdcOpenDate = 1005, kIdcFinishDate = 1006, kIdcSheetNameField = 1007;
constexpr int kIdcOrderQuantity = 1008, kIdcProductionQuantity = 1009;
constexpr int kIdcHeaderMaterial = 1010, kIdcHeaderBlankSize = 1011, kIdcHeaderThickness = 1012;
constexpr int kIdcNcFolderField = 1013, kIdcExpandedSizeField = 1014;
constexpr int kIdcHeaderClamp = 1015, kIdcHeaderOffset = 1016, kIdcHeaderDossier = 1017, kIdcHeaderPreparedBy = 1018;
constexpr int kIdcProcessList = 1019, kIdcAddProcess = 1020, kIdcModifyProcess = 1021, kIdcDeleteProcess = 1022,
              kIdcProcessUp = 1023, kIdcProcessDown = 1024, kIdcToolList = 1025, kIdcDrawingPreview = 1026;
// Dialog 130's controls.
constexpr int kIdcProcessName = 1001, kIdcProcessTime = 1002, kIdcProcessDate = 1006, kIdcProcessDescription = 1007,
              kIdcProcessSubcontractor = 1008, kIdcProcessQuantity = 1009, kIdcProcessOperator = 1011,
              kIdcDeleteName = 3;

constexpr int kProcessColumns = 7;
constexpr int kToolColumns = 11;

// Removes every blank from a column title; a byte of 0xA1 or more starts a two-byte character
// that is copied whole (CP950 bytes).
void remove_blanks(std::string& text);
// "year/month/day": the year before the first "/", month and day only when a second "/" follows.
// How many of the three were set (0, 1 or 3).
int parse_date(std::string_view text, int& year, int& month, int& day);
std::string date_text(int year, int month, int day);  // "%d/%d/%d"

// The column titles (UTF-8, blanks removed) of the process list (strings 32010-32015, 32017) and
// the tool list (32021-32031).
std::array<std::string, kProcessColumns> process_column_titles();
std::array<std::string, kToolColumns> tool_column_titles();
// The stored widths when the first is above 2 (process) or 0 (tool), else shares of the list width.
std::array<int, kProcessColumns> process_column_widths(const SheetSettings& settings, int list_width);
std::array<int, kToolColumns> tool_column_widths(const SheetSettings& settings, int list_width);

// A list row's texts (CP950 bytes): "%d %s" (row from 1 and name), quantity, time, date,
// description, subcontractor, operator.
std::array<std::string, kProcessColumns> process_row_texts(int row, const ProcessRecord& process);
// TY, T number, shape, X, Y, R ("%.1f" above 0.01, else empty), angle ("%.1f"), clearance (as the
// sizes), air blow, the always empty column, M code.
std::array<std::string, kToolColumns> tool_row_texts(const ToolEntry& tool);

// The unmarked processes in list order: the list's rows.
std::vector<ProcessNode*> process_rows(const ProcessList& list);

// The selected row and the enabled buttons after a fill of the process list.
struct ProcessButtons {
  int selected_row = -1;
  bool modify = false, remove = false, up = false, down = false;
  friend bool operator==(const ProcessButtons&, const ProcessButtons&) = default;
};
ProcessButtons process_buttons(const ProcessList& list, const ProcessNode* current);

// A click on row `row`: its process becomes current; a row outside the list changes nothing.
// True when the current process changed.
bool click_process_row(SheetState& sheet, int row);

// What dialog 130 shows and edits (UTF-8); the quantity as typed.
struct ProcessDialogValues {
  std::string name;
  std::string quantity;
  std::string time;
  std::string description;
  std::string subcontractor;
  std::string operator_name;
  friend bool operator==(const ProcessDialogValues&, const ProcessDialogValues&) = default;
};

// The suffix of dialog 130's caption from the button that opened it: up to a "(", without "&".
std::string caption_suffix(std::string_view button_text);
// "%s - %s": the dialog's own caption (up to 40 characters) and the suffix.
std::string process_dialog_caption(std::string_view caption, std::string_view suffix);

// Dialog 130 filled for Add: texts of the current process, quantity and time from the last ones.
ProcessDialogValues add_dialog_values(const SheetState& sheet, const SheetSettings& settings);
// Dialog 130 filled for Modify from the current process; the last finish date becomes the
// process's date (also when the dialog is then cancelled).
ProcessDialogValues modify_dialog_values(const SheetState& sheet, SheetSettings& settings);
// The quantity of the dialog in 0..2147483647, or the field's error that keeps the dialog open.
std::optional<plat::FieldError> read_process_quantity(const ProcessDialogValues& values, std::int32_t& quantity);

// OK of Add/Modify after dialog 130 confirmed (quantity already read): the process is inserted
// after the current one (Add) or the current one changed (Modify) with the last finish date; the
// last quantity and time stored; the sheet marked modified; a name the library lacks (ignoring
// case) enters it sorted with the changed flag. False when nothing changed (no memory, or Modify
// without a current process).
bool add_process(SheetState& sheet, SheetSettings& settings, const ProcessDialogValues& values, std::int32_t quantity);
bool modify_process(SheetState& sheet, SheetSettings& settings, const ProcessDialogValues& values,
                    std::int32_t quantity);
// Delete: the next, else the previous process becomes current; the sheet marked modified.
bool delete_process(SheetState& sheet);
// Up/Down: swap with the neighbour; at the first/last process the refusal beep and nothing else.
bool move_process_up(SheetState& sheet);
bool move_process_down(SheetState& sheet);

// Dialog 130's name box: the library's unmarked names in the library's order (UTF-8).
std::vector<std::string> library_names();
// A name chosen in the box: the library entry's texts into the values; false when none has it.
bool fill_from_library(std::string_view name_utf8, ProcessDialogValues& values);
// Button 3: the first unmarked entry of the name is marked for deletion. False for an empty name
// or a name the library lacks.
bool mark_library_name(std::string_view name_utf8);
// OK of dialog 130: every marked entry removed (the changed flag set when one was), and the
// picker's date stored as the last finish date. Cancel: every mark cleared.
void confirm_library_marks();
void cancel_library_marks();
void store_last_date(SheetSettings& settings, int year, int month, int day);

// OK of dialog 101 before the field exchange: the column widths stored; each picker date that
// differs from the sheet's stored, marking the sheet modified.
void store_sheet_dialog_widths(SheetSettings& settings, const std::array<int, kProcessColumns>& process,
                               const std::array<int, kToolColumns>& tools);
void store_sheet_dates(SheetState& sheet, const std::string& open_date, const std::string& finish_date);

// The header fields of dialog 101 (UTF-8 texts, quantities as typed).
struct SheetDialogValues {
  std::array<std::string, 16> fields;  // in the order of kHeaderFields
  std::string sheet_name, nc_folder;
  friend bool operator==(const SheetDialogValues&, const SheetDialogValues&) = default;
};
// The control of a header field by its index in kHeaderFields (the dates: their pickers).
int header_control(int index);
SheetDialogValues sheet_dialog_values(const SheetState& sheet);
// The first quantity outside 0..2147483647 as the error that keeps dialog 101 open.
std::optional<plat::FieldError> check_sheet_quantities(const SheetDialogValues& values);
// OK of command 31002: every header text (cut to 79 bytes) and quantity that differs goes back
// into the sheet, marking it modified; the dates (stored by the dialog), the expanded size, the
// sheet name and the NC folder stay. On a quantity error nothing is copied.
std::optional<plat::FieldError> copy_back_sheet_header(const SheetDialogValues& values, SheetState& sheet);

// Command 31002's backup: a copy of the list with the current process marked. restore puts it
// back as the live list, the marked node current again, marks cleared.
void backup_process_list(const SheetState& sheet, ProcessList& backup);
void restore_process_list(SheetState& sheet, ProcessList& backup);

}  // namespace sheets
