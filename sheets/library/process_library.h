// The process-name library: the process names users entered before, each with its usual
// description, subcontractor and operator, for the process dialog to offer. It is read from
// "vexlor.psl" in the start folder at start-up and, when it changed, what changed is written back
// at exit onto the file as it is then.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

constexpr std::string_view kLibraryFileName = "vexlor.psl";
constexpr std::string_view kLibraryMagic = "VEXLOR PSL V";  // then the version "100" and a zero byte

constexpr std::uint32_t kNameMarkedForDeletion = 1;

// The largest library read: more names than a shop types by hand, and the file that holds them with
// every text full (a start and an end tag, four texts of 79 bytes with a tag and a length each). A
// larger library is refused at start-up with a box, and its file is kept as it is.
constexpr int kMaxLibraryEntries = 20000;
constexpr std::size_t kMaxLibraryEntryBytes = 2 + 4 * (3 + 79);
constexpr std::size_t kMaxLibraryBytes = 16 + kMaxLibraryEntries * kMaxLibraryEntryBytes;  // with the header
// That box's texts: the file's path follows the first, the limits the second.
constexpr const char* kLibraryTooLargeText = "製程名稱庫過大，未讀取:";
constexpr const char* kLibraryLimitText = "名稱上限:";
constexpr const char* kLibraryKeptText = "此檔案保持不變。";

// One entry's fields (texts CP950, at most 79 bytes each).
struct ProcessNameRecord {
  std::uint32_t flags = 0;
  std::string name;
  std::string description;
  std::string subcontractor;
  std::string operator_name;

  friend bool operator==(const ProcessNameRecord&, const ProcessNameRecord&) = default;
};

struct ProcessNameEntry : ProcessNameRecord {
  ProcessNameEntry* prev = nullptr;
  ProcessNameEntry* next = nullptr;
};

// Names need not be unique: a file may hold one twice, and both entries stay.
struct ProcessNameLibrary {
  std::int32_t count = 0;
  ProcessNameEntry* head = nullptr;
  ProcessNameEntry* tail = nullptr;
  int changed = 0;  // 1 when the library differs from the file
  // A library file that is there but was not read whole at start-up (refused, foreign, cut or
  // damaged inside, unreadable): never written over. Empty otherwise.
  std::string kept_file;
  // The file as it was read at start-up: the close finds out from it whether another window wrote
  // the file since, and what this run changed.
  bool read_found = false;
  std::string read_bytes;

  ProcessNameLibrary() = default;
  ~ProcessNameLibrary();
  ProcessNameLibrary(const ProcessNameLibrary&) = delete;
  ProcessNameLibrary& operator=(const ProcessNameLibrary&) = delete;
};
ProcessNameLibrary& process_library();

// A new entry with the record's name and texts (flags 0). Sorted: before the first entry from the
// head whose name is equal or greater ignoring the case of letters, else at the tail; unsorted:
// at the tail. 1; 0 after the out-of-memory box, the library unchanged.
int insert_process_name(const ProcessNameRecord& record, bool sorted);
// The first entry from the head not marked for deletion whose name equals the name ignoring case;
// none when there is none.
ProcessNameEntry* find_process_name(std::string_view name);
void unlink_process_name(ProcessNameEntry* entry);
void free_process_names();

// The file's bytes: the header, then for each entry with a name tag 10, the texts (21 name and,
// when not empty, 22 description, 23 subcontractor, 24 operator, each a u16 length and the bytes)
// and tag 11.
std::string process_library_bytes(const ProcessNameLibrary& library);
// The entries of a library file's bytes in file order, as records (flags 0): 1, or 0 when they are
// no library file (a header shorter than 16 bytes or another magic), or -1 when they hold more than
// kMaxLibraryEntries entries. Texts longer than their field are cut at a character; an entry
// without a name (which the writer never writes) or cut by the end of the bytes is left out, and a
// tag whose length runs past the end ends the reading. *whole (when given) tells whether the bytes
// were read whole: a library file whose every tag lies within the bytes and whose last entry is
// closed. The header alone is a whole, empty library.
int read_process_name_records(std::string_view bytes, std::vector<ProcessNameRecord>& records, bool* whole = nullptr);
// Empties the library and reads the bytes into it in file order, as read_process_name_records
// reads them (the library empty unless 1). The changed flag is 0 afterwards.
int read_process_library_bytes(std::string_view bytes, bool* whole = nullptr);

// Reads "vexlor.psl" of the start folder (found whatever its letter case), opened for reading only;
// 0 when it is missing or no library file, the library then empty. The changed flag starts at 0.
// A file over kMaxLibraryBytes, or of more than kMaxLibraryEntries entries, is refused: 0, the
// library empty, a box naming the file and the limit, and the file kept (kept_file). A file that is
// there but is no library, cannot be read, or is not read whole is kept too, without a word at
// start-up: what could be read is offered (1 when that is a library's beginning).
int read_process_library();
// The close's write, when the library changed: into the start folder, atomically, under the name an
// existing file has there. When the file is as this run read it (or missing then and now), the
// library is written as it is. When another window wrote it since, the names this run added and
// removed go onto the file as it is now: a removed entry leaves it (the first of the same texts), an
// added one goes in sorted unless the file has its name (ignoring case); the library then holds what
// was written. A file another window writes while the bytes are built or written is read and merged
// again (twice at most; the last check comes right before the rename). Nothing is written when that
// gives the file's own bytes. 1, or 0 with the old file kept (no message). A kept file, or one that
// is there and cannot be read whole now, is not written over: 1, with one box naming it that says
// this run's names are not kept.
int write_process_library();

}  // namespace sheets
