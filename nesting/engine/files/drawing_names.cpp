// Names of the parts' drawings as a job in a folder writes them.
#include "nesting/engine/files/drawing_names.h"

#include <initializer_list>
#include <utility>

#include "nesting/engine/parts/drawing_report.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

constexpr const char* kLostOne = "存檔之排版開啟時將找不到零件圖檔(其路徑無法寫入名稱欄位) ";
constexpr const char* kLostHeading = "存檔之排版開啟時將找不到下列零件圖檔(其路徑無法寫入名稱欄位):";
constexpr const char* kLostOthers = " 個零件圖檔將找不到";

}  // namespace

DrawingNames::DrawingNames(std::string folder) : folder_(std::move(folder)) {}

const std::string& DrawingNames::name_of(const PartRecord& part, std::size_t room) {
  const std::string& name = part.name;
  if (folder_.empty() || !part.folder || name.empty()) return name;
  // Written in the folder it was read in (a save in place), a name stays as it is.
  if (part.folder.get() != last_read_folder_) {
    last_read_folder_ = part.folder.get();
    last_is_here_ = *part.folder == folder_;
  }
  if (last_is_here_) return name;
  const std::size_t start = plat::file_name_start(name);
  const std::string_view file_name = std::string_view(name).substr(start);
  if (file_name.empty() || file_name == "." || file_name == "..") return name;
  const Way& way = way_for(part, start);
  if (way.as_read || (way.here_there && as_read_reaches_drawing(way, file_name))) return name;
  for (const auto& [has, folder_part] : {std::pair{way.has_relative, &way.relative}, std::pair{way.has_absolute, &way.absolute}}) {
    if (!has || folder_part->size() + file_name.size() > room) continue;
    written_.assign(*folder_part).append(file_name);
    return written_;
  }
  if (way.drawing_folder_there && drawing_in(way.drawing_folder, file_name) && lost_seen_.insert(name).second)
    lost_.push_back(name);
  return name;
}

const DrawingNames::Way& DrawingNames::way_for(const PartRecord& part, std::size_t name_start) {
  const std::string& name = part.name;
  const std::string_view file_name = std::string_view(name).substr(name_start);
  // The reader splits the folder part by the code page the whole name reads in: a file name that
  // is no UTF-8, or one holding a backslash, may change how the same folder part reads.
  const std::string* read_folder = part.folder.get();
  key_.assign(reinterpret_cast<const char*>(&read_folder), sizeof read_folder);
  key_ += static_cast<char>((plat::is_valid_utf8(file_name) ? 1 : 0) | (file_name.find('\\') != std::string_view::npos ? 2 : 0));
  key_.append(name, 0, name_start);
  if (const auto found = ways_.find(key_); found != ways_.end()) return found->second;
  return ways_.emplace(key_, make_way(name, *read_folder, file_name)).first->second;
}

DrawingNames::Way DrawingNames::make_way(const std::string& name, const std::string& read_folder,
                                         std::string_view file_name) {
  // A way is made once for many parts: its look-ups go to the disk, and only the folders whose
  // entries each part is looked for in are listed.
  Way w;
  w.drawing_folder = plat::parent_folder(plat::map_path(name, read_folder));
  w.here = plat::parent_folder(plat::map_path(name, folder_));
  w.as_read = plat::same_place(w.here, w.drawing_folder);
  if (w.as_read) return w;
  w.here_there = plat::dir_exists(w.here);
  w.drawing_folder_there = plat::dir_exists(w.drawing_folder);
  const std::string from = plat::path_from_folder(w.drawing_folder, folder_);
  if (!from.empty() && from.front() != '/') {
    w.relative = from == "." ? std::string() : plat::suite_path(from + "/");
    w.has_relative = reaches(w.relative + std::string(file_name), w.drawing_folder);
  }
  const std::string whole = plat::resolved_path(w.drawing_folder);
  w.absolute = whole == "/" ? whole : whole + "/";
  w.has_absolute = reaches(w.absolute + std::string(file_name), w.drawing_folder);
  // The folders the drawings are looked for in, as short as they go: each file in them may be
  // asked for its size.
  if (w.here_there) w.here = plat::resolved_path(w.here);
  if (w.drawing_folder_there) w.drawing_folder = whole;
  return w;
}

bool DrawingNames::reaches(const std::string& name, const std::string& drawing_folder) {
  return plat::same_place(plat::parent_folder(plat::map_path(name, folder_)), drawing_folder);
}

// Whether the name as read, which finds a file of its name from the folder, keeps the part's
// drawing there: the drawing it was read with is gone, or that file is the drawing or holds its
// bytes. Another project's drawing of the same name is not the job's.
bool DrawingNames::as_read_reaches_drawing(const Way& way, std::string_view file_name) {
  const Way* const way_at = &way;
  std::string key(reinterpret_cast<const char*>(&way_at), sizeof way_at);
  key.append(file_name);
  if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
  std::string there, own;
  bool kept = false;
  if (drawing_in(way.here, file_name, &there)) {
    const bool gone = !way.drawing_folder_there || !drawing_in(way.drawing_folder, file_name, &own);
    kept = gone || plat::same_contents(there, own);
  }
  kept_.emplace(std::move(key), kept);
  return kept;
}

// Found as map_path finds a file name in its folder: the name itself, else the same name but for
// letter case. Its host path into path, when given.
bool DrawingNames::drawing_in(const std::string& folder, std::string_view file_name, std::string* path) {
  std::string found(file_name);
  if (!folders_.has_entry(folder, file_name) && !folders_.find_ignoring_case(folder, file_name, found)) return false;
  std::string joined = plat::join_path(folder, found);
  if (!folders_.file_exists(joined)) return false;
  if (path) *path = std::move(joined);
  return true;
}

std::string drawing_name_from(const std::string& host_path, const std::string& folder, std::size_t room) {
  const std::string drawing = plat::resolved_path(host_path);
  const std::string from = plat::path_from_folder(drawing, folder);
  for (const std::string& name : {from.starts_with('/') ? std::string() : plat::suite_path(from), drawing}) {
    if (!name.empty() && name.size() <= room && plat::same_place(plat::map_path(name, folder), drawing)) return name;
  }
  return {};
}

void show_lost_drawings(const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (names.size() == 1) {
    show_error(kLostOne + plat::path_to_utf8(names.front()));
    return;
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < names.size() && i < kDrawingsNamedInTheBox; ++i) lines.push_back(plat::path_to_utf8(names[i]));
  show_error(drawing_list_text(kLostHeading, lines, names.size(), kLostOthers));
}

}  // namespace nest
