// The previews of the two file-open dialogs without widgets: the nest-file dialog's sheets paged
// by a scroll bar with the page line "NEST-%d/%d", and the GRP dialog's part; both follow the
// file-name box, dropped on a pattern or a folder change.
#pragma once
#include <memory>
#include <string>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// What a file-name change names: a pattern, the file already previewed, nothing readable, or a
// file to read.
enum class PreviewPathKind { kPattern, kSame, kUnreadable, kNew };
PreviewPathKind classify_preview_path(const std::string& previewed, const std::string& path);

struct NestOpenPreview {
  bool preview = false;           // the check box
  std::string previewed_path;     // host path; empty: none
  bool folder_changed = false;
  SheetList sheets;               // the preview lists
  PartList parts;
  int sheets_loaded = 0;
  int index = 0;                  // the sheet shown, from 0
  std::string page_line;          // "NEST-%d/%d"
  int scroll_max = 0;             // the scroll bar's range is 0..scroll_max

  NestOpenPreview() = default;
  NestOpenPreview(const NestOpenPreview&) = delete;
  NestOpenPreview& operator=(const NestOpenPreview&) = delete;
  ~NestOpenPreview();
};

// Scroll codes of the sheet scroll bar.
enum class PreviewScroll { kLineLeft, kLineRight, kPageLeft, kPageRight, kThumb, kOther };

// The dialog's start: the stored check, nothing previewed, the scroll range 0..0.
void nest_open_start(NestOpenPreview& p, bool preview);
// The folder shown changed: the next file-name change drops what was previewed.
void nest_open_folder_change(NestOpenPreview& p);
// The file-name box changed (host path, as the dialog has it). True when the picture changed.
bool nest_open_file_name_change(NestOpenPreview& p, const std::string& path);
// The check box clicked. True when the picture changed.
bool nest_open_toggle_preview(NestOpenPreview& p);
// The scroll bar moved; only with the preview on and sheets loaded. True when another sheet shows.
bool nest_open_scroll(NestOpenPreview& p, PreviewScroll code, int thumb = 0);
// Whether the paint draws the sheet at the index (else the background alone).
bool nest_open_shows_sheet(const NestOpenPreview& p);
// Frees the preview lists (the dialog's end, a drop, the check box off).
void nest_open_drop(NestOpenPreview& p);

struct GrpOpenPreview {
  std::string previewed_path;        // host path
  bool folder_changed = false;
  std::unique_ptr<PartRecord> part;  // the part read for the preview, box only
};
void grp_open_folder_change(GrpOpenPreview& p);
// The file-name box changed; true when the picture changed (a part to draw, or none).
bool grp_open_file_name_change(GrpOpenPreview& p, const std::string& path);

}  // namespace nest
