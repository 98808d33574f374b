// Turret tool files (".tol"): reader, writer and the turret identity.
#include "core/tooling/turret_file.h"

#include <memory>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/ascii_text.h"
#include "core/support/text_numbers.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

namespace core {
namespace {

// The keys of a turret file, matched by their first characters in this order.
enum class TolKey { None, Name, Type, Size, Data, Key, Air, Freeze, Select, Ai, Track, Begin, End, Range, DeadZone };

// The compared count is how many leading characters of a key must match the word; a key shorter
// than that never matches, and characters past it are ignored, so "names" reads as name.
struct KeyWord {
  std::string_view word;
  std::size_t compared;
  TolKey key;
};

constexpr KeyWord kKeyWords[] = {
    {"name", 4, TolKey::Name},     {"type", 4, TolKey::Type},     {"size", 4, TolKey::Size},
    {"data", 4, TolKey::Data},     {"key", 3, TolKey::Key},       {"air", 3, TolKey::Air},
    {"freeze", 6, TolKey::Freeze}, {"select", 6, TolKey::Select}, {"ai", 2, TolKey::Ai},
    {"track", 5, TolKey::Track},   {"begin", 5, TolKey::Begin},   {"end", 3, TolKey::End},
    {"range", 5, TolKey::Range},   {"spdeadzone", 10, TolKey::DeadZone},
};

// The first entry in table order wins and the match is case-sensitive. Order matters: "air" sits
// before "ai", so "air=on" reads as Air, while "aix=on" falls through to Ai.
TolKey match_key(std::string_view key) {
  for (const KeyWord& w : kKeyWords)
    if (key.size() >= w.compared && key.substr(0, w.compared) == w.word.substr(0, w.compared)) return w.key;
  return TolKey::None;
}

// Key and value text of a key line: split at the first '=' or ','.
struct KeyLine {
  std::string_view key;
  std::string_view values;
};

// With no '=' or ',' the whole line is the key and the values are empty, which is how the bare
// "range", "begin" and "{" lines are read. "name=T1,x" gives key "name" and values "T1,x".
KeyLine split_key_line(std::string_view line) {
  std::size_t sep = line.find_first_of("=,");
  if (sep == std::string_view::npos) return {line, {}};
  return {line.substr(0, sep), line.substr(sep + 1)};
}

// Takes the values of a line one after the other; a value that is not there reads as empty.
class ValueReader {
 public:
  // Once next_token returns a negative position the reader stops calling it, so every later next()
  // returns an empty token.
  explicit ValueReader(std::string_view text) : text_(text) {}
  std::string next() {
    std::string token;
    if (pos_ >= 0) pos_ = next_token(text_, token, pos_);
    return token;
  }

