// The checks and transformations, in the order the main flow calls them. Each works on the
// checker context, decides for itself whether it applies to the upload, records one status
// cell, and on rejection reports and ends the run through `bad`.
#pragma once

#include "checker/checker.h"

namespace upsift {

void crc(Checker& c);         // archive integrity: the upload's own archiver tests it
void imbedded(Checker& c);    // archives and disk images inside the upload
void gif(Checker& c);         // GIF pictures in or as the upload
void scan(Checker& c);        // virus scan
void test_age(Checker& c);    // the newest file's date against OLD FILE DATE=
void do_convert(Checker& c);  // repack into the board's preferred format
void cdromcheck(Checker& c);  // duplicate search: CD-ROM lists and the sysop's batch file
void ads(Checker& c);         // BBS advertisement removal
void diz(Checker& c);         // FILE_ID.DIZ / DESC.SDI as the upload's description
void comments(Checker& c);    // the ZIP comment

}  // namespace upsift
