// The file-open dialogs' previews: which file is read, the sheet lists and the page line.
#include "nesting/workspace/dialogs/file_preview_rules.h"

#include <cstdio>

#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/files.h"

namespace nest {
namespace {

// Only a plain file: opening a named pipe typed into the name box would wait for a writer.
bool readable_file(const std::string& path) {
  // An empty name, or one that file_exists rejects, fails before any open. The open and close only
  // test that the file opens for reading.
  if (path.empty() || !plat::file_exists(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// index counts from 0, so the first of three sheets reads "NEST-1/3".
void set_page_line(NestOpenPreview& p) {
  p.page_line = "NEST-" + std::to_string(p.index + 1) + "/" + std::to_string(p.sheets_loaded);
}

// Reads the previewed path into the lists; the page line and scroll range follow a good read, a
// file that cannot be previewed leaves no sheet and no page line.
bool load_sheets(NestOpenPreview& p) {
  // Reset before the read, so a failed read leaves no sheets, index 0 and the scroll range 0..0.
  p.sheets_loaded = 0;
  p.index = 0;
  p.scroll_max = 0;
  if (load_preview_sheets(p.sheets, p.parts, p.previewed_path) != 1) {
    p.page_line.clear();
    return false;
  }
  p.sheets_loaded = p.sheets.count;
  // The scroll bar spans one position per sheet: three sheets give 0..2.
  p.scroll_max = p.sheets_loaded - 1;
  set_page_line(p);
  return true;
}

}  // namespace

PreviewPathKind classify_preview_path(const std::string& previewed, const std::string& path) {
  // Any * or ? makes the path a pattern. This is tested before the name comparison and before the
  // file is touched.
  if (path.find_first_of("*?") != std::string::npos) return PreviewPathKind::kPattern;
  // The name comparison ignores case and applies only when something was already previewed.
  if (!previewed.empty() && same_name_nocase(previewed, path)) return PreviewPathKind::kSame;
  if (!readable_file(path)) return PreviewPathKind::kUnreadable;
  return PreviewPathKind::kNew;
}

// The lists are freed here too, so a dialog that closes without a drop still releases them.
NestOpenPreview::~NestOpenPreview() { free_sheet_list(sheets, parts); }

void nest_open_start(NestOpenPreview& p, bool preview) {
  nest_open_drop(p);
  p.preview = preview;
  p.previewed_path.clear();
  p.folder_changed = false;
  p.page_line.clear();
}

void nest_open_folder_change(NestOpenPreview& p) { p.folder_changed = true; }

void nest_open_drop(NestOpenPreview& p) {
  // Frees the lists and zeroes the counters but keeps previewed_path and page_line; callers that
  // drop the picture clear those themselves.
  free_sheet_list(p.sheets, p.parts);
  p.sheets_loaded = 0;
  p.index = 0;
  p.scroll_max = 0;
}

bool nest_open_file_name_change(NestOpenPreview& p, const std::string& path) {
  // The preview and its page line dropped; true when a sheet was shown.
  const auto drop = [&p] {
    const bool had = p.sheets_loaded > 0;
    p.previewed_path.clear();
    nest_open_drop(p);
    p.page_line.clear();
    return had;
  };
  // After a folder change, the next name change drops the preview whatever path it names. If
  // nothing was previewed, that change leaves everything alone.
  if (p.folder_changed) {
    p.folder_changed = false;
    if (p.previewed_path.empty()) return false;
    drop();
    return true;
  }
  switch (classify_preview_path(p.previewed_path, path)) {
    case PreviewPathKind::kPattern:
      return drop();
    // The same file or an unreadable name keeps whatever is shown.
    case PreviewPathKind::kSame:
    case PreviewPathKind::kUnreadable:
      return false;
    case PreviewPathKind::kNew:
      break;
  }
  // The path is remembered even with the preview off, so switching the preview on later reads it.
  p.previewed_path = path;
  if (!p.preview) return false;
  // The old sheets go first. The result is true even when the load fails, because the previous
  // picture is gone.
  nest_open_drop(p);
  load_sheets(p);
  return true;
}

bool nest_open_toggle_preview(NestOpenPreview& p) {
  // Switching off frees the sheets but keeps previewed_path for a later switch on.
  if (p.preview) {
    p.preview = false;
    nest_open_drop(p);
    return true;
  }
  p.preview = true;
  if (p.sheets_loaded > 0) return true;
  // With no path remembered there is nothing to read, and the picture stays as it is.
  if (p.previewed_path.empty()) return false;
  load_sheets(p);
  return true;
}

bool nest_open_scroll(NestOpenPreview& p, PreviewScroll code, int thumb) {
  // Line and page moves step one sheet and stop at both ends; the thumb applies only within the
  // loaded sheets. On the last of three sheets, a right step leaves index 2 and returns false.
  if (!p.preview || p.sheets_loaded <= 0) return false;
  int index = p.index;
  switch (code) {
    case PreviewScroll::kLineLeft:
    case PreviewScroll::kPageLeft:
      if (index > 0) --index;
      break;
    case PreviewScroll::kLineRight:
    case PreviewScroll::kPageRight:
      if (index < p.sheets_loaded - 1) ++index;
      break;
    case PreviewScroll::kThumb:
      if (thumb >= 0 && thumb < p.sheets_loaded) index = thumb;
      break;
    case PreviewScroll::kOther:
      break;
  }
  if (index == p.index) return false;
  p.index = index;
  set_page_line(p);
  return true;
}

bool nest_open_shows_sheet(const NestOpenPreview& p) { return p.sheets_loaded > 0; }

void grp_open_folder_change(GrpOpenPreview& p) { p.folder_changed = true; }

bool grp_open_file_name_change(GrpOpenPreview& p, const std::string& path) {
  // The preview dropped; true when a part was shown.
  const auto drop = [&p] {
    p.previewed_path.clear();
    const bool had = p.part != nullptr;
    p.part.reset();
    return had;
  };
  // Unlike the nest dialog, a folder change drops the part at once and reports whether a part had
  // been shown.
  if (p.folder_changed) {
    p.folder_changed = false;
    return drop();
  }
  switch (classify_preview_path(p.previewed_path, path)) {
    case PreviewPathKind::kPattern:
      return drop();
    case PreviewPathKind::kSame:
    case PreviewPathKind::kUnreadable:
      return false;
    case PreviewPathKind::kNew:
      break;
  }
  p.previewed_path = path;
  p.part.reset();
  auto part = std::make_unique<PartRecord>();
  PartReaderState& reader = part_reader_state();
  // The shared reader's preview mode is switched on only for this read and restored afterwards.
  // PreviewBoxesMuted lives only inside the braces around the read.
  const bool was_preview = reader.preview_mode;
  reader.preview_mode = true;
  int result = 0;
  {
    PreviewBoxesMuted muted;
    result = read_grp_drawing_preview(*part, path);
  }
  reader.preview_mode = was_preview;
  // A failed read leaves no part, yet the result is true because the previous part was already
  // dropped.
  if (result == 1) p.part = std::move(part);
  return true;
}

}  // namespace nest
