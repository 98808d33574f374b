// The process-name library: the process names users entered before, each with its usual
// description, subcontractor and operator, for the process dialog to offer. It is read from
// "vexlor.psl" in the start folder at start-up and written back at exit when it changed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
  // A library file refused at start-up: never written over. Empty otherwise.
  std::string kept_file;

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
// Empties the library and reads the bytes into it in file order: 1, or 0 when they are no library
// file, or -1 when they hold more than kMaxLibraryEntries entries (the library then empty). Texts
// longer than their field are cut at a character; an entry without a name (which the writer never
// writes) or cut by the end of the bytes is left out, and an unknown tag whose length runs past the
// end ends the reading.
int read_process_library_bytes(std::string_view bytes);

// Reads "vexlor.psl" of the start folder (found whatever its letter case), opened for reading only;
// 0 when it is missing or no library file, the library then empty. The changed flag starts at 0.
// A file over kMaxLibraryBytes, or of more than kMaxLibraryEntries entries, is refused: 0, the
// library empty, a box naming the file and the limit, and the file kept (kept_file).
int read_process_library();
// Writes the library into the start folder, atomically, under the name an existing file has there:
// 1, or 0 with the old file kept; no message either way. A kept file is not written over: 1 with
// nothing written.
int write_process_library();

}  // namespace sheets
