// User toolbars: making, naming and filling them, and their text form in the settings.
#include "platform/bars/user_toolbars.h"

#include <algorithm>
#include <charconv>

namespace plat::bars {
namespace {

// The bytes of the character at the start of text: a UTF-8 lead byte counts with its trail bytes
// only when they are all there, so a stray lead byte is a character of its own and never takes the
// blank or letter after it along.
std::size_t character_length(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (len > text.size()) return 1;
  for (std::size_t i = 1; i < len; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  return len;
}

std::string trimmed_name(std::string_view name) {
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
  // Cut by characters, not bytes, so a name never ends inside a character.
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size() && chars < kUserToolbarNameMax; ++chars) {
    const std::size_t len = character_length(name.substr(i));
    out.append(name.substr(i, len));
    i += len;
  }
  // A cut can leave blanks at the end, which a reading of the settings would drop.
  return std::string(out.substr(0, out.find_last_not_of(" \t") + 1));
}

bool parse_int(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string default_name(const UserToolbarSetup& setup, int id) {
  return "User ToolBar " + std::to_string(id - setup.first_id + 1);
}

}  // namespace

bool UserToolbarSetup::customisable(int command_id) const {
  if (command_id == 0 || command_id == customize_id) return true;
  return std::find(commands.begin(), commands.end(), command_id) != commands.end();
}

bool valid_user_toolbar_name(std::string_view name) { return name.find_first_of("|\r\n") == std::string_view::npos; }

int add_user_toolbar(const UserToolbarSetup& setup, UserToolbars& bars, const std::string& name) {
  if (!valid_user_toolbar_name(name)) return 0;
  for (int id = setup.first_id; id <= setup.last_id(); ++id) {
    if (find_user_toolbar(bars, id)) continue;
    UserToolbar bar;
    bar.id = id;
    bar.name = trimmed_name(name);
    if (bar.name.empty()) bar.name = default_name(setup, id);
    bar.buttons = {setup.customize_id};
    bars.bars.push_back(std::move(bar));
    return id;
  }
  return 0;
}

bool remove_user_toolbar(UserToolbars& bars, int id) {
  return std::erase_if(bars.bars, [id](const UserToolbar& b) { return b.id == id; }) > 0;
}

UserToolbar* find_user_toolbar(UserToolbars& bars, int id) {
  for (UserToolbar& b : bars.bars)
    if (b.id == id) return &b;
  return nullptr;
}

const UserToolbar* find_user_toolbar(const UserToolbars& bars, int id) {
  for (const UserToolbar& b : bars.bars)
    if (b.id == id) return &b;
  return nullptr;
}

bool rename_user_toolbar(UserToolbars& bars, int id, const std::string& name) {
  UserToolbar* bar = find_user_toolbar(bars, id);
  const std::string cut = trimmed_name(name);
  if (!bar || cut.empty() || !valid_user_toolbar_name(name)) return false;
  bar->name = cut;
  return true;
}

bool add_toolbar_button(const UserToolbarSetup& setup, UserToolbars& bars, int id, int command_id) {
  UserToolbar* bar = find_user_toolbar(bars, id);
  if (!bar || bar->buttons.size() >= kUserToolbarButtonMax || !setup.customisable(command_id)) return false;
  bar->buttons.push_back(command_id);
  return true;
}

bool remove_toolbar_button(UserToolbars& bars, int id, std::size_t index) {
  UserToolbar* bar = find_user_toolbar(bars, id);
  if (!bar || index >= bar->buttons.size()) return false;
  bar->buttons.erase(bar->buttons.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool move_toolbar_button(UserToolbars& bars, int id, std::size_t index, int step) {
  UserToolbar* bar = find_user_toolbar(bars, id);
  if (!bar || index >= bar->buttons.size() || (step != -1 && step != 1)) return false;
  if (step < 0 && index == 0) return false;
  if (step > 0 && index + 1 >= bar->buttons.size()) return false;
  std::swap(bar->buttons[index], bar->buttons[step < 0 ? index - 1 : index + 1]);
  return true;
}

std::string user_toolbars_text(const UserToolbars& bars) {
  std::string out;
  for (const UserToolbar& b : bars.bars) {
    out += std::to_string(b.id) + "|";
    // Names are refused when they hold these; a blank keeps the line readable should one slip in.
    for (char c : b.name) out += (c == '|' || c == '\n' || c == '\r') ? ' ' : c;
    out += "|";
    for (std::size_t i = 0; i < b.buttons.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(b.buttons[i]);
    }
    out += "\n";
  }
  return out;
}

UserToolbars parse_user_toolbars(const UserToolbarSetup& setup, std::string_view text) {
  UserToolbars bars;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto bar1 = line.find('|');
    const auto bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos) continue;
    int id = 0;
    if (!parse_int(line.substr(0, bar1), id) || id < setup.first_id || id > setup.last_id()) continue;
    if (find_user_toolbar(bars, id) || bars.bars.size() >= static_cast<std::size_t>(kMaxUserToolbars)) continue;
    UserToolbar bar;
    bar.id = id;
    bar.name = trimmed_name(line.substr(bar1 + 1, bar2 - bar1 - 1));
    // A CR inside the name (the line's own end is gone by now) could never have been typed.
    if (bar.name.empty() || !valid_user_toolbar_name(bar.name)) bar.name = default_name(setup, id);
    std::string_view list = line.substr(bar2 + 1);
    while (!list.empty() && bar.buttons.size() < kUserToolbarButtonMax) {
      const auto comma = list.find(',');
      int button = 0;
      if (parse_int(list.substr(0, comma), button) && setup.customisable(button)) bar.buttons.push_back(button);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    bars.bars.push_back(std::move(bar));
  }
  return bars;
}

}  // namespace plat::bars
