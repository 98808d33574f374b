// The folders kloma works in (host paths): the program's own, and the work folder of the settings
// where the file dialogs start.
#pragma once
#include <string>

namespace nest {

// The folders the program works in (host paths): the program's own (the installed NestHost's,
// else the current folder), the home folder of the suite; and the work folder of the settings when
// it exists (a relative one taken from the program folder), else the program's.
std::string program_folder();
std::string work_folder();
// Makes a folder the work folder of the settings, kept relative to the program folder when it lies
// inside it (the program folder itself is kept as no folder), so that the settings file stays the
// same for a home folder copied or reached elsewhere. A folder too long for the setting is not kept.
void set_work_folder(const std::string& host_folder);

}  // namespace nest
