// What every stand-in needs: reading its DOS words, finding the archives and list files
// they name on the host, running a Linux tool under the time limit, and matching member
// names the DOS way.
//
// Stand-ins run in the door's process with the current DOS directory as the host working
// directory. A Linux tool that cannot be started raises run-time error 53 after a line on
// the local screen, the same as a DOS program that is missing, so a missing tool can never
// pass an upload.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/stand_ins/stand_in.h"

namespace upsift {

/// The words of a stand-in's command tail, sorted into switches (words beginning with
/// `switch_char`) and the rest, each kept in order.
struct StandInArgs {
  std::vector<std::string> switches;
  std::vector<std::string> words;
  /// True when a switch equal to `name` (without regard to case) was given.
  bool has(const std::string& name) const;
  /// False, with a line on the local screen, when a switch is not one of `known`.
  bool only(StandInContext& context, const std::string& program,
            std::initializer_list<const char*> known) const;
};
StandInArgs split_stand_in_args(const std::vector<std::string>& args, char switch_char = '-');

/// The command that runs Linux tool `tool`: the [tools.host] entry split into words, or the
/// tool's own name.
std::vector<std::string> host_tool_command(const HostConfig& config, const std::string& tool);

/// An archiver's command line with its [tools.host] replacement, when the host
/// configuration names one for the program (unzip, zip, arj, arc, nomarch, lhasa): the
/// replacement's words, then the arguments. Other programs are returned as given (the
/// scanner and the checkers look their entries up themselves).
std::vector<std::string> with_host_archiver(const HostConfig& config,
                                            const std::vector<std::string>& argv);

/// A [tools.host] command's words: split at blanks and tabs, except inside double quotes,
/// which group a word and are removed (`--database="/srv/my bbs/clamav"`). No shell runs it.
std::vector<std::string> host_command_words(const std::string& command);

/// Runs a Linux tool in `cwd` ("" = the working directory) under the configured time limit
/// and shows its output. Raises RunTimeError 53 when it cannot be started.
ProcessResult run_host_tool(StandInContext& context, const std::vector<std::string>& argv,
                            const std::string& cwd = "");

/// The host path of a DOS word naming a file or directory. A trailing "\" (other than the
/// root's) is dropped first, so "C:\WORK\" names the directory.
std::string host_path_of(StandInContext& context, const std::string& dos_word);

/// The host directory of the current DOS directory.
std::string current_host_dir(StandInContext& context);

/// The archives a DOS word names: with a wildcard, every plain file of that directory
/// whose name matches (sorted by name); without one, the one host path, existing or not.
std::vector<std::string> archives_named(StandInContext& context, const std::string& dos_word);

/// The names in a list file (one per line; CR LF or LF; blank lines and surrounding blanks
/// dropped). Nothing when the file cannot be read.
std::optional<std::vector<std::string>> read_name_list(const std::string& host_path);

/// The member name without its directories ("/" or "\") or drive ("C:").
std::string member_base_name(const std::string& member_name);

/// True when the member's base name matches one of the DOS wildcards (without regard to
/// case); an empty list matches every member.
bool member_matches(const std::string& member_name, const std::vector<std::string>& patterns);

/// The plain, visible files of a host directory (no links, no names beginning with "."),
/// sorted by name, without `except` (compared without regard to case).
std::vector<std::string> plain_files_in(const std::string& host_dir, const std::string& except);

/// True for an existing regular file (links not followed).
bool is_plain_file(const std::string& host_path);

/// The directory part of a host path ("." when there is none).
std::string host_dir_of(const std::string& host_path);

/// Escapes the characters Info-ZIP reads as wildcards in names ("[" ... "]", "*", "?").
std::string escape_zip_wildcards(const std::string& name);

/// A 64-bit hash of a name the DOS way: every case of one name gives the same value. The
/// values hold within one process only (the hash is seeded when it starts).
uint64_t case_blind_hash(const std::string& name);

/// A set of case-blind name hashes in one flat table (at most three quarters full), for
/// sets of names as large as an archive. A miss is certain; a hit may, rarely, be another
/// name: with 64-bit words about never, with 32-bit words (half the room) about once in
/// 2^32 / size lookups, so a caller that confirms hits on the disk can use those.
template <typename Word>
class BasicNameHashSet {
 public:
  void insert(const std::string& name) { insert_word(word_of(name)); }
  bool contains(const std::string& name) const {
    if (slots_.empty()) return false;
    const Word word = word_of(name);
    const size_t mask = slots_.size() - 1;
    for (size_t at = word & mask;; at = (at + 1) & mask) {
      if (slots_[at] == word) return true;
      if (slots_[at] == 0) return false;
    }
  }

 private:
  static Word word_of(const std::string& name) {
    const Word word = static_cast<Word>(case_blind_hash(name));
    return word == 0 ? 1 : word;  // 0 marks a free slot
  }
  void insert_word(Word word) {
    if ((used_ + 1) * 4 > slots_.size() * 3) {
      std::vector<Word> old = std::move(slots_);
      slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
      used_ = 0;
      for (Word kept : old) {
        if (kept != 0) insert_word(kept);
      }
    }
    const size_t mask = slots_.size() - 1;
    for (size_t at = word & mask;; at = (at + 1) & mask) {
      if (slots_[at] == word) return;
      if (slots_[at] == 0) {
        slots_[at] = word;
        ++used_;
        return;
      }
    }
  }
  std::vector<Word> slots_;
  size_t used_ = 0;
};
using NameHashSet = BasicNameHashSet<uint64_t>;
using NameFilter = BasicNameHashSet<uint32_t>;

}  // namespace upsift
