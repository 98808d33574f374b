// The sheet record, its header fields and the process list's operations.
#include "sheets/sheet/sheet_state.h"

#include <new>

#include "core/support/linked_list.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace sheets {

std::string field_text(std::string_view text, std::size_t field) {
  return std::string(plat::cp950_cut(text, field - 1));
}

const HeaderField kHeaderFields[16] = {
    {kTagCustomer, "客戶簡稱", &SheetHeader::customer, nullptr},
    {kTagCustomerPart, "客戶料號", &SheetHeader::customer_part, nullptr},
    {kTagDrawingNumber, "圖檔編號", &SheetHeader::drawing_number, nullptr},
    {kTagProduct, "品名規格", &SheetHeader::product, nullptr},
    {kTagOpenDate, "開單日期", &SheetHeader::open_date, nullptr},
    {kTagFinishDate, "完工日期", &SheetHeader::finish_date, nullptr},
    {kTagOrderQuantity, "訂單數量", nullptr, &SheetHeader::order_quantity},
    {kTagProductionQuantity, "生產數量", nullptr, &SheetHeader::production_quantity},
    {kTagMaterial, "材料名稱", &SheetHeader::material, nullptr},
    {kTagBlankSize, "素材尺寸", &SheetHeader::blank_size, nullptr},
    {kTagThickness, "材料板厚", &SheetHeader::thickness, nullptr},
    {kTagExpandedSize, "展開尺寸", &SheetHeader::expanded_size, nullptr},
    {kTagClampPosition, "夾頭位置", &SheetHeader::clamp_position, nullptr},
    {kTagReferenceOffset, "基準偏移", &SheetHeader::reference_offset, nullptr},
    {kTagDossier, "卷宗編號", &SheetHeader::dossier, nullptr},
    {kTagPreparedBy, "製表擔當", &SheetHeader::prepared_by, nullptr},
};

// Frees the nodes from the head onward, keeping `next` before each delete because the node's links
// go with it.
ProcessList::~ProcessList() {
  while (head) {
    ProcessNode* next = head->next;
    delete head;
    head = next;
  }
}

// The one sheet of the whole run, kept by plat::state; every list operation below reads or moves
// its `current` through this.
SheetState& sheet_state() { return plat::state<SheetState>(); }

int insert_process_node(ProcessList& list, ProcessNode* after, const ProcessRecord& record) {
  // The non-throwing new lets a failed allocation show the out-of-memory box and return 0 with the
  // list untouched.
  ProcessNode* node = new (std::nothrow) ProcessNode;
  if (!node) {
    show_out_of_memory();
    return 0;
  }
  // Assigns only the ProcessRecord part, so prev and next stay null until the link call sets them.
  static_cast<ProcessRecord&>(*node) = record;
  // With no node to follow, the process goes last rather than first: a caller that lost its
  // current process still adds in order.
  if (after)
    core::link_after(list, after, node);
  else
    core::link_at_tail(list, node);
  // Every successful insert moves the current process to the new node, copies included;
  // copy_process_list depends on this and undoes it.
  sheet_state().current = node;
  return 1;
}

void unlink_process_node(ProcessList& list, ProcessNode* node) {
  core::unlink_from(list, node);
  delete node;
}

void copy_process_list(ProcessList& target, const ProcessList& source) {
  SheetState& s = sheet_state();
  // Saved because each insert below moves `current` to the new copy. Only a node of the list
  // holding `current` gets the mark: for live A, B, C with B current, the copies are A, B with
  // flag bit 0 set, then C, and `current` is back on B.
  ProcessNode* const current = s.current;
  for (const ProcessNode* n = source.head; n; n = n->next) {
    ProcessRecord copy = *n;
    if (n == current) copy.flags |= kProcessMark;
    // The first failed allocation ends the copy, leaving the nodes copied so far in the target.
    if (!insert_process_node(target, target.tail, copy)) break;
  }
  s.current = current;
}

void free_process_list(ProcessList& list) {
  while (list.head) unlink_process_node(list, list.head);
  list.count = 0;
  list.tail = nullptr;
  // Cleared even when `list` is not the live list, so freeing a backup copy also leaves no current
  // process.
  sheet_state().current = nullptr;
}

void free_sheet_data() {
  SheetState& s = sheet_state();
  free_process_list(s.processes);
  // A drawing whose `first` is null is skipped, and the tool list is freed only when it holds
  // tools.
  for (PartDrawing* d : {&s.drawing_2d, &s.nc_picture, &s.drawing_3d})
    if (d->first) free_part_drawing(*d);
  // The 2D drawing was just freed, so the 3D drawing can no longer be taken from it.
  s.drawing_3d_is_2d = false;
  if (drawing_state().tools.count != 0) free_tool_list();
}

}  // namespace sheets
