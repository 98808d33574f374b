// The instruction sheet the program works on: its names and folders, the sixteen header fields, the
// list of production processes with the current one, its three drawings and the modified flag; the
// operations on the process list and the freeing of the sheet's data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheets/drawing/drawing_model.h"

namespace sheets {

// Field capacities in bytes, the terminator included: texts keep one byte less, cut at a character.
constexpr std::size_t kSheetTextField = 80;
constexpr std::size_t kSheetNameField = 256;  // sheet name and extensions
constexpr std::size_t kFolderField = 260;

constexpr std::string_view kSheetExtension = ".hrf";

// The longest text a field of that capacity keeps, cut before a two-byte character that would not fit.
std::string field_text(std::string_view text, std::size_t field);

// Record tags of the header fields, the same in the sheet file and the settings file.
enum SheetHeaderTag : int {
  kTagCustomer = 0x1021,
  kTagCustomerPart = 0x1022,
  kTagDrawingNumber = 0x1023,
  kTagProduct = 0x1024,
  kTagOpenDate = 0x1025,
  kTagFinishDate = 0x1026,
  kTagOrderQuantity = 0x1027,
  kTagProductionQuantity = 0x1028,
  kTagMaterial = 0x1029,
  kTagBlankSize = 0x102A,
  kTagThickness = 0x102B,
  kTagExpandedSize = 0x102C,
  kTagClampPosition = 0x102D,
  kTagReferenceOffset = 0x102E,
  kTagDossier = 0x102F,
  kTagPreparedBy = 0x1030,
};

// Texts are CP950 bytes of at most 79 bytes; dates are "%d/%d/%d" year, month, day.
struct SheetHeader {
  std::string customer;          // 客戶簡稱
  std::string customer_part;     // 客戶料號
  std::string drawing_number;    // 圖檔編號
  std::string product;           // 品名規格
  std::string open_date;         // 開單日期
  std::string finish_date;       // 完工日期
  std::int32_t order_quantity = 0;       // 訂單數量
  std::int32_t production_quantity = 0;  // 生產數量
  std::string material;          // 材料名稱
  std::string blank_size;        // 素材尺寸
  std::string thickness;         // 材料板厚
  std::string expanded_size;     // 展開尺寸: "%.0fx%.0f" of the 2D drawing
  std::string clamp_position;    // 夾頭位置
  std::string reference_offset;  // 基準偏移
  std::string dossier;           // 卷宗編號
  std::string prepared_by;       // 製表擔當

  friend bool operator==(const SheetHeader&, const SheetHeader&) = default;
};

// The sixteen header fields in tag order, with the label the dialog and the printed grid show: a
// text or, for the two quantities, a number.
struct HeaderField {
  int tag;
  const char* label;  // UTF-8
  std::string SheetHeader::*text;          // nullptr for a quantity
  std::int32_t SheetHeader::*quantity;     // nullptr for a text
};
extern const HeaderField kHeaderFields[16];

constexpr std::uint32_t kProcessMark = 1;  // bit 0: marked in the backup copy of the list

// One production process, as a record that is copied into the list's nodes.
struct ProcessRecord {
  std::uint32_t flags = 0;
  std::string name;  // 生產工序; also the key into the process-name library
  std::int32_t quantity = 0;
  std::string processing_time;
  std::string finish_date;  // "%d/%d/%d"
  std::string description;
  std::string subcontractor;
  std::string operator_name;

  friend bool operator==(const ProcessRecord&, const ProcessRecord&) = default;
};

struct ProcessNode : ProcessRecord {
  ProcessNode* prev = nullptr;
  ProcessNode* next = nullptr;
};

// The processes in their order; it owns its nodes. head and tail are none exactly when count is 0.
struct ProcessList {
  std::int32_t count = 0;
  ProcessNode* head = nullptr;
  ProcessNode* tail = nullptr;

  ProcessList() = default;
  ~ProcessList();
  ProcessList(const ProcessList&) = delete;
  ProcessList& operator=(const ProcessList&) = delete;
};

// The sheet of the whole run. Names and folders are CP950 bytes as the files store them; a folder
// reaches the disk only through the settings' folder mapping.
struct SheetState {
  std::string sheet_name;       // the part's name, no folder, no extension
  std::string drawing_ext;      // ".grp" or ".dxf", with the dot
  std::string sheet_ext;        // ".hrf", set at start-up
  std::string folder_2d;
  std::string folder_3d;        // holds <sheet name>.dxf
  std::string folder_nc;        // holds <sheet name>.gpv
  std::string sheet_folder;
  SheetHeader header;
  ProcessList processes;
  ProcessNode* current = nullptr;  // a node of the live list, or none
  PartDrawing drawing_2d;
  PartDrawing nc_picture;
  PartDrawing drawing_3d;        // empty while the 3D drawing is the 2D drawing's file
  // The 3D drawing is the file the 2D drawing was read from: held once, as the 2D drawing.
  bool drawing_3d_is_2d = false;
  int modified = 0;
};
SheetState& sheet_state();

// The 3D drawing as it is shown and printed.
inline const PartDrawing& shown_drawing_3d(const SheetState& s) { return s.drawing_3d_is_2d ? s.drawing_2d : s.drawing_3d; }

// A copy of the record linked after `after` (at the tail when `after` is none), or as the only node
// of an empty list; it becomes the current process. 1; 0 after the out-of-memory box, nothing added.
int insert_process_node(ProcessList& list, ProcessNode* after, const ProcessRecord& record);
// Unlinks and frees the node; the current process is the caller's to choose.
void unlink_process_node(ProcessList& list, ProcessNode* node);
// Appends copies of the source's nodes to the empty target, the current process's copy marked; the
// current process stays as it was.
void copy_process_list(ProcessList& target, const ProcessList& source);
// Frees every node and clears the current process.
void free_process_list(ProcessList& list);
// Frees the live process list, the three drawings and the tool list; names, folders and the header
// stay; the 3D drawing is no longer the 2D drawing.
void free_sheet_data();

}  // namespace sheets
