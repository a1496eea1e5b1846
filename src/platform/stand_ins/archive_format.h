// One archive format as the stand-ins drive it, and the operations every format shares.
//
// A format supplies five primitives (test one archive, extract members into a private
// directory, name the members, delete members by exact name, create from files of the
// current directory); the shared operations below turn the DOS argument forms into calls
// of them: wildcard archive names, member wildcards matched the DOS way, list files, a
// target directory, and exit codes the checks read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/stand_ins/stand_in.h"

namespace upsift {

struct StandInFormat {
  std::string name;  // "ZIP", shown in messages
  /// The tool's exit code for testing one existing archive (0 sound).
  std::function<int(StandInContext&, const std::string& archive)> test;
  /// Extracts the members stored under `names` (exact stored names, taken literally; none =
  /// every member) into `dir`, without paths; true when the tool reported no damage.
  std::function<bool(StandInContext&, const std::string& archive, const std::string& dir,
                     const std::vector<std::string>& names)>
      extract;
  /// Hands each stored member name (directories left out) to `visit`, in stored order,
  /// holding no list of them; false when the archive cannot be read, possibly after some
  /// names were handed.
  std::function<bool(StandInContext&, const std::string& archive,
                     const std::function<void(const std::string&)>& visit)>
      visit_members;
  /// Deletes the named members (exact stored names, at least one); the exit code.
  std::function<int(StandInContext&, const std::string& archive,
                    const std::vector<std::string>& names)>
      remove;
  /// Packs `files` (plain names in `dir`) into a new or existing archive; the exit code.
  std::function<int(StandInContext&, const std::string& archive, const std::string& dir,
                    const std::vector<std::string>& files)>
      create;

  /// The stored member names as a list, for the forms that need one (listing, deleting);
  /// nothing when unreadable.
  std::optional<std::vector<std::string>> members(StandInContext& context,
                                                  const std::string& archive) const;
};

/// Exit codes of the shared operations (beyond the tools' own).
constexpr int kNoMatch = 11;        // nothing matched
constexpr int kBadArguments = 16;   // the command line is not one the stand-in knows
constexpr int kNoArchive = 9;       // the archive does not exist or cannot be read
constexpr int kListUnreadable = 6;  // the list file is missing
constexpr int kNotChanged = 10;     // the tool answered 0, but the archive did not change

/// `archive_word` may be a DOS wildcard: every match is tested; the first failing code
/// (kNoArchive when nothing matches) or 0.
int test_archives(StandInContext& context, const StandInFormat& format,
                  const std::string& archive_word);

/// Extracts the members matching `words` (names, DOS wildcards, "@LIST"/"!LIST"; none =
/// all) into the current directory or the target directory among `words` (a word without
/// wildcards holding a drive or "\", or naming an existing directory). 0 when at least one
/// landed. The members are chosen from the archive's directory and named to the tool, so
/// only they are written; when none matches, no tool runs.
int extract_members(StandInContext& context, const StandInFormat& format,
                    const std::string& archive_word, const std::vector<std::string>& words);

/// A list-file line (one of `listed`) or a word without wildcards that is some member's
/// stored base name, compared without regard to case, names those members only, wildcard
/// characters and all; any other word is a DOS wildcard. So "*.GIF" on a command line means
/// every picture, a member stored as "*.GIF" among them, while the line "*.GIF" in a list
/// file names that member alone. The stored names matching `words` (an empty list matches
/// every member).
std::vector<std::string> members_named(const std::vector<std::string>& members,
                                       const std::vector<std::string>& words,
                                       const std::vector<std::string>& listed = {});

/// 0 when at least one member matches `words` (as for extraction); kNoMatch otherwise.
/// Without words, shows the member names and answers 0.
int list_members(StandInContext& context, const StandInFormat& format,
                 const std::string& archive_word, const std::vector<std::string>& words);

/// Deletes the members matching `words`; kNoMatch (archive untouched) when none does. The
/// archive is read again afterwards: a member still in it gives kNotChanged, whatever the
/// tool answered.
int delete_members(StandInContext& context, const StandInFormat& format,
                   const std::string& archive_word, const std::vector<std::string>& words);

/// Packs every plain file of the current directory (or those matching `words`) into the
/// named archive; 0 when the archive was written.
int create_archive(StandInContext& context, const StandInFormat& format,
                   const std::string& archive_word, const std::vector<std::string>& words);

/// The command-letter form ARJ and LHA share: a letter (t test, l/v list, e/x extract,
/// d delete, or one of `create_letters`), the archive, then names, wildcards or a list file.
/// Switches other than the letter change nothing the checks rely on.
int run_letter_command(StandInContext& context, const StandInFormat& format,
                       const std::vector<std::string>& args, const std::string& create_letters);

/// Shows a one-line message of a stand-in on the local screen.
void show_line(StandInContext& context, const std::string& text);

}  // namespace upsift
