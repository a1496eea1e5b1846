// The checker's settings: its keys in KORVANE.INI and the values derived from them.
//
// The door start-up hands over the lines of KORVANE.INI it read; every line is offered
// each of the checker's keys through INIVALUE (a key anywhere in the line, any case; REM
// lines ignored; the last line holding a key wins). Values keep their case and are compared
// exactly later. The derived values follow once the command line has been examined.
#pragma once

#include <string>

#include "checker/run_state.h"
#include "door/korvane_ini.h"
#include "session/session.h"

namespace upsift {

/// Offers one configuration line every checker key, in the order of the key table.
void apply_setting_line(const std::string& line, RunState& state, Session& session);

/// Offers every line of the file every checker key.
void read_settings(const IniLines& ini, RunState& state, Session& session);

/// The number at the start of a text, rounded to the nearest integer (a half to the even
/// neighbour); leading blanks are skipped and a text without a number counts as 0.
int32_t setting_number(const std::string& text);

/// True for an age limit of the form MM/YY: a month 01..12, "/", a two-digit year.
bool old_file_date_valid(const std::string& value);

/// The batch file name for this node: upper case; on a system of several nodes the part
/// before the first "." plus the node number plus ".BAT"; on one node ".BAT" added when the
/// name has no ".". Empty stays empty.
std::string node_batch_name(const std::string& setting, int node_number, int node_count);

/// The family directory from the KORVANE value (a DOS path): everything up to and
/// including its last backslash, in upper case. Empty when the value holds no backslash.
std::string korvane_dir_of(const std::string& korvane_path);

/// Computes the derived values in order: DupeErrorLevel, SkipLevel, KorvaneDir (from
/// `korvane_path`, the KORVANE value as a DOS path; empty keeps the start-up's), NulSuffix,
/// CHECK DATE= "DELETE" as "DEL", CHECK CDROMS= "0" when empty, one trailing backslash off
/// JunkDir, and the node's DupeBatch. Returns false when OLD FILE DATE= is unusable, which
/// ends the run (the caller shows why); the values before that check are set either way.
bool derive_settings(RunState& state, Session& session, const std::string& korvane_path, bool diag);

/// WorkDrive ("X:") and WorkDir ("X:\UPWORKn"), formed once testing has been decided on.
void form_work_locations(RunState& state, const Session& session);

}  // namespace upsift
