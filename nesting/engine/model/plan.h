// The nesting plan: part records with their contours and entities, the plan list, and the
// operations that create, find, load and free them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core/geometry/elements.h"
#include "core/geometry/entity_kinds.h"
#include "core/support/linked_list.h"
#include "platform/types.h"

namespace nest {

// Entity kinds: the low 3 bits of a type code. Codes 17-19 and 33-35 are lines and arcs with a
// mark of 16 or 32 added.
using enum core::DrawingEntityKind;
constexpr int entity_kind(int type) { return type & 7; }
constexpr int kEntityMark16 = 16;
constexpr int kEntityMark32 = 32;

using EntityData = std::variant<core::LineData, core::ArcData, core::CircleData, core::PointData,
                                core::BezierData, core::TextRecord>;

struct EntityNode {
  std::int16_t type = 0;
  EntityData data;
  EntityNode* prev = nullptr;
  EntityNode* next = nullptr;

  template <class T>
  T* as() { return std::get_if<T>(&data); }
  template <class T>
  const T* as() const { return std::get_if<T>(&data); }
};

using EntityList = core::OwningList<EntityNode>;

// Contour flags.
constexpr std::uint32_t kContourOuter = 0x1;
constexpr std::uint32_t kContourCircle = 0x2;
constexpr std::uint32_t kContourReversed = 0x8;
enum ContourKind : int { kContourClosed = 0, kContourPoint = 1, kContourOpen = 2 };

// Bits 10-12 of a flags word hold a kind or a state.
constexpr int field_10_12(std::uint32_t flags) { return static_cast<int>((flags >> 10) & 7); }
constexpr std::uint32_t with_field_10_12(std::uint32_t flags, int value) {
  return (flags & ~(7u << 10)) | ((static_cast<std::uint32_t>(value) & 7u) << 10);
}

struct ContourNode {
  std::uint32_t flags = 0;
  EntityList entities;  // in drawing order
  EntityList polygon;   // the contour as chords, later its offset outline
  // Min X, min Y, max X, max Y from the outline analysis; min X, min Y, width, height once the
  // spacing envelope is built.
  double box[4] = {0, 0, 0, 0};
  std::int16_t layer = 0;
  plat::Color colour = 0;
  std::int16_t line_type = 0;
  ContourNode* prev = nullptr;
  ContourNode* next = nullptr;
};

// Part flags.
constexpr std::uint32_t kPartGeometryLoaded = 0x1;
constexpr std::uint32_t kPartEnvelopeBuilt = 0x2;
constexpr std::uint32_t kPartSeveralOuters = 0x4;
constexpr std::uint32_t kPartUnconfirmed = 0x40;
constexpr std::uint32_t kPartUnusable = 0x80;
enum PartKind : int { kPartWholeFile = 0, kPartOfMultiPartFile = 1 };

// The name field of the nest file: 256 bytes with the terminator; a part of a multi-part file
// spends four of them on its file index and part number.
constexpr std::size_t kPartNameField = 256;

struct PartRecord {
  std::uint32_t flags = 0;
  std::string name;                // the GRP file's path, CP950 bytes
  // The host folder a relative name starts from, one string shared by the parts of one read or
  // one add; none: the current folder.
  std::shared_ptr<const std::string> folder;
  std::uint16_t file_index = 0;    // kind 1 only
  std::uint16_t part_number = 0;   // kind 1 only: 1-based among the file's part records
  std::int32_t quantity = 0;
  std::int32_t nested = 0;
  double gap_x = 0;
  double gap_y = 0;
  std::uint8_t rotate = 0;
  std::uint8_t disabled = 0;
  int contour_count = 0;
  double min_x = 0, min_y = 0, width = 0, height = 0;
  double area = 0;
  double centroid_x = 0, centroid_y = 0;
  std::int16_t axis_flag = 0;
  double axis_angle = 0;
  double major_x = 0, major_y = 0;
  double minor_x = 0, minor_y = 0;
  ContourNode* contour_head = nullptr;
  ContourNode* contour_tail = nullptr;
  double envelope_min_x = 0, envelope_min_y = 0, envelope_width = 0, envelope_height = 0;
  double envelope_area = 0;
  PartRecord* prev = nullptr;
  PartRecord* next = nullptr;

