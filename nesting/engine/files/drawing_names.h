// How a job names its parts' drawings: the name each part is written with into a nest file in a
// folder, and the name a drawing added to the plan takes from the job's folder.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nesting/engine/model/plan.h"
#include "platform/files.h"

namespace nest {

// The names of the parts' drawings in a nest file written into a folder (host path). A part keeps
// the name it was read with where that reaches its own drawing from the folder: the folder it was
// read in, the same file another way, or a file of the same bytes (a copied project); and where its
// drawing is gone (a project renamed or moved while the job was open), wherever that name finds a
// drawing of its name. Else it takes its drawing's path from the folder where that fits the field,
// else the drawing's host path where that fits; else it keeps its name, and the drawing is counted
// lost when it is there. Each name other than the one read is checked by reading it back from the
// folder as the nest-file reader does, to the drawing's own folder. Each folder is looked up once,
// however many parts name it, and two files' bytes are compared once for each drawing, only where a
// file of its name that is not the drawing itself is found.
class DrawingNames {
 public:
  // With no folder every name is written as it was read.
  explicit DrawingNames(std::string folder);
  // The name written for the part, at most room bytes; valid until the next call.
  const std::string& name_of(const PartRecord& part, std::size_t room);
  // The names kept as read whose drawings are there but will not be found from the folder, each once.
  const std::vector<std::string>& lost() const { return lost_; }

 private:
  // What holds for every part read in one folder whose name has the same folder part (and whose
  // file name the reader splits alike).
  struct Way {
    bool as_read = false;        // the name as read reaches the drawing's folder from here
    std::string here;            // the folder the name as read reaches from here
    std::string drawing_folder;  // the folder the drawing is read from
    bool here_there = false, drawing_folder_there = false;
    bool has_relative = false, has_absolute = false;
    std::string relative, absolute;  // the other names' folder parts, each read back to the drawing's folder
  };
  const Way& way_for(const PartRecord& part, std::size_t name_start);
  Way make_way(const std::string& name, const std::string& read_folder, std::string_view file_name);
  bool reaches(const std::string& name, const std::string& drawing_folder);
  bool as_read_reaches_drawing(const Way& way, std::string_view file_name);
  bool drawing_in(const std::string& folder, std::string_view file_name, std::string* path = nullptr);

  std::string folder_;
  plat::FolderCache folders_;
  std::unordered_map<std::string, Way> ways_;
  // For each way and file name found from the folder: whether the name as read keeps its drawing.
  std::unordered_map<std::string, bool> kept_;
  std::string key_, written_;
  const std::string* last_read_folder_ = nullptr;
  bool last_is_here_ = false;
  std::vector<std::string> lost_;
  std::unordered_set<std::string> lost_seen_;
};

// The name a drawing (host path) takes in a job whose folder is `folder`: its path from there in
// the files' form where the two share more than the root, else its host path, whichever comes first
// that fits room and reads back to the drawing from the folder (to the same path, for a drawing
// that is not there); empty when neither does.
std::string drawing_name_from(const std::string& host_path, const std::string& folder, std::size_t room);

// The box after a save that names the drawings the saved job will not find; nothing for none.
void show_lost_drawings(const std::vector<std::string>& names);

}  // namespace nest