 private:
  std::string_view text_;
  int pos_ = 0;
};

// The returned view points into token, so the caller's token must outlive it.
std::string_view first_value(std::string_view values, std::string& token) {
  next_token(values, token, 0);
  return token;
}

void set_flag(ToolRecord& tool, std::uint8_t bit, bool on) {
  tool.flags = static_cast<std::uint8_t>(on ? (tool.flags | bit) : (tool.flags & ~bit));
}

// Only the first two characters are compared, case-sensitively: "on" and "only" count as on, while
// "ON" and "off" do not.
bool value_is_on(std::string_view values) {
  std::string token;
  return first_value(values, token).substr(0, 2) == "on";
}

using TolLines = std::vector<std::string>;

// Every line is cut to kTolLineMax bytes before any key is matched, so a longer name or block
// entry keeps only its first 79 bytes.
TolLines tol_lines(std::string_view bytes) {
  TolLines lines;
  plat::LineReader reader{std::string(bytes)};
  std::string line;
  while (reader.next(line)) lines.emplace_back(plat::cp950_cut(line, kTolLineMax));
  return lines;
}

// Walks the lines of a block after its key line: returns the entry lines, and leaves i after the
// closing "}" (or at the end). Entries start after a "{" line; comments and lines before it are
// skipped. on_open is called for every "{" line.
template <class OnOpen, class OnEntry>
void read_block(const TolLines& lines, std::size_t& i, OnOpen on_open, OnEntry on_entry) {
  // A line before the first "{" is skipped. A later "{" calls on_open again, and for the tables
  // that resets the count, so only the entries after the last "{" remain. A block with no "}"
  // takes every remaining line of the file.
  bool open = false;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (!line.empty() && line[0] == ';') continue;
    if (!line.empty() && line[0] == '}') return;
    if (!line.empty() && line[0] == '{') {
      open = true;
      on_open();
      continue;
    }
    if (open) on_entry(line);
  }
}

// Only the key part of an entry, the text before its first '=' or ',', is stored. When there is no
// list or no node can be made, the line is dropped, but the block is still consumed.
void read_text_block(const TolLines& lines, std::size_t& i, ToolTextList* list) {
  read_block(
      lines, i, [] {},
      [list](const std::string& line) {
        if (!list) return;
        ToolTextNode* node = new_tool_text();
        if (!node) return;
        set_tool_text(*node, split_key_line(line).key);
        append_tool_text(*list, node);
      });
}

// The table is emptied at "{", not at the "range" line. Entries past kMaxEntries are read and
// dropped. The key is cut to kStationKeyMax bytes, and the two values are the minimum and maximum
// size.
void read_range_block(const TolLines& lines, std::size_t& i) {
  StationRangeTable& table = station_range_table();
  read_block(
      lines, i, [&table] { table.count = 0; },
      [&table](const std::string& line) {
        if (table.count >= StationRangeTable::kMaxEntries) return;
        KeyLine kl = split_key_line(line);
        ValueReader values(kl.values);
        StationRange& entry = table.entries[table.count++];
        entry.key = std::string(plat::cp950_cut(kl.key, kStationKeyMax));
        entry.min_size = text_to_double(values.next());
        entry.max_size = text_to_double(values.next());
      });
}

// Works like the range block, with one value per entry.
void read_dead_zone_block(const TolLines& lines, std::size_t& i) {
  DeadZoneTable& table = dead_zone_table();
  read_block(
      lines, i, [&table] { table.count = 0; },
      [&table](const std::string& line) {
        if (table.count >= DeadZoneTable::kMaxEntries) return;
        KeyLine kl = split_key_line(line);
        ValueReader values(kl.values);
        DeadZone& entry = table.entries[table.count++];
        entry.key = std::string(plat::cp950_cut(kl.key, kStationKeyMax));
        entry.value = text_to_double(values.next());
      });
}

// Values are taken in order length, width, radius, angle, clearance; any value after the fifth is
// not read.
void read_data_values(ToolRecord& tool, std::string_view text) {
  ValueReader values(text);
  // Missing values read as 0; the clearance only changes when a fifth value is there.
  tool.length = text_to_double(values.next());
  tool.width = text_to_double(values.next());
  tool.radius = text_to_double(values.next());
  tool.angle = text_to_double(values.next());
  std::string clearance = values.next();
  if (!clearance.empty()) tool.clearance = text_to_double(clearance);
}

// A tool as "name" opens it: auto-index off, everything else empty.
std::unique_ptr<ToolRecord> open_tool(std::string_view values) {
  // When no record can be made the result is null. The parser then skips every key up to the next
  // "name" line, so that tool's lines are lost.
  std::unique_ptr<ToolRecord> tool(new_tool_record());
  if (!tool) return nullptr;
  // Only the auto-index-off bit is set, so a tool with no "ai" line loads with auto-index off and
  // every other bit clear.
  tool->flags = kToolAutoIndexOff;
  std::string token;
  set_tool_name(*tool, first_value(values, token));
  set_tool_type_text(*tool, "");
  set_tool_size_text(*tool, "");
  tool->clearance = 0;
  tool->reserved = 0;
  return tool;
}

// The folder part is removed before the last dot is searched for, so a dot in a folder name does
// not count. For example, "C:\tol\a.b.tol" gives "a.b".
std::string file_stem(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

void put_line(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

}  // namespace

// Turret identity is one shared instance per run, kept in platform state.
TurretIdentity& turret_identity() { return plat::state<TurretIdentity>(); }
std::string& turret_name() { return turret_identity().turret_name; }

std::string tool_folder() {
  const std::string& folder = env_settings().tol_folder;
  if (folder.empty()) return plat::map_path("tol", home_folder());
  return plat::map_path(folder, home_folder());
}

std::string current_tol_path() { return plat::map_path(kCurrentTolName, tool_folder()); }

// The header line is replaced even when the magic is missing. Mode 0 then writes back any '/' line
// last read, while the turret name stays as it was.
int read_turret_name(std::string_view line) {
  if (line.empty() || line[0] != '/') return 0;
  // The header keeps its own blanks; only the line end goes.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  TurretIdentity& id = turret_identity();
  id.header_line = std::string(plat::cp950_cut(line, kTolLineMax));
  if (!starts_with_nocase(id.header_line, kTolMagic)) return 0;
  id.turret_name = std::string(plat::trim_line_end(std::string_view(id.header_line).substr(kTolMagic.size())));
  return 1;
}

// The two tables are emptied before reading, even when the file has none, whereas tools are
// appended to whatever the turret already holds.
void parse_tol_text(std::string_view bytes, ToolList& turret) {
  const TolLines lines = tol_lines(bytes);
  station_range_table().count = 0;
  dead_zone_table().count = 0;
  std::unique_ptr<ToolRecord> tool;
  // Ownership of the tool passes to the list. It is called at each "name" line and once at the
  // end, so the last tool is not lost.
  auto close_tool = [&] {
    if (tool) append_tool(turret, tool.release());
  };

  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i++];
    if (!line.empty() && line[0] == ';') continue;
    if (!line.empty() && line[0] == '/') {
      read_turret_name(line);
      continue;
    }
    KeyLine kl = split_key_line(line);
    TolKey key = match_key(kl.key);
    // A table can appear between tools without closing the current tool; keys after the table
    // still apply to that tool.
    if (key == TolKey::Range) {
      read_range_block(lines, i);
      continue;
    }
    if (key == TolKey::DeadZone) {
      read_dead_zone_block(lines, i);
      continue;
    }
    if (key == TolKey::Name) {
      close_tool();
      tool = open_tool(kl.values);
      continue;
    }
    // Keys other than the header, the tables and name are ignored until the first tool is open.
    if (!tool) continue;  // before the first tool only the tables count
    std::string token;
    switch (key) {
      case TolKey::Type:
        set_tool_type_text(*tool, first_value(kl.values, token));
        break;
      case TolKey::Size:
        set_tool_size_text(*tool, first_value(kl.values, token));
        break;
      case TolKey::Data:
        read_data_values(*tool, kl.values);
        break;
      case TolKey::Key:
        set_flag(*tool, kToolKeyed, value_is_on(kl.values));
        break;
      case TolKey::Air:
        set_flag(*tool, kToolAirBlow, value_is_on(kl.values));
        break;
      case TolKey::Freeze:
        set_flag(*tool, kToolFreeze, value_is_on(kl.values));
        break;
      case TolKey::Select:
        set_flag(*tool, kToolSelect, value_is_on(kl.values));
        break;
      case TolKey::Ai:
        // The file's "ai" value is stored inverted: "ai=on" clears kToolAutoIndexOff.
        set_flag(*tool, kToolAutoIndexOff, !value_is_on(kl.values));
        break;
      case TolKey::Track: {
        // Only the two track bits may change; a larger number must not reach the dialog mark.
        int rail = text_to_int(first_value(kl.values, token)) & 3;
        // The bits are only ever ORed in, so repeated track lines add up. "track=1" followed by
        // "track=2" leaves 3, and "track=6" adds 6&3=2.
        tool->flags = static_cast<std::uint8_t>(tool->flags | (rail << kToolTrackShift));
        break;
      }
      case TolKey::Begin:
        // Block lines are appended after any lines the tool already has.
        read_text_block(lines, i, tool->start_lines.get());
        break;
      case TolKey::End:
        read_text_block(lines, i, tool->end_lines.get());
        break;
      default:
        break;
    }
  }
  close_tool();
}

