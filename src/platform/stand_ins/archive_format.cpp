// The operations every archive format shares: reading the DOS argument forms and turning
// them into the format's primitives with the exit codes the checks rely on.
#include "platform/stand_ins/archive_format.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "platform/stand_ins/safe_extract.h"
#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

bool is_directory(const std::string& host_path) {
  struct stat info;
  return stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct MemberSelection {
  std::vector<std::string> patterns;  // DOS wildcards or names
  std::vector<std::string> listed;    // those of them read from list files
  std::string target_dir;             // host path, "" = none named
  bool list_unreadable = false;
};

// Sorts the words after the archive into member names, list files and a target directory.
MemberSelection select_members(StandInContext& context, const std::vector<std::string>& words,
                               bool allow_target) {
  MemberSelection selection;
  for (const std::string& word : words) {
    if (word.size() > 1 && (word[0] == '@' || word[0] == '!')) {
      auto names = read_name_list(host_path_of(context, word.substr(1)));
      if (!names) {
        selection.list_unreadable = true;
        continue;
      }
      selection.patterns.insert(selection.patterns.end(), names->begin(), names->end());
      selection.listed.insert(selection.listed.end(), names->begin(), names->end());
      continue;
    }
    // A path (a drive or a backslash in it) names the target even before it exists: extraction
    // into a missing directory then fails instead of landing in the current one.
    bool dir_form = word.find_first_of("\\:") != std::string::npos;
    if (allow_target && !has_wildcard(word) &&
        (dir_form || is_directory(host_path_of(context, word)))) {
      selection.target_dir = host_path_of(context, word);
      continue;
    }
    selection.patterns.push_back(word);
  }
  return selection;
}

// The one archive a word names (the first match of a wildcard), or "" with a message.
std::string existing_archive(StandInContext& context, const StandInFormat& format,
                             const std::string& archive_word) {
  std::vector<std::string> archives = archives_named(context, archive_word);
  if (archives.empty() || !is_plain_file(archives.front())) {
    show_line(context, format.name + ": archive not found: " + archive_word);
    return "";
  }
  return archives.front();
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The most names handed to a tool on one command line; beyond it the tool extracts
// everything (unzip compares every member with every name given) and the choice is made
// afterwards.
constexpr size_t kMostNamedMembers = 2000;

// True when a delete really happened: the archive still reads and none of `removed` is in
// it (a tool may answer 0 without doing anything), or, when every member went, the tool
// removed the emptied archive, as arj and arc do.
bool members_gone(StandInContext& context, const StandInFormat& format, const std::string& archive,
                  const std::vector<std::string>& before, const std::vector<std::string>& removed) {
  if (!is_plain_file(archive)) {
    if (removed.size() == before.size()) return true;
    show_line(context, format.name + ": the archive is gone after the delete");
    return false;
  }
  auto after = format.members(context, archive);
  if (!after) {
    if (removed.size() == before.size()) return true;  // zip leaves an empty archive
    show_line(context, format.name + ": the archive cannot be read after the delete");
    return false;
  }
  for (const std::string& name : removed) {
    if (std::find(after->begin(), after->end(), name) != after->end()) {
      show_line(context, format.name + ": " + name + " is still in the archive");
      return false;
    }
  }
  return true;
}

// How the words after the archive pick members: a name-only word (no wildcard, or a
// list-file line) whose base some member bears names those members literally; every other
// word is a DOS wildcard. Deciding which bases are borne takes one walk of the directory,
// holding only the words' own bases.
class MemberChooser {
 public:
  MemberChooser(const std::vector<std::string>& words, const std::vector<std::string>& listed)
      : words_(words), listed_(listed) {
    for (const std::string& word : words) {
      if (name_only(word)) candidates_.insert(upper(member_base_name(word)));
    }
  }
  bool needs_bases() const { return !candidates_.empty(); }
  /// Called for every member before `decide`, when `needs_bases`.
  void see(const std::string& member) {
    std::string base = upper(member_base_name(member));
    if (candidates_.count(base) > 0) borne_.insert(std::move(base));
  }
  void decide() {
    for (const std::string& word : words_) {
      std::string base = upper(member_base_name(word));
      if (name_only(word) && borne_.count(base) > 0) {
        literal_.insert(base);
      } else {
        patterns_.push_back(word);
      }
    }
  }
  bool chosen(const std::string& member) const {
    if (words_.empty()) return true;
    return (!literal_.empty() && literal_.count(upper(member_base_name(member))) > 0) ||
           (!patterns_.empty() && member_matches(member, patterns_));
  }

 private:
  bool name_only(const std::string& word) const {
    return !has_wildcard(word) || std::find(listed_.begin(), listed_.end(), word) != listed_.end();
  }
  const std::vector<std::string>& words_;
  const std::vector<std::string>& listed_;
  std::unordered_set<std::string> candidates_, borne_, literal_;
  std::vector<std::string> patterns_;
};

// Walks the archive's directory for a chooser: first for the borne bases when any word may
// be a name, leaving it ready to choose. False when the directory cannot be read.
bool prepare_chooser(StandInContext& context, const StandInFormat& format,
                     const std::string& archive, MemberChooser& chooser) {
  if (chooser.needs_bases() &&
      !format.visit_members(context, archive,
                            [&chooser](const std::string& member) { chooser.see(member); })) {
    return false;
  }
  chooser.decide();
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> StandInFormat::members(StandInContext& context,
                                                               const std::string& archive) const {
  std::vector<std::string> names;
  if (!visit_members(context, archive,
                     [&names](const std::string& name) { names.push_back(name); })) {
    return std::nullopt;
  }
  return names;
}

std::vector<std::string> members_named(const std::vector<std::string>& members,
                                       const std::vector<std::string>& words,
                                       const std::vector<std::string>& listed) {
  if (words.empty()) return members;
  MemberChooser chooser(words, listed);
  if (chooser.needs_bases()) {
    for (const std::string& member : members) chooser.see(member);
  }
  chooser.decide();
  std::vector<std::string> matched;
  for (const std::string& member : members) {
    if (chooser.chosen(member)) matched.push_back(member);
  }
  return matched;
}

void show_line(StandInContext& context, const std::string& text) {
  if (context.show) context.show(text + "\r\n");
}

int test_archives(StandInContext& context, const StandInFormat& format,
                  const std::string& archive_word) {
  std::vector<std::string> archives = archives_named(context, archive_word);
  if (archives.empty()) {
    show_line(context, format.name + ": no archive matches " + archive_word);
    return kNoArchive;
  }
  for (const std::string& archive : archives) {
    if (!is_plain_file(archive)) {
      show_line(context, format.name + ": archive not found: " + archive_word);
      return kNoArchive;
    }
    int code = format.test(context, archive);
    if (code != 0) return code;
  }
  return 0;
}

int extract_members(StandInContext& context, const StandInFormat& format,
                    const std::string& archive_word, const std::vector<std::string>& words) {
  std::string archive = existing_archive(context, format, archive_word);
  if (archive.empty()) return kNoArchive;
  MemberSelection selection = select_members(context, words, true);
  if (selection.list_unreadable && selection.patterns.empty()) return kListUnreadable;
  ExtractRequest request;
  request.target_dir =
      selection.target_dir.empty() ? current_host_dir(context) : selection.target_dir;
  request.patterns = selection.patterns;
  request.limit_bytes = context.config.extract_limit_mb * 1024 * 1024;
  // The members to write, chosen from the archive's own directory and named to the tool; an
  // archive whose directory cannot be read is extracted whole and its files chosen by the
  // patterns. The directory is walked, never held: the members and the matches are
  // counted, and the chosen names kept only while they could still be handed to the tool.
  std::vector<std::string> named;
  std::unordered_set<std::string> kept;  // at most kMostNamedMembers bases
  NameHashSet kept_hashes;               // beyond that, the chosen bases as hashes
  if (!selection.patterns.empty()) {
    MemberChooser chooser(selection.patterns, selection.listed);
    size_t total = 0, matched = 0;
    bool readable = prepare_chooser(context, format, archive, chooser) &&
                    format.visit_members(context, archive, [&](const std::string& member) {
                      ++total;
                      if (!chooser.chosen(member)) return;
                      if (++matched <= kMostNamedMembers) {
                        named.push_back(member);
                      } else if (!named.empty()) {
                        std::vector<std::string>().swap(named);
                      }
                    });
    if (readable && matched == 0) {
      show_line(context, format.name + ": no member extracted");
      return kNoMatch;
    }
    if (!readable || matched == total) {
      // Every member chosen: the tool extracts the whole archive and the patterns decide
      // what is kept, as for an archive whose directory cannot be read. A file the tool
      // wrote under another spelling than the directory's is kept rather than lost to the
      // scan.
      std::vector<std::string>().swap(named);
    } else if (matched <= kMostNamedMembers) {
      kept.reserve(named.size());
      for (const std::string& name : named) kept.insert(upper(member_base_name(name)));
      request.wanted = [&kept](const std::string& base) { return kept.count(upper(base)) > 0; };
    } else {
      // Too many to name: the tool extracts everything and the chosen bases filter it.
      readable = format.visit_members(context, archive, [&](const std::string& member) {
        if (chooser.chosen(member)) kept_hashes.insert(member_base_name(member));
      });
      if (readable) {
        request.wanted = [&kept_hashes](const std::string& base) {
          return kept_hashes.contains(base);
        };
      }
    }
  }
  ExtractResult result = safe_extract(request, [&](const std::string& dir) {
    return format.extract(context, archive, dir, named);
  });
  if (result.over_limit) {
    show_line(context, format.name + ": extraction over the limit of " +
                           std::to_string(context.config.extract_limit_mb) + " MB; nothing kept");
  } else if (result.landed == 0) {
    show_line(context, format.name + ": no member extracted");
  }
  return result.exit_code() == 1 ? kNoMatch : result.exit_code();
}

int list_members(StandInContext& context, const StandInFormat& format,
                 const std::string& archive_word, const std::vector<std::string>& words) {
  std::string archive = existing_archive(context, format, archive_word);
  if (archive.empty()) return kNoArchive;
  auto members = format.members(context, archive);
  if (!members) return kNoArchive;
  MemberSelection selection = select_members(context, words, false);
  if (selection.list_unreadable && selection.patterns.empty()) return kListUnreadable;
  if (words.empty()) {
    for (const std::string& member : *members) show_line(context, member);
    return 0;
  }
  std::vector<std::string> matched = members_named(*members, selection.patterns, selection.listed);
  for (const std::string& member : matched) show_line(context, member);
  return matched.empty() ? kNoMatch : 0;
}

int delete_members(StandInContext& context, const StandInFormat& format,
                   const std::string& archive_word, const std::vector<std::string>& words) {
  std::string archive = existing_archive(context, format, archive_word);
  if (archive.empty()) return kNoArchive;
  auto members = format.members(context, archive);
  if (!members) return kNoArchive;
  MemberSelection selection = select_members(context, words, false);
  if (selection.list_unreadable && selection.patterns.empty()) return kListUnreadable;
  if (selection.patterns.empty()) return kBadArguments;
  std::vector<std::string> matched = members_named(*members, selection.patterns, selection.listed);
  if (matched.empty()) {
    show_line(context, format.name + ": nothing to delete");
    return kNoMatch;
  }
  int code = format.remove(context, archive, matched);
  if (code == 0 && !members_gone(context, format, archive, *members, matched)) {
    return kNotChanged;
  }
  return code;
}

int create_archive(StandInContext& context, const StandInFormat& format,
                   const std::string& archive_word, const std::vector<std::string>& words) {
  std::string archive = host_path_of(context, archive_word);
  std::string dir = current_host_dir(context);
  std::vector<std::string> files;
  for (const std::string& file : plain_files_in(dir, "")) {
    if (same_file(dir + "/" + file, archive)) continue;
    if (member_matches(file, words)) files.push_back(file);
  }
  if (files.empty()) {
    show_line(context, format.name + ": no files to pack");
    return kNoMatch;
  }
  int code = format.create(context, archive, dir, files);
  if (code == 0 && !is_plain_file(archive)) return kNoArchive;
  if (code == 0 && !format.members(context, archive)) {
    show_line(context, format.name + ": the new archive cannot be read");
    return kNotChanged;
  }
  return code;
}

int run_letter_command(StandInContext& context, const StandInFormat& format,
                       const std::vector<std::string>& args, const std::string& create_letters) {
  StandInArgs sorted = split_stand_in_args(args);
  if (sorted.words.size() < 2 || sorted.words[0].size() != 1) {
    show_line(context, format.name + ": command and archive expected");
    return kBadArguments;
  }
  const char command =
      static_cast<char>(std::tolower(static_cast<unsigned char>(sorted.words[0][0])));
  const std::string& archive = sorted.words[1];
  const std::vector<std::string> rest(sorted.words.begin() + 2, sorted.words.end());
  switch (command) {
    case 't':
      return test_archives(context, format, archive);
    case 'l':
    case 'v':
      return list_members(context, format, archive, rest);
    case 'e':
    case 'x':
      return extract_members(context, format, archive, rest);
    case 'd':
      return delete_members(context, format, archive, rest);
    default:
      if (create_letters.find(command) != std::string::npos) {
        return create_archive(context, format, archive, rest);
      }
      show_line(context, format.name + ": command not supported: " + sorted.words[0]);
      return kBadArguments;
  }
}

}  // namespace upsift
