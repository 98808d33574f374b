// Part records, contours and entities of the nesting plan.
#include "nesting/engine/model/plan.h"

#include <algorithm>
#include <new>

#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/global_state.h"
#include "platform/installed_host.h"

namespace nest {
namespace {

struct PlanState {
  PartList parts;
};

plat::InstalledHost<PartSource>& installed_source() {
  static plat::InstalledHost<PartSource> source;
  return source;
}

// The type codes an entity may carry: the seven kinds, and lines and arcs with a mark.
bool is_entity_type(int type) {
  if (type >= 1 && type <= 7) return true;
  return (type >= 17 && type <= 19) || (type >= 33 && type <= 35);
}

// Holds references to the part's own count, head and tail, so link_at_tail updates the part's
// fields as it would those of a list.
struct ContourList {
  int& count;
  ContourNode*& head;
  ContourNode*& tail;
};

// Only ever grows the box: each bound moves outward, never inward.
void widen(double& xmin, double& ymin, double& xmax, double& ymax, double x0, double y0, double x1, double y1) {
  if (x0 < xmin) xmin = x0;
  if (y0 < ymin) ymin = y0;
  if (x1 > xmax) xmax = x1;
  if (y1 > ymax) ymax = y1;
}

}  // namespace

void free_part_contours(PartRecord& part) {
  ContourNode* c = part.contour_head;
  while (c) {
    ContourNode* next = c->next;
    delete c;
    c = next;
  }
  part.contour_head = part.contour_tail = nullptr;
  part.contour_count = 0;
}

namespace {
// One count for the whole program, raised by every PartRecord destructor.
std::uint64_t& freed_parts() {
  static std::uint64_t count = 0;
  return count;
}
}  // namespace

std::uint64_t part_free_count() { return freed_parts(); }

PartRecord::~PartRecord() {
  free_part_contours(*this);
  ++freed_parts();
}

PartList::~PartList() { free_part_list(*this); }

int part_kind(const PartRecord& part) { return field_10_12(part.flags); }

void set_part_name(PartRecord& part, std::string_view path) {
  // The kind is read from the flags, so they must be set before the name. A whole-file part keeps
  // at most 255 bytes, a multi-part-file part 251.
  const std::size_t room = kPartNameField - 1 - (part_kind(part) == kPartOfMultiPartFile ? 4 : 0);
  part.name = cut_text(path, room);
}

PartList& plan() { return plat::state<PlanState>().parts; }

PartSource& part_source() { return installed_source().get(); }

PartSource* set_part_source(PartSource* source) { return installed_source().install(source); }

int read_drawing_parts(PartList& list, std::string_view path, int file_index) {
  return part_source().read_drawing_parts(list, path, file_index);
}

// The file index is ignored here. The part gets its geometry through ensure_part_geometry and is
// linked only when that succeeds, so a failure leaves the list unchanged.
int PartSource::read_drawing_parts(PartList& list, std::string_view path, int /*file_index*/) {
  auto* part = new (std::nothrow) PartRecord;
  if (!part) {
    show_out_of_memory();
    return 0;
  }
  set_part_name(*part, path);
  if (ensure_part_geometry(*part) != 1) {
    delete part;
    return 0;
  }
  core::link_at_tail(list, part);
  return 1;
}

int insert_part(PartRecord* after, const PartRecord& templ) {
  PartRecord* part = new (std::nothrow) PartRecord;
  if (!part) {
    show_out_of_memory();
    return 0;
  }
  // The flags are replaced, not merged, so the new part is of kind 0 whatever the template is.
  // Only the name, the quantity and the gaps come from the template, and rotate starts at 1.
  part->flags = kPartUnconfirmed;
  set_part_name(*part, templ.name);
  part->quantity = templ.quantity;
  part->gap_x = templ.gap_x;
  part->gap_y = templ.gap_y;
  part->rotate = 1;
  if (ensure_part_geometry(*part) != 1) {
    delete part;
    return 0;
  }
  core::link_after(plan(), after, part);
  return 1;
}

void insert_read_part(PartRecord* after, PartRecord* part, const PartRecord& templ) {
  // The |= keeps the bits the part already has, such as the loaded geometry and its kind, and adds
  // the unconfirmed mark. The nested count restarts at 0.
  part->flags |= kPartUnconfirmed;
  part->quantity = templ.quantity;
  part->nested = 0;
  part->gap_x = templ.gap_x;
  part->gap_y = templ.gap_y;
  core::link_after(plan(), after, part);
}

int part_name_in_plan(std::string_view name) {
  const PartList& list = plan();
  for (const PartRecord* p = list.head; p; p = p->next) {
    // Unusable parts never match, even when their path is the same.
    if (p->flags & kPartUnusable) continue;
    // A part of a multi-part file holds its index words ahead of the path, so no plain path names it.
    if (part_kind(*p) != kPartWholeFile) continue;
    if (same_name_nocase(p->name, name)) return 1;
  }
  return 0;
}

void delete_part(PartRecord* part) {
  if (!part) return;
  // The part is unlinked before it is freed, so the plan never points at a freed record.
  core::unlink_from(plan(), part);
  free_part(part);
}

// The delete runs ~PartRecord, which frees the contours and raises the freed-part count.
void free_part(PartRecord* part) { delete part; }

void free_part_list(PartList& list) {
  PartRecord* p = list.head;
  while (p) {
    // The next pointer is read before the record is freed.
    PartRecord* next = p->next;
    free_part(p);
    p = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
}

int ensure_part_geometry(PartRecord& part) {
  if (part.flags & kPartGeometryLoaded) return 1;
  // Its reader has told of it once: the drawing is not read, nor told of, again.
  if (part.flags & kPartUnusable) return 0;
  // A failed read sets the unusable flag, so any later call returns 0 at the check above without
  // calling the reader again.
  if (part_source().read_geometry(part, part.name) == 1) return 1;
  part.flags |= kPartUnusable;
  return 0;
}

PartRecord* part_by_index(PartList& list, int index) {
  // The index is checked against the count, and the walk also stops at a null link. The cost grows
  // with the index.
  if (index < 0 || index >= list.count) return nullptr;
  PartRecord* p = list.head;
  for (int i = 0; i < index && p; ++i) p = p->next;
  if (!p || (p->flags & kPartUnusable)) return nullptr;
  if (ensure_part_geometry(*p) != 1) {
    p->nested = 0;
    return nullptr;
  }
  return p;
}

ContourNode* new_contour() {
  ContourNode* c = new (std::nothrow) ContourNode;
  if (!c) show_out_of_memory();
  return c;
}

EntityNode* new_entity(int type) {
  // The type is checked before anything is allocated, so an unknown code allocates nothing and
  // returns null after the error box.
  if (!is_entity_type(type)) {
    show_error(nest_text(kMsgUnknownEntity));
    return nullptr;
  }
  EntityNode* e = new (std::nothrow) EntityNode;
  if (!e) {
    show_out_of_memory();
    return nullptr;
  }
  e->type = static_cast<std::int16_t>(type);
  // The variant starts as the empty data chosen by the kind, so type 17 gets the same alternative
  // as type 1.
  e->data = core::empty_entity_data<EntityData, core::TextRecord>(entity_kind(type));
  return e;
}

void append_entity(ContourNode& contour, EntityNode* entity) { core::link_at_tail(contour.entities, entity); }

void append_contour(PartRecord& part, ContourNode* contour) {
  ContourList list{part.contour_count, part.contour_head, part.contour_tail};
  core::link_at_tail(list, contour);
}

int entity_list_extents(const EntityList& list, double& xmin, double& ymin, double& xmax, double& ymax) {
  // The bounds start inverted, so the first measured entity sets the box; when none is measured,
  // xmin stays above xmax.
  xmin = ymin = 1e100;
  xmax = ymax = -1e100;
  for (const EntityNode* e = list.head; e; e = e->next) {
    const int kind = entity_kind(e->type);
    // Both the variant alternative and the kind must agree; an entity whose data does not match
    // its kind is skipped.
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
      // Ends at (5,2) and (1,4) give the box 1, 2, 5, 4.
      widen(xmin, ymin, xmax, ymax, std::min(l->x1, l->x2), std::min(l->y1, l->y2), std::max(l->x1, l->x2),
            std::max(l->y1, l->y2));
    } else if (const auto* a = e->as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
      double x0, y0, x1, y1;
      arc_extents(kind, a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, x0, y0, x1, y1);
      widen(xmin, ymin, xmax, ymax, x0, y0, x1, y1);
    } else if (const auto* c = e->as<core::CircleData>(); c && kind == kEntityCircle) {
      // A centre of (10,10) with radius 3 gives the box 7, 7, 13, 13.
      widen(xmin, ymin, xmax, ymax, c->cx - c->r, c->cy - c->r, c->cx + c->r, c->cy + c->r);
    } else if (const auto* p = e->as<core::PointData>(); p && kind == kEntityPoint) {
      widen(xmin, ymin, xmax, ymax, p->x, p->y, p->x, p->y);
    }
    // Beziers and texts are not measured.
  }
  return 1;
}

}  // namespace nest
