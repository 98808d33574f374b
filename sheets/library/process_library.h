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
// file. Texts longer than their field are cut at a character; an entry cut by the end of the bytes
// is left out, and an unknown tag whose length runs past the end ends the reading.
int read_process_library_bytes(std::string_view bytes);

// Reads "vexlor.psl" of the start folder (found whatever its letter case), opened for reading only;
// 0 when it is missing or no library file, the library then empty. The changed flag starts at 0.
int read_process_library();
// Writes the library into the start folder, atomically, under the name an existing file has there:
// 1, or 0 with the old file kept; no message either way.
int write_process_library();

}  // namespace sheets
