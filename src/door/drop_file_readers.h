// The drop-file readers: the file the BBS writes for this call, copied into the session.
//
// Seven formats are understood. Start-up picks one by the drop file's name and runs it
// once. Each `read_*` opens its file, copies the fields the door uses into the session and
// returns 0, or returns 1 without assigning anything when the file is missing. The
// `parse_*` and `decode_*` functions do the work on an open file or a record's bytes, so
// tests and fuzz targets can feed them byte strings.
//
// What a short file does depends on the format: DOOR.SYS, DOOR32.SYS and CALLINFO.BBS keep
// the values read so far and succeed; SFDOORS.DAT, CHAIN.TXT and DORINFOx.DEF raise
// run-time error 62 from the reader (the error trap reports it). PCBOARD.SYS and USERS.SYS
// are binary records: fields beyond the end of a short file read as 0 and blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"
#include "session/session.h"

namespace upsift {

enum class DropFormat { kDoorSys, kSfDoors, kChain, kDorinfo, kPcboardSys, kCallinfo, kDoor32Sys };

/// The format a drop-file name selects ("DOOR.SYS", "door32.sys", "DORINFO", ...), in any
/// case; nothing for a name the door does not know. The caller reduces DORINFOx.DEF to "DORINFO".
std::optional<DropFormat> drop_format_of(std::string_view drop_name);

/// Runs the reader of the format on the session's DropPath (PCBOARD.SYS: DropDir).
/// 0 when read, 1 when the file is missing. May raise RunTimeError (62 for a short file of
/// a strict format).
int16_t read_drop_file(Session& session, DosFileSystem& files, DropFormat format);

int16_t read_doorsys(Session& session, DosFileSystem& files);
int16_t read_sfdoors(Session& session, DosFileSystem& files);
int16_t read_chain(Session& session, DosFileSystem& files);
int16_t read_dorinfo(Session& session, DosFileSystem& files);
/// PCBOARD.SYS in DropDir, then USERS.SYS beside it when that exists.
int16_t read_pcbsys(Session& session, DosFileSystem& files);
int16_t read_callinfo(Session& session, DosFileSystem& files);
int16_t read_door32sys(Session& session, DosFileSystem& files);

/// Answers whether a file (a DOS path) can be opened; DOOR.SYS asks it about DUMMYLOK.DAT.
using FileProbe = std::function<bool(const std::string& dos_path)>;

void parse_doorsys(Session& session, TextReader& file, const FileProbe& can_open);
void parse_sfdoors(Session& session, TextReader& file);
void parse_chain(Session& session, TextReader& file);
void parse_dorinfo(Session& session, TextReader& file);
void parse_callinfo(Session& session, TextReader& file);
void parse_door32sys(Session& session, TextReader& file);
/// The first 128 bytes of PCBOARD.SYS (fewer when the file is short).
void decode_pcboard_sys(Session& session, std::string_view record);
/// The first 258 bytes of USERS.SYS (fewer when the file is short).
void decode_users_sys(Session& session, std::string_view record);

}  // namespace upsift
