// Machine tables: the current punch press (origin, travel ranges by rail, clamp zones, hold-down
// plates, NC number format) read from the "*.TBL" files of the "tbl" folder, and their helpers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Flag bits of NcNumberFormat::flags.
constexpr std::int32_t kNcFormatPlus = 1;           // '+': plus sign before non-negative values
constexpr std::int32_t kNcFormatLeadingZeros = 2;   // 'l': keep leading zeros
constexpr std::int32_t kNcFormatTrailingZeros = 4;  // 't': keep trailing zeros

// The item-100 record. Width and decimals are plain numbers (not digit characters), so a format
// such as "54" gives the field width 10 instead of an unusable format.
struct NcNumberFormat {
  std::int32_t flags = 0;
  int width = 0;        // printf field width: first digit (+ second digit + 1 when the second is set)
  int decimals = 0;     // second digit of the format text, 0 when absent or '0'
  char separator = 0;   // between integer and decimal digits; 0 = implied decimal point
  int step = 0;         // third digit: rounding step of the decimal digits
  friend bool operator==(const NcNumberFormat&, const NcNumberFormat&) = default;
};

// The current machine. Texts are the file's bytes (CP950). Reading a table never clears the record:
// an item the file does not set keeps its previous value.
struct MachineTable {
  std::string title;                          // line 1 from its 19th character, at most 61 bytes
  double origin_x = 0, origin_y = 0;          // item 3
  double x_travel_min = 0, x_travel_max = 0;  // item 4
  double y_travel_min[3] = {0, 0, 0};         // item 5: inner, middle, outer rail
  double y_travel_max[3] = {0, 0, 0};
  double clamp_zone_width = 0, clamp_zone_depth = 0;  // item 6: danger zone around a clamp
  double item9_value = 0;                     // carried into ".mtf" only
  std::int16_t item10_flag = 0;               // 1 when item 10 begins with 'Y' or 'y'
  double item12_value = 0, item13_value = 0;  // carried into ".mtf" only
  double clamp_width = 0, clamp_depth = 0;    // item 16: clamp outline
  double plate_diameter = 0;                  // item 17
  double plate_offset1 = 0, plate_offset2 = 0;  // item 18
  NcNumberFormat number_format;               // item 100
  std::string machine_name;                   // item 101, without its quotes
};

MachineTable& machine_table();

constexpr std::size_t kTblLineMax = 159;   // bytes of one table line
constexpr std::size_t kTblTitleMax = 61;   // bytes of the title (79-byte first line from its 19th)
constexpr std::string_view kTblMagic = "/VEXLOR-PUNCH-";
constexpr std::string_view kCurrentTableName = "vexlor.tbl";

// The lines of a table file, read the way the reader walks them: line ends removed (CR LF, LF or
// none), each line cut to 159 bytes, and one line can be pushed back for the next item.
class TblFile {
 public:
  explicit TblFile(std::string_view bytes);
  bool read_line(std::string& line);  // false at the end of the file
  void unread_line();                 // the line just read comes again
  bool at_end() const { return next_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Item number of a line: -2 without a leading "(", -1 without ")" or outside 0..9999.
int parse_tbl_code(std::string_view line);
// Reads the next line into line and converts its two numbers; 0 with status 1 at the end of file.
int read_tbl_pair(std::string& line, TblFile& file, int& status, double& first, double& second);
// The number after the ':' of line; 0 with status 1 when the line has no ':'.
int read_tbl_number(std::string_view line, int& status, double& value);
// The text after the ':' up to the next ',' without line end and trailing blanks; 0 with status 1
// when the line has no ':'.
int read_tbl_text(std::string_view line, int& status, std::string& text);
// A list-valued item: values after the ':' and on the following lines, up to the next item line
// (pushed back) or the end of file. status 1 when line has no ':'.
std::vector<std::string> read_tbl_value_list(std::string_view line, TblFile& file, int& status);

// Applies a table's text to table. Returns false, leaving table unchanged, when line 1 does not
// begin with "/VEXLOR-PUNCH-"; stopping early at a malformed item is no failure.
bool parse_machine_table(std::string_view bytes, MachineTable& table);

// The "tbl" folder of the home folder as a host path.
std::string tbl_folder();
// Host path of a table file of the "tbl" folder (found whatever the letter case).
std::string tbl_file_path(std::string_view name);

// Reads "vexlor.tbl" (or the table `name`) of the "tbl" folder into machine_table(). 1 when read
// (also when reading stopped early), 0 after the error box.
int read_machine_table();
int read_named_machine_table(std::string_view name);
// Same, from a host path and into a given record.
int read_machine_table_file(const std::string& host_path, MachineTable& table);

// Title of the table `name`: line 1 from its 19th character (empty for a shorter line). Returns 1,
// or 0 leaving title unchanged when the file cannot be read.
int read_tbl_title(std::string_view name, std::string& title);

// One machine of the "tbl" folder: the file's real name and the upper-cased text shown for it.
struct MachineListEntry {
  std::string file_name;
  std::string shown;
};
// Every "*.TBL" of the "tbl" folder whose line 1 begins with "/VEXLOR-PUNCH-", except the current
// table, sorted by the shown text. *selected becomes the index of the entry whose name equals
// chosen_name without regard to case, or -1.
std::vector<MachineListEntry> list_machine_tables(std::string_view chosen_name, int* selected = nullptr);

// Copies the text file source over target (both host paths) with CR LF line ends, atomically.
// 1 when written; 0 when source cannot be read (nothing written, nothing shown); -1 when target
// cannot be written ("檔案無法寫入" with the path shown, the old target kept).
int copy_text_file(const std::string& target, const std::string& source);

void parse_number_format(NcNumberFormat& format, std::string_view spec);
std::string format_nc_number(double value, const NcNumberFormat& format);

}  // namespace core
