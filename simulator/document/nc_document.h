// The NC document CRundDoc: the program file held as the editor's text, with its companion ".mtf"
// file; New, Open, Save, Save As and Close, the save prompts, and the main window's title.
#pragma once
#include <functional>
#include <string>

#include "platform/file_stamp.h"
#include "simulator/document/document_text.h"

namespace sim {

constexpr const char* kUntitledName = "untitle.cnc";

// The document path and whether it names a file of the document's own (opened or saved), as
// opposed to the untitled name in the data folder. A program-wide record.
struct DocumentState {
  std::string path;      // host path; names the companion file and the file of the save prompt
  bool has_file = false; // false while the path is the untitled name
  plat::FileStamp file{};       // the program file as it was read or last written
  plat::FileStamp companion{};  // its ".mtf" companion then: read or written with it, or no file
};
DocumentState& document_state();
// The document path (host path).
const std::string& document_path();
// "untitle.cnc" in the working data folder.
std::string untitled_document_path();

// The extension of an NC file filter index (1 "cnc", 2 "nc", 3 "ncp", 4 "gcd", any other "cnc"):
// used by Save As, File Open's dialog and the -LNAME: switch.
const char* get_nc_extension(int filter_index);

// The NC file dialog of File Open and Save As: the NC filters, the remembered filter
// (`nc_filter_index`, kept whatever the answer, where the dialog reports it), its extension and
// "*.<ext>" as the initial name, the data folder. Returns 1 with the chosen host path, 0 when
// cancelled.
int prompt_nc_file_name(std::string& path, const std::string& title, bool open);

// "%s-%s%s%s     [%s]  [%s]": "CNC模擬器", the path's drive (none here), folder (with its
// separator) and name without extension, the turret name and the title of "vexlor.tbl". For the
// untitled path this is the start-up title.
std::string document_window_title(const std::string& path);
// Shows that title through plat::frame().
void set_document_window_title(const std::string& path);

struct DocumentHooks {
  std::function<void()> repaint_graphic_view;  // after New empties the drawing model
};

// The document over the editor's text. One lives for the program's run; the frame owns it.
// Return values: 1 done, 0 refused or failed (after its message), -1 cancelled by the user.
//
// How the frame uses it:
// - start-up, first paint: SetUntitled() (document path := untitled name, window title);
// - 57600 New: OnFileNew(); 57603 Save: OnFileSave(); 57604 Save As: OnFileSaveAs();
// - 57601 Open, after its NC file dialog: OnFileOpen(path) (also for recent files and -LNAME:);
//   on 1 the frame makes the file's folder the working data folder;
// - close of the main window: after the simulation test, `if (SaveModified() != 1) keep open;`
//   then OnCloseDocument(), and only then free the message table (its texts report a failed
//   settings write).
class CRundDoc {
 public:
  explicit CRundDoc(NcDocumentText& text, DocumentHooks hooks = {});

  NcDocumentText& text() { return text_; }

  // The untitled document of the start-up: path := "untitle.cnc" in the data folder; title.
  void SetUntitled();

  // Refused while a simulation runs (it is ended, a beep; the user repeats the command). Empties
  // the text and the path lists, makes the data folder current and the document untitled.
  int OnNewDocument();
  // Refused like New. Reads the whole file first; a failed read leaves text, modified flag and
  // path as they were. Then the text, the path lists emptied, the path, the companion file and
  // the title. Asks nothing: see OnFileOpen.
  int OnOpenDocument(const std::string& path);
  // The text and its companion file written together: both temporary files complete before either
  // is renamed, so a failure (one box, with the path of the file that failed) leaves both old files.
  // Only a written text makes the path the document's path (and clears the modified flag). The
  // program file or its companion read or last written here, changed since by another program or
  // window (a companion that was missing then and is there now counts as changed), is replaced only
  // after Yes to one question naming each changed file; a companion beside a program file that is
  // not there yet, which this document did not read or write, only after Yes to "檔案 <path>
  // 已存在，目前程式並非讀自此檔案。仍要儲存並取代它嗎?". Both are asked once the temporary files
  // are written and synced, right before the renames; No (their default) writes neither file: 0.
  int OnSaveDocument(const std::string& path);
  // Writes the settings file and frees the drawing model and the path lists.
  void OnCloseDocument();

  // 57600: refused while simulating; the save prompt; the drawing model emptied, the graphic view
  // repainted, then OnNewDocument.
  int OnFileNew();
  // 57601 after its dialog: refused while simulating; the save prompt; then OnOpenDocument.
  int OnFileOpen(const std::string& path);
  // 57603: to the document's file; an untitled document goes through Save As.
  int OnFileSave();
  // 57604: the NC file dialog (remembered filter, data folder), then OnSaveDocument; the chosen
  // file's folder becomes the working data folder.
  int OnFileSaveAs();
  // The save prompt "儲存修改到 <path>" (Yes/No/Cancel, warning, system-modal) when the text is
  // modified: 1 go on (not modified, No, or saved), -1 Cancel (of the prompt or of the name
  // dialog), 0 the save failed. Yes on an untitled document asks for a name through Save As:
  // "untitle.cnc" is never written over without the user choosing it.
  int SaveModified();

 private:
  bool refused_while_simulating();

  NcDocumentText& text_;
  DocumentHooks hooks_;
};

}  // namespace sim
