// Choosing a drop-file reader and running it on the file (see drop_file_readers.h).
#include "door/drop_file_readers.h"

#include "platform/dos/dos_files.h"
#include "terminal/dos_names.h"

namespace upsift {
namespace {

// These are the byte counts asked of read_file; the decoders are written to take fewer when a file
// is short.
constexpr size_t kPcboardRecord = 128;
constexpr size_t kUsersRecord = 258;

// A path that still begins with "/" is a host path of the BBS that lies outside every
// drive; it counts as missing rather than being taken as a DOS name.
bool drop_file_opens(DosFileSystem& files, const std::string& path) {
  // An empty path or a leading "/" fails before NOFILE is asked at all.
  if (path.empty() || path[0] == '/') return false;
  return !NOFILE(files, path);
}

// DOOR.SYS names the BBS's main directory, which a Linux BBS may give as a host path.
FileProbe probe_on(DosFileSystem& files) {
  // The probe holds `files` by reference, so it must not outlive the DosFileSystem; read_doorsys
  // uses it only while parse_doorsys runs.
  return [&files](const std::string& dos_path) {
    if (dos_path.empty() || dos_path[0] != '/') return drop_file_opens(files, dos_path);
    std::string host = dos_path;
    // A host path joined with DOS separators becomes a single host path, e.g.
    // "/srv/bbs\DUMMYLOK.DAT" becomes "/srv/bbs/DUMMYLOK.DAT".
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
    // When no DOS path corresponds to the host path, the probe answers false and the file counts
    // as missing.
    auto converted = files.dos_path_of_host(host);
    return converted && drop_file_opens(files, *converted);
  };
}

using Parser = void (*)(Session&, TextReader&);

// This is the common path for readers that need only the text file at DropPath. A missing file
// returns 1 before the parser runs, so the session is untouched; errors from the parser propagate.
int16_t read_text(Session& s, DosFileSystem& files, Parser parse) {
  if (!drop_file_opens(files, s.DropPath)) return 1;
  auto file = files.open_text(s.DropPath);
  parse(s, *file);
  return 0;
}

}  // namespace

// A name must match whole, apart from case: "door.sy" and "DORINFO1.DEF" select nothing.
std::optional<DropFormat> drop_format_of(std::string_view drop_name) {
  static constexpr struct {
    std::string_view name;
    DropFormat format;
  } kNames[] = {{"DOOR.SYS", DropFormat::kDoorSys},       {"SFDOORS.DAT", DropFormat::kSfDoors},
                {"CHAIN.TXT", DropFormat::kChain},        {"DORINFO", DropFormat::kDorinfo},
                {"PCBOARD.SYS", DropFormat::kPcboardSys}, {"CALLINFO.BBS", DropFormat::kCallinfo},
                {"DOOR32.SYS", DropFormat::kDoor32Sys}};
  for (const auto& entry : kNames) {
    if (same_name(entry.name, drop_name)) return entry.format;
  }
  return std::nullopt;
}

// Every enumerator has a case, so the final return is reached only for a value outside the enum.
int16_t read_drop_file(Session& s, DosFileSystem& files, DropFormat format) {
  switch (format) {
    case DropFormat::kDoorSys:
      return read_doorsys(s, files);
    case DropFormat::kSfDoors:
      return read_sfdoors(s, files);
    case DropFormat::kChain:
      return read_chain(s, files);
    case DropFormat::kDorinfo:
      return read_dorinfo(s, files);
    case DropFormat::kPcboardSys:
      return read_pcbsys(s, files);
    case DropFormat::kCallinfo:
      return read_callinfo(s, files);
    case DropFormat::kDoor32Sys:
      return read_door32sys(s, files);
  }
  return 1;
}

int16_t read_doorsys(Session& s, DosFileSystem& files) {
  // The routine name is set even when the file turns out to be missing; SFDOORS.DAT, CHAIN.TXT,
  // DORINFO and CALLINFO.BBS leave it as it was.
  s.CurrentRoutine = "read.doorsys";
  if (!drop_file_opens(files, s.DropPath)) return 1;
  auto file = files.open_text(s.DropPath);
  // The probe goes through the same path rules, so DUMMYLOK.DAT under a host-style main directory
  // is still found.
  parse_doorsys(s, *file, probe_on(files));
  return 0;
}

int16_t read_sfdoors(Session& s, DosFileSystem& files) {
  return read_text(s, files, parse_sfdoors);
}
int16_t read_chain(Session& s, DosFileSystem& files) {
  return read_text(s, files, parse_chain);
}
int16_t read_dorinfo(Session& s, DosFileSystem& files) {
  return read_text(s, files, parse_dorinfo);
}
int16_t read_callinfo(Session& s, DosFileSystem& files) {
  return read_text(s, files, parse_callinfo);
}

int16_t read_door32sys(Session& s, DosFileSystem& files) {
  s.CurrentRoutine = "read.door32sys";
  return read_text(s, files, parse_door32sys);
}

int16_t read_pcbsys(Session& s, DosFileSystem& files) {
  s.CurrentRoutine = "read.pcbsys";
  // PCBOARD.SYS is looked up in DropDir; DropPath is not used.
  std::string pcboard = s.DropDir + "\\PCBOARD.SYS";
  if (!drop_file_opens(files, pcboard)) return 1;
  decode_pcboard_sys(s, files.read_file(pcboard, kPcboardRecord));
  // The name is switched before USERS.SYS is read, so errors from that part carry the second name.
  s.CurrentRoutine = "read.pcbuser";
  std::string users = s.DropDir + "\\USERS.SYS";
  // A missing USERS.SYS still returns 0; the fields it would supply keep their earlier values.
  if (drop_file_opens(files, users)) decode_users_sys(s, files.read_file(users, kUsersRecord));
  return 0;
}

}  // namespace upsift