// On a read failure the turret is untouched. A failure to create the lists returns 0 without a
// message.
int read_tol_file(const std::string& path) {
  const std::string host = plat::map_path(path, home_folder());
  std::string bytes;
  if (!plat::read_file(host, bytes)) {
    show_file_error(kErrCannotRead, host);
    return 0;
  }
  ToolList* turret = turret_list();
  if (!turret) {
    // Lists are created only when the turret list does not exist yet.
    if (!create_tool_lists()) return 0;
    turret = turret_list();
  }
  parse_tol_text(bytes, *turret);
  return 1;
}

std::string tol_file_text(const ToolList& turret, int mode, std::string_view stem) {
  std::string out;
  // In mode 0 an empty saved header writes no first line. Any other mode builds a header from the
  // magic and the stem.
  if (mode == 0) {
    // The saved header always gets its own line end, so the next record cannot run onto it.
    const std::string& header = turret_identity().header_line;
    if (!header.empty()) put_line(out, header);
  } else {
    std::string header(kTolMagic);
    header += stem;
    put_line(out, header);
  }

  // Station tables with the precision of the tool data, so a Load/Save round trip keeps the fit check.
  const StationRangeTable& ranges = station_range_table();
  if (ranges.count > 0) {
    put_line(out, "range");
    put_line(out, "{");
    // The loop is bounded by both count and capacity, so a count larger than the table cannot read
    // past it.
    for (int i = 0; i < ranges.count && i < StationRangeTable::kMaxEntries; ++i) {
      const StationRange& e = ranges.entries[i];
      put_line(out, e.key + "=" + fixed_text(e.min_size, 3) + "," + fixed_text(e.max_size, 3));
    }
    put_line(out, "}");
  }
  const DeadZoneTable& zones = dead_zone_table();
  if (zones.count > 0) {
    put_line(out, "spdeadzone");
    put_line(out, "{");
    for (int i = 0; i < zones.count && i < DeadZoneTable::kMaxEntries; ++i)
      put_line(out, zones.entries[i].key + "=" + fixed_text(zones.entries[i].value, 3));
    put_line(out, "}");
  }

  int written = 0;
  // The walk stops after count tools, even when the chain goes on.
  for (const ToolRecord* t = turret.first; t && written < turret.count; t = t->next, ++written) {
    put_line(out, "name=" + t->name);
    put_line(out, "type=" + t->type_text);
    put_line(out, "size=" + t->size_text);
    put_line(out, "data=" + fixed_text(t->length, 3) + "," + fixed_text(t->width, 3) + "," +
                      fixed_text(t->radius, 3) + "," + fixed_text(t->angle, 3) + "," + fixed_text(t->clearance, 3));
    put_line(out, (t->flags & kToolAutoIndexOff) ? "ai=off" : "ai=on");
    put_line(out, (t->flags & kToolKeyed) ? "key=on" : "key=off");
    put_line(out, (t->flags & kToolAirBlow) ? "air=on" : "air=off");
    put_line(out, (t->flags & kToolSelect) ? "select=on" : "select=off");
    // Track is written only when it is nonzero. A missing track line reads back as 0 because
    // open_tool starts with those bits clear.
    if (t->track() != 0) put_line(out, "track=" + std::to_string(t->track()));
    const ToolTextList* blocks[2] = {t->start_lines.get(), t->end_lines.get()};
    const char* block_keys[2] = {"begin", "end"};
    for (int b = 0; b < 2; ++b) {
      // A missing or empty list writes no block at all.
      if (!blocks[b] || blocks[b]->count == 0) continue;
      put_line(out, block_keys[b]);
      put_line(out, "{");
      int lines = 0;
      for (const ToolTextNode* n = blocks[b]->first; n && lines < blocks[b]->count; n = n->next, ++lines)
        put_line(out, n->text);
      put_line(out, "}");
    }
  }
  return out;
}

int write_tol_file(const std::string& path, int mode) {
  const std::string host = plat::map_path(path, home_folder());
  static const ToolList kEmpty;
  const ToolList* turret = turret_list();
  // When there is no turret list an empty one is written, leaving only the header and tables. The
  // stem comes from the mapped host path, so "…/shop.tol" gives the header
  // "/VEXLOR-PUNCH-100/shop".
  std::string text = tol_file_text(turret ? *turret : kEmpty, mode, file_stem(host));
  if (!plat::write_file_atomic(host, text)) {
    show_file_error(kErrCannotWrite, host);
    return 0;
  }
  return 1;
}

}  // namespace core
