// DXF drawings into the sheet program's drawing model: the read through a DXF reader, its layers
// merged into the active layer table, its entities converted.
#pragma once
#include <string>

#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_reader.h"

namespace sheets {

// Reads the DXF file into the (empty) drawing through the program's reader, within its own bound and
// what the machine's share leaves beside the drawings the program holds already: 1 when it was read
// and converted, 0 otherwise (one error box named the file and said why, except when the file had
// no entity list, and when a drawing that does not fit beside them is noted where `beside` says).
// path is a host path; stored CP950 bytes are taken as such.
int import_dxf_file(PartDrawing& drawing, const std::string& path, const DxfHeldBeside& beside = {});
// The same through the given reader; a refusal beside the drawings held (kDxfBesideHeld,
// kDxfBesideHeldUntold) sets *not_beside instead of showing the box, when given, and *opens_alone
// to whether the reader found the drawing within its own bound, when given too.
int import_dxf_file(PartDrawing& drawing, const std::string& path, DxfReader& reader, bool* not_beside = nullptr,
                    bool* opens_alone = nullptr);

// The reason of a read's result (empty for 0), with what the reader named besides (UTF-8).
std::string dxf_read_message(long long result, const std::string& path_utf8, const std::string& detail = {});
// The error box's text of a refused read: the heading, the file, the reason.
std::string dxf_refused_message(long long result, const std::string& path_utf8, const std::string& detail = {});

}  // namespace sheets
