// The checker's run state: the one record of what the checks share during a run.
//
// Owned by main for the whole run and passed by reference (inside the Checker context) to
// every routine of the checker and the checks. Every text starts empty and every number 0;
// the settings hold the KORVANE.INI values as written (case kept), the derived values are
// filled once the command line has been examined.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace upsift {

/// A report file that could not be written, for ERROR.LOG at the end of the run.
struct UnwrittenReport {
  std::string path;
  std::string routine;
  int code = 0;
};

struct RunState {
  // --- Where the run started (restored by CLEANUP) ----------------------------------------
  std::string StartDrive;  // "C:"
  std::string StartDir;    // "C:\BBS"

  // --- The upload --------------------------------------------------------------------------
  std::string UploadPath;      // full path from FILE=
  std::string UploadDir;       // without the final backslash
  std::string UploadName;      // file name part
  std::string UploadExt;       // text after the first "." of the name; "" when none
  std::string UploadDescFile;  // UPDESC= (PCBoard)
  std::vector<std::string> NoTestList;

  // --- Shared check state -------------------------------------------------------------------
  /// Exit code 0..255 of the last tool; 0 = success. Checks also set it themselves.
  int16_t ExitLevel = 0;
  /// The code the exit-code catcher read last; kept when a command runs no program.
  int16_t CaughtExitCode = 0;
  /// One coloured cell per finished check.
  std::string StatusLine;
  /// " >NUL", or "" with DIAG so that tool output stays visible on the local screen.
  std::string NulSuffix;
  std::string BusyColour;
  /// The files the age test dates (at least one): counted by the main flow right before
  /// TEST.AGE runs.
  size_t FileCount = 1;
  /// The newest file's date when the age test passed: "mm-dd-yyyy", and "Month, yyyy." for
  /// the description files.
  std::string NewestDate;
  std::string NewestText;

  // --- Work locations ------------------------------------------------------------------------
  std::string WorkDrive;  // the setting, then "X:"
  std::string WorkDir;    // "X:\UPWORKn"
  std::string JunkDir;    // without a trailing backslash once derived
  /// The name the upload got in JunkDir once moved there ("" until then): its own, or a
  /// numbered variant when an earlier upload of that name waits for the sysop.
  std::string JunkName;
  /// Set when a check deleted the upload itself (a virus with BAD FILES=DELETE).
  bool UploadDeleted = false;

  // --- Settings from KORVANE.INI (values as written) ---------------------------------------
  std::string BadFiles;            // BAD FILES=: "DELETE", "MOVE", other = leave in place
  std::string SkipTestLevel;       // SKIP TEST LEVEL=
  std::string VirusTester;         // VIRUS TESTER=
  std::string CheckDate;           // CHECK DATE=: "NO", "DEL" (after deriving), other
  std::string OldFileDate;         // OLD FILE DATE=: MM/YY
  std::string TestGif;             // TEST GIF=
  std::string AddGifResolution;    // ADD GIF RESOLUTION=
  std::string UseUploadDate;       // USE UPLOAD DATE=
  std::string TestTd0;             // TEST TD0=
  std::string ExtractDiz;          // EXTRACT FILE_ID.DIZ=
  std::string ConvertTo;           // CONVERT ARCHIVE TO=: "NONE", "ZIP", "ZIP!", "ARJ", ...
  std::string AddZipComments;      // ADD UPSIFT ZIP COMMENTS=
  std::string DupeBatch;           // DUPE CHECK BATCH FILE=, then the node's batch name
  std::string DupeErrorLevelText;  // DUPE ERRORLEVEL=
  std::string CheckCdroms;         // CHECK CDROMS=, "0" when empty after deriving

  // --- Derived numbers ------------------------------------------------------------------------
  int32_t DupeErrorLevel = 0;
  int32_t SkipLevel = 0;

  // --- The sysop's log -------------------------------------------------------------------------
  /// The cell labels of the checks that did their work, in order (also in plain mode).
  std::vector<std::string> ChecksRun;
  /// Why the upload was rejected: the failure text of the first ERRORS.RPT record.
  std::string RejectReason;
  /// Why the run ended without testing or with an error.
  std::string EndReason;

  // --- Error handling ------------------------------------------------------------------------
  /// Set by CLEANUP: from then on a failing operation is skipped instead of trapped.
  bool SkipFailures = false;
  /// Set by `report`: a failure was found, and the run carries out its consequences even
  /// when the caller hangs up.
  bool FailureReported = false;
  /// Set once the node's work directory is being prepared: every ending cleans it up.
  bool WorkDirInUse = false;
  /// The lock that makes this run the only one in WorkDir, held to the end of the run.
  std::shared_ptr<HeldLock> WorkDirLock;
  /// Report files (ERRORS.RPT, PCBFAIL.TXT) that could not be written during the run.
  std::vector<UnwrittenReport> UnwrittenReports;
};

}  // namespace upsift