  PartRecord() = default;
  PartRecord(const PartRecord&) = delete;
  PartRecord& operator=(const PartRecord&) = delete;
  ~PartRecord();
};

// Counts the part records freed so far: a list that holds parts (the part view panel's cells) and
// was built at another count may hold freed ones and is built again before it is read.
std::uint64_t part_free_count();

int part_kind(const PartRecord& part);
// The folder a part's relative name starts from; empty for the current one.
inline std::string_view part_folder(const PartRecord& part) {
  return part.folder ? std::string_view(*part.folder) : std::string_view();
}
// Sets the path, cut at a character boundary to what the name field holds for the part's kind.
void set_part_name(PartRecord& part, std::string_view path);
// Deletes the part's contours and leaves it with none.
void free_part_contours(PartRecord& part);

// Owns its parts.
struct PartList {
  int count = 0;
  PartRecord* head = nullptr;
  PartRecord* tail = nullptr;

  PartList() = default;
  PartList(const PartList&) = delete;
  PartList& operator=(const PartList&) = delete;
  ~PartList();
};

// The plan of the running program.
PartList& plan();

// Where parts come from. The GRP reader installs its source (install_grp_part_source); the silent
// default loads no geometry, so the model also runs alone in tests and tools.
class PartSource {
 public:
  virtual ~PartSource() = default;
  // A part's geometry from its file (a relative name taken from the part's folder): 1 when read, 0
  // after the reader's own message.
  virtual int read_geometry(PartRecord& /*part*/, std::string_view /*name*/) { return 0; }
  // The parts a drawing gives the plan, into the list: 1, or 0 after the reader's message. By
  // default a drawing is one part read by read_geometry; the GRP source gives one part for each part
  // of a multi-part drawing.
  virtual int read_drawing_parts(PartList& list, std::string_view path, int file_index);
  // Every part of the multi-part file a nest file names, each as a kind-1 part with the file index:
  // 1, or 0 after the reader's message. By default read_drawing_parts.
  virtual int read_part_file(PartList& list, std::string_view path, int file_index) {
    return read_drawing_parts(list, path, file_index);
  }
  // Whether the part's drawing is surely not there, found without reading it. By default every
  // drawing may be there.
  virtual bool drawing_missing(const PartRecord& /*part*/) { return false; }
};
PartSource& part_source();
PartSource* set_part_source(PartSource* source);  // not owned; nullptr restores the silent default

// The installed source's drawing parts.
int read_drawing_parts(PartList& list, std::string_view path, int file_index);

// 1, or 0 when the geometry cannot be loaded (the record is freed, the plan unchanged). The new part
// follows `after`, or heads the plan when `after` is null.
int insert_part(PartRecord* after, const PartRecord& templ);
// Links a part already read (its geometry loaded) into the plan after `after` (at the head when
// null) as insert_part links a new one: marked added-not-confirmed, the template's quantity and
// gaps. Its rotate byte is set by the caller through set_part_rotate, which finds the principal
// axis of a part already read. The plan owns it from then on.
void insert_read_part(PartRecord* after, PartRecord* part, const PartRecord& templ);
// 1 when a usable part of the plan has this path, letters compared without case.
int part_name_in_plan(std::string_view name);
void delete_part(PartRecord* part);
void free_part(PartRecord* part);
void free_part_list(PartList& list);
// The part's geometry, read from its drawing the first time: 1 when loaded. A drawing that cannot
// be used marks the part unusable after its reader's message, and is not read again.
int ensure_part_geometry(PartRecord& part);
// The part at a 0-based index with its geometry loaded; null outside the list, for an unusable
// part, and when loading fails (the part is then marked unusable and its nested count cleared).
PartRecord* part_by_index(PartList& list, int index);

// Zero-filled nodes; null after the out-of-memory box. new_entity also refuses a type code that is
// no entity ("不認識之圖元").
ContourNode* new_contour();
EntityNode* new_entity(int type);
void append_entity(ContourNode& contour, EntityNode* entity);
void append_contour(PartRecord& part, ContourNode* contour);

// The box of every line, arc, circle and point of the list from +-1e100; other entities keep the box
// as it stands. 1.
int entity_list_extents(const EntityList& list, double& xmin, double& ymin, double& xmax, double& ymax);

}  // namespace nest
