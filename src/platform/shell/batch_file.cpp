// Batch files: loading, parameters, labels, and the batch built-ins.
#include "platform/shell/batch_file.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/host/run_time_error.h"
#include "platform/shell/builtin_commands.h"

namespace upsift {
namespace {

constexpr size_t kLabelLength = 8;  // DOS compares the first eight characters

// Drops leading spaces and tabs only; an all-blank line becomes empty.
std::string trimmed_front(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

// Gives the same key for a GOTO argument and a ":label" line: one leading colon dropped, cut at
// the first blank, eight characters, upper case, so ":LongLabel1 x" and "goto longlabe" both give
// "LONGLABE".
std::string label_key(std::string_view label) {
  std::string key = trimmed_front(label);
  if (!key.empty() && key[0] == ':') key.erase(0, 1);
  key = key.substr(0, key.find_first_of(" \t"));
  return upper_case(key.substr(0, kLabelLength));
}

// Joins words from `first` on with single spaces; a `first` past the end gives an empty string.
std::string joined_from(const std::vector<std::string>& words, size_t first) {
  std::string text;
  for (size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
  return text;
}

void say(const OutputTarget& out, const std::string& line) {
  out.write(line + "\r\n");
}

// At most five digits keeps the stoi in the ERRORLEVEL test within int range; empty text or a sign
// is not a number.
bool is_number(const std::string& text) {
  return !text.empty() && text.size() <= 5 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// A name with wildcards exists when find returns any match; any RunTimeError counts as not
// existing.
bool dos_exists(DosFileSystem& files, const std::string& path) {
  try {
    return has_wildcard(path) ? !files.find(path).empty() : files.file_exists(path);
  } catch (const RunTimeError&) {
    return false;
  }
}

// Runs one split command: the batch built-ins are handled here, anything else goes to
// host_.execute along with the batch.
class BatchLine {
 public:
  BatchLine(BatchFile& batch, BatchHost& host, const OutputTarget& out)
      : batch_(batch), host_(host), out_(out) {}

  void run(const CommandWords& command) {
    const std::vector<std::string>& w = command.words;
    // Only the command word is upper-cased for matching; the arguments keep their case.
    const std::string first = upper_case(w[0]);
    const std::vector<std::string> args(w.begin() + 1, w.end());
    if (first == "ECHO" || first.rfind("ECHO.", 0) == 0) return echo(w);
    if (first == "REM" || first == "PAUSE" || first == "CLS") return;
    if (first == "GOTO") return go_to(args);
    if (first == "IF") return if_command(command);
    if (first == "CD" || first == "CHDIR") return change_dir_command(host_.files(), args, out_);
    // "CD\" and "CD." forms written without a space arrive as one word; the path is that word
    // minus its first two letters, so "CD\DOORS" changes to "\DOORS".
    if (first.rfind("CD\\", 0) == 0 || first.rfind("CD.", 0) == 0)
      return change_dir_command(host_.files(), {w[0].substr(2)}, out_);
    if (first == "DEL" || first == "ERASE") return delete_command(host_.files(), args, out_);
    if (first == "SHIFT") return batch_.shift();
    // EXIT asks the host to stop, which also ends run_batch_file's loop, and ends this batch.
    if (first == "EXIT") {
      host_.request_exit();
      return batch_.end();
    }
    host_.execute(command, out_, batch_);
  }

 private:
  void echo(const std::vector<std::string>& w) {
    // A first word longer than four can only be an "ECHO." form here; the text after the dot and
    // any further words are printed, so a bare "ECHO." prints an empty line.
    if (w[0].size() > 4)
      return say(out_, w[0].substr(5) + (w.size() > 1 ? " " : "") + joined_from(w, 1));  // ECHO.
    if (w.size() == 1) return say(out_, batch_.echo ? "ECHO is on" : "ECHO is off");
    const std::string word = upper_case(w[1]);
    // Only a lone ON or OFF, in any case, switches echo; "ECHO on the way" is printed.
    if (w.size() == 2 && (word == "ON" || word == "OFF")) {
      batch_.echo = word == "ON";
      return;
    }
    say(out_, joined_from(w, 1));
  }

  void go_to(const std::vector<std::string>& args) {
    // A missing label, or GOTO with no argument, prints "Label not found" and ends the batch.
    if (!args.empty() && batch_.go_to(args[0])) return;
    say(out_, "Label not found");
    batch_.end();
  }

  // When the condition holds (or fails under NOT), the remaining words run through run as a new
  // command, so IF can nest; the copy keeps the outer command's other fields.
  void if_command(const CommandWords& command) {
    const std::vector<std::string>& w = command.words;
    size_t i = 1;
    const bool negate = i < w.size() && upper_case(w[i]) == "NOT";
    if (negate) ++i;
    size_t next = 0;
    const std::optional<bool> holds = condition(w, i, next);
    if (!holds || next >= w.size()) return say(out_, "Syntax error");
    // Equal means true under NOT or false without it, and then nothing runs.
    if (*holds == negate) return;
    CommandWords inner = command;
    inner.words.assign(w.begin() + static_cast<std::ptrdiff_t>(next), w.end());
    run(inner);
  }

  // The condition starting at w[i]; `next` is where the command after it begins.
  std::optional<bool> condition(const std::vector<std::string>& w, size_t i, size_t& next) {
    // The keyword needs at least one word after it.
    if (i + 1 >= w.size()) return std::nullopt;
    const std::string keyword = upper_case(w[i]);
    // Two words on is the default; comparison moves `next` when it takes another word.
    next = i + 2;
    if (keyword == "ERRORLEVEL") {
      if (!is_number(w[i + 1])) return std::nullopt;
      // Holds when the level is n or higher, so level 3 satisfies IF ERRORLEVEL 2.
      return host_.errorlevel() >= std::stoi(w[i + 1]);
    }
    if (keyword == "EXIST") return dos_exists(host_.files(), w[i + 1]);
    return comparison(w, i, next);
  }

  // a==b, a== b, a ==b or a == b; compared exactly, case included.
  static std::optional<bool> comparison(const std::vector<std::string>& w, size_t i, size_t& next) {
    std::string left = w[i];
    std::string right;
    size_t at = i + 1;
    // "a==b" splits in place, "a ==b" takes b from the next word's tail, "a== b" takes the
    // following word, and "a == b" does both.
    size_t eq = left.find("==");
    if (eq == std::string::npos) {
      if (at >= w.size() || w[at].rfind("==", 0) != 0) return std::nullopt;
      right = w[at++].substr(2);
    } else {
      right = left.substr(eq + 2);
      left.resize(eq);
    }
    if (right.empty()) {
      if (at >= w.size()) return std::nullopt;
      right = w[at++];
    }
    next = at;
    return left == right;
  }

  BatchFile& batch_;
  BatchHost& host_;
  const OutputTarget& out_;
};

void run_line(const std::string& raw, BatchFile& batch, BatchHost& host,
              const OutputTarget& output) {
  std::string line = trimmed_front(raw);
  // Blank lines and ":" label lines do nothing when reached.
  if (line.empty() || line[0] == ':') return;
  // A leading "@" hides the echo of this line only.
  const bool quiet = line[0] == '@';
  if (quiet) line = trimmed_front(line.substr(1));
  if (line.empty()) return;
  // Parameters are expanded before the echo, so the echoed line shows their values.
  const std::string expanded = batch.expand(line);
  if (batch.echo && !quiet) say(output, current_location(host.files()) + ">" + expanded);
  if (upper_case(expanded.substr(0, 4)) == "REM" &&
      (expanded.size() == 3 || expanded[3] == ' ' || expanded[3] == '\t'))
    return;  // a remark is not split: ">" in it redirects nothing
  const CommandWords command = split_command_line(expanded);
  if (command.syntax_error) return say(output, "Syntax error");
  if (command.words.empty()) return;
  const OutputTarget out = host.output_for(command, output);
  BatchLine(batch, host, out).run(command);
}

}  // namespace

BatchFile::BatchFile(std::vector<std::string> lines, std::vector<std::string> parameters)
    : lines_(std::move(lines)), parameters_(std::move(parameters)) {}

// Reads the whole file in binary, cuts it at the first 0x1A, splits on LF and drops one trailing
// CR per line, so CR LF and LF files read the same.
BatchFile BatchFile::load(const std::string& host_path, std::vector<std::string> parameters) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) throw RunTimeError(53, host_path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // With no 0x1A, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return BatchFile(std::move(lines), std::move(parameters));
}

// Searches from the top every time, so with duplicate labels the first wins; next_ is set to the
// line after the label.
bool BatchFile::go_to(std::string_view label) {
  const std::string key = label_key(label);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string line = trimmed_front(lines_[i]);
    if (!line.empty() && line[0] == ':' && label_key(line) == key) {
      next_ = i + 1;
      return true;
    }
  }
  return false;
}

// SHIFT stops once every parameter has been shifted past; after that every %n expands to nothing.
void BatchFile::shift() {
  if (shifted_ < parameters_.size()) ++shifted_;
}

// %0..%9 are offset by shifted_, so after one SHIFT %1 gives parameters_[2]; %% gives one %; any
// other % is kept as is.
std::string BatchFile::expand(std::string_view line) const {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (c == '%' && next >= '0' && next <= '9') {
      const size_t index = shifted_ + static_cast<size_t>(next - '0');
      if (index < parameters_.size()) out += parameters_[index];
      // A digit past the end of the parameters still takes both characters and adds nothing.
      ++i;
    } else if (c == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// host.exit_requested is checked before each line, so EXIT stops the loop at once.
void run_batch_file(BatchFile& batch, BatchHost& host, const OutputTarget& output) {
  while (!batch.at_end() && !host.exit_requested())
    run_line(batch.next_line(), batch, host, output);
}

}  // namespace upsift
