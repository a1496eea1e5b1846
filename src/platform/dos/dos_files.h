// DOS-style file services over the host's directories.
//
// Everything above the platform speaks DOS paths ("C:\UPWORK1\X123", "\", "D:", "FOO.ZIP").
// A drive letter maps to a host directory (the configuration's [drives]); each component is
// matched against the existing entries without regard to case, and a component that does
// not exist keeps the case written. "." and ".." are refused (error 64), so no DOS path
// leaves its drive. Failures raise RunTimeError with the classic codes; an unmapped drive
// raises 68, except for `can_open` (false) and `dir_exists` (false).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/clock.h"

namespace upsift {

/// One entry of a directory search, as DOS returns it.
struct DosDirEntry {
  uint8_t attribute = 0x20;  // archive bit set, plain file
  uint16_t time = 0;         // packed: hour << 11 | minute << 5 | second / 2
  uint16_t date = 0;         // packed: (year - 1980) << 9 | month << 5 | day
  uint32_t size = 0;         // clamped to 2^31 - 1
  std::string name;          // host name as it stands (case kept)
};

/// Packs a local date and time into DOS form, clamped to 1980-01-01 .. 2107-12-31.
uint16_t pack_dos_date(int year, int month, int day);
uint16_t pack_dos_time(int hour, int minute, int second);

/// The packed date and time of a local date and time. Before 1980 gives 1980-01-01 00:00:00,
/// after 2107 gives 2107-12-31 23:59:58.
struct DosStamp {
  uint16_t date = 0;
  uint16_t time = 0;
};
DosStamp dos_stamp(const LocalDateTime& t);

/// A text file open for reading line by line (KORVANE.INI, drop files, lists). Lines end at
/// CR LF or a lone LF; the end is not part of the line. Reading past the end raises 62.
class TextReader {
 public:
  virtual ~TextReader() = default;
  virtual bool eof() = 0;
  virtual std::string read_line() = 0;
  /// Reads up to n raw bytes from the current position ("" at the end; never raises).
  virtual std::string read_bytes(size_t n) = 0;
  virtual void rewind() = 0;
};

/// A lock held on a file, released when the object goes.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;

  // --- Current drive and directory -------------------------------------------------------
  /// The current drive letter, upper case.
  virtual char current_drive() const = 0;
  /// Changes the current drive (68 when unmapped).
  virtual void set_current_drive(char drive) = 0;
  /// The current directory of a drive (0 = current drive), as "\" or "\A\B".
  virtual std::string current_dir(char drive = 0) const = 0;
  /// Changes the current directory ("CD path"); a path with a drive changes that drive's
  /// directory, as in DOS. The host working directory follows the current DOS directory.
  virtual void change_dir(const std::string& path) = 0;

  // --- Directories -----------------------------------------------------------------------
  /// True for an existing directory; "\", "X:" and "X:\" exist when X is mapped; "" is false.
  virtual bool dir_exists(const std::string& path) = 0;
  virtual void make_dir(const std::string& path) = 0;    // one level
  virtual void remove_dir(const std::string& path) = 0;  // must be empty
  /// Removes everything inside a directory: files of any name (hidden ones too) and
  /// subdirectories with all they hold. A link is removed as a link and never followed, and
  /// nothing on another file system or outside the directory is touched; the directory
  /// itself stays. An entry that cannot be removed is left and the rest goes on: false when
  /// anything is left. Raises for a missing directory (76) and refuses a drive's root (75).
  virtual bool empty_dir(const std::string& path) = 0;

  // --- Files -----------------------------------------------------------------------------
  /// True when the file can be opened for reading. Never raises, never prompts: a
  /// directory, a missing file or an unmapped drive is false. Only the first 79 characters
  /// of the path count.
  virtual bool can_open(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  /// Plain files matching a DOS wildcard in a directory, in byte order of their names.
  /// No match gives an empty list (never an error); a missing directory raises 76.
  virtual std::vector<DosDirEntry> find(const std::string& pattern) = 0;
  /// The same files as `find`, handed to `each` one at a time in no set order, so a large
  /// directory is read without holding its list. Raises as `find` does.
  virtual void visit(const std::string& pattern,
                     const std::function<void(const DosDirEntry&)>& each) {
    for (const DosDirEntry& entry : find(pattern)) each(entry);
  }
  /// Deletes one file, or every plain file matching a wildcard (53 when none matches).
  virtual void remove(const std::string& path_or_wildcard) = 0;
  /// Copies a file, replacing the target. A directory as target keeps the name.
  virtual void copy(const std::string& from, const std::string& to) = 0;
  virtual void rename(const std::string& from, const std::string& to) = 0;
  virtual int64_t file_length(const std::string& path) = 0;
  /// Creates (or truncates) a file with the given bytes.
  virtual void write_file(const std::string& path, const std::string& bytes) = 0;
  /// Takes the exclusive lock of a lock file (created empty when missing), waiting up to
  /// `wait_ms` for another process that holds it; held until the returned object goes, or
  /// the process ends. Nothing when the wait ran out.
  virtual std::unique_ptr<HeldLock> lock(const std::string& path, int64_t wait_ms) = 0;
  /// Creates an empty file only when no file of that name stands there; false when one
  /// does. Atomic, so of processes asking for one name at once exactly one gets it.
  virtual bool create_new(const std::string& path) = 0;
  /// Appends the bytes with one write, so records of nodes writing at once never mix.
  virtual void append_file(const std::string& path, const std::string& bytes) = 0;
  /// Up to n bytes from the start of a file (the whole file when n is 0).
  virtual std::string read_file(const std::string& path, size_t n = 0) = 0;
  virtual std::unique_ptr<TextReader> open_text(const std::string& path) = 0;

  // --- Space -----------------------------------------------------------------------------
  /// Free bytes on a drive (0 = current), -1 when the host cannot tell.
  virtual int64_t free_bytes(char drive = 0) = 0;
  /// Memory available to the program, in bytes.
  virtual int64_t free_memory() = 0;

  // --- Host side, for the command interpreter and the BBS's own paths --------------------
  /// The host path a DOS path resolves to (the file need not exist).
  virtual std::string host_path(const std::string& dos_path) = 0;
  /// The DOS path for a host path through the drive with the longest matching directory,
  /// or nothing when it lies outside every drive.
  virtual std::optional<std::string> dos_path_of_host(const std::string& host_path) = 0;
  /// The full DOS path ("C:\A\B") of a path relative to the current drive and directory.
  virtual std::string full_path(const std::string& dos_path) = 0;
};

/// DOS wildcard match: '?' one character, '*' any run, case-insensitive; "*.*" matches every
/// name, with or without a dot.
bool dos_wildcard_match(const std::string& pattern, const std::string& name);
bool has_wildcard(const std::string& text);

/// The real file system over the host's directories. `drives` maps upper-case letters to
/// existing host directories. The current drive and directory start as the DOS form of the
/// process's working directory (root of C when it lies outside every drive).
std::unique_ptr<DosFileSystem> make_posix_dos_file_system(
    const std::map<char, std::string>& drives);

/// The door's NOFILE: true when no file can be opened for reading at the DOS path (an empty
/// path names none). Only the first 79 characters count, as in the door's path buffer.
inline bool NOFILE(DosFileSystem& files, const std::string& path) {
  return path.empty() || !files.can_open(path.substr(0, 79));
}

}  // namespace upsift
