// The built-in stand-ins, one function per DOS program, and the archive formats behind
// them. The registry (stand_in_registry.cpp) maps the DOS names to these.
//
// Argument forms accepted (words after the program name, switches anywhere):
//   PKUNZIP -t ARCHIVE|WILDCARD            test (every match of a wildcard)
//   PKUNZIP [-o] ARCHIVE [NAMES|@LIST] [DIR] extract, replacing existing files
//   PKUNZIP -v ARCHIVE [NAMES|@LIST]       list
//   PKZIP -v ARCHIVE [NAMES|@LIST]         list: 0 when a named member is present
//   PKZIP [-!] -d ARCHIVE NAMES|@LIST      delete
//   PKZIP -a|-! ARCHIVE [NAMES]            create from the plain files of the current directory
//   ARJ t|l|e|x|d|a [-y ...] ARCHIVE [NAMES|!LIST] [DIR]
//   LHA t|l|x|e|d|a ARCHIVE [NAMES|@LIST] [DIR]
//   PKUNPAK [-t|-v] ARCHIVE [NAMES|@LIST] [DIR];  PKPAK -d|-a ARCHIVE [NAMES|@LIST]
//   RECOM -s FILE ARCHIVE (comment from FILE);  RECOM ARCHIVE (comment removed)
//   SCAN FILE|WILDCARD [/switches]         1 virus, 2 scanner failure, 0 clean
//   GIFTEST [/B:n] [/R:n] [/F:FILE] FILE;  TDCHECK FILE|WILDCARD...
#pragma once

#include "platform/stand_ins/archive_format.h"
#include "platform/stand_ins/stand_in.h"

namespace upsift {

const StandInFormat& zip_format();
const StandInFormat& arj_format();
const StandInFormat& lzh_format();
const StandInFormat& arc_format();

int pkunzip_stand_in(const std::vector<std::string>& args, StandInContext& context);
int pkzip_stand_in(const std::vector<std::string>& args, StandInContext& context);
int arj_stand_in(const std::vector<std::string>& args, StandInContext& context);
int lha_stand_in(const std::vector<std::string>& args, StandInContext& context);
int pkunpak_stand_in(const std::vector<std::string>& args, StandInContext& context);
int pkpak_stand_in(const std::vector<std::string>& args, StandInContext& context);
int recom_stand_in(const std::vector<std::string>& args, StandInContext& context);
int scan_stand_in(const std::vector<std::string>& args, StandInContext& context);
/// The command that runs one of this project's own checkers ("upsift-giftest",
/// "upsift-tdcheck"): the [tools.host] entry, else the program beside the running one, else
/// the bare name for the host PATH.
std::vector<std::string> own_checker_command(const HostConfig& config, const std::string& name);

int giftest_stand_in(const std::vector<std::string>& args, StandInContext& context);
int tdcheck_stand_in(const std::vector<std::string>& args, StandInContext& context);

}  // namespace upsift
