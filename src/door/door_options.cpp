// The door's command line (see door_options.h).
#include "door/door_options.h"

#include "base/ascii.h"

#include "door/drop_file_fields.h"

namespace upsift {

namespace {

// The text after `key` up to the next blank; upper-casing keeps every position, so the
// same span of the original line gives the value in its written case.
std::optional<std::string> value_after(const std::string& text, const std::string& original,
                                       const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  size_t start = at + key.size();
  size_t end = text.find(' ', start);
  std::string value = text.substr(start, end == std::string::npos ? end : end - start);
  if (!value.empty() && value[0] == '/') return original.substr(start, value.size());
  return value;
}

}  // namespace

DoorOptions parse_door_options(const std::string& command_line) {
  size_t first = command_line.find_first_not_of(' ');
  std::string original = first == std::string::npos ? "" : command_line.substr(first);
  DoorOptions o;
  o.text = upper_case(original);
  auto has = [&](const char* word) { return o.text.find(word) != std::string::npos; };
  if (size_t at = o.text.find("NODE="); at != std::string::npos) {
    o.node = clamp_to<int16_t>(value_of_number(std::string_view(o.text).substr(at + 5)));
  }
  o.ini_path = value_after(o.text, original, "INI=");
  o.offline = has("OFFLINE");
  o.detect = has("DETECT");
  o.data_pcboard = has("DATA=PCBOARD.SYS");
  o.local = has("LOCAL");
  o.fossil = has("FOSSIL");
  o.color_off = has("COLOR OFF");
  o.status = has("STATUS");
  return o;
}

}  // namespace upsift
