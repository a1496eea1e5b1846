/*
 * Exercises the POSIX DOS file system on a temporary tree in which drive C is <tmp>/c and drive D
 * is nested at <tmp>/c/sub. It covers case-insensitive path resolution, mapping host paths back
 * through the longest drive, current directories and the host working directory, finding, text
 * reading, writing, copying, deleting and emptying directories. code_of turns each expected
 * RunTimeError into its number, so every test checks the exact classic code.
 */
#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "base/temp_dir_for_test.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

// The run-time error code an operation raises, 0 when it returns.
int code_of(const std::function<void()>& op) {
  // Only RunTimeError is caught; any other exception escapes and fails the test.
  try {
    op();
  } catch (const RunTimeError& e) {
    return e.code();
  }
  return 0;
}

std::string working_dir() {
  char buf[PATH_MAX];
  // Gives "" when getcwd fails, so the comparison fails instead of reading an unset buffer.
  return getcwd(buf, sizeof buf) ? buf : "";
}

void set_mtime(const std::string& host, int year, int month, int day, int h, int m, int s) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  // With -1, mktime decides daylight saving itself, so the file's local time reads back as the
  // values given.
  tm.tm_isdst = -1;
  // The access and modification times are both set to the same moment.
  const timespec t[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), t, 0), 0) << host;
}

// Drive C is <tmp>/c, drive D is <tmp>/c/sub (nested, for the longest-prefix rule).
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.write("c/Uploads/Games.ZIP", "PK");
    tmp.write("c/readme.txt", "hello");
    // dup.txt and DUP.TXT both exist, so the tests can show which one a case-insensitive lookup
    // picks; this needs a case-sensitive host file system.
    tmp.write("c/dup.txt", "lower");
    tmp.write("c/DUP.TXT", "upper");
    tmp.mkdir("c/sub/Inbox");
    tmp.mkdir("outside");
    // The working directory lies outside every drive before the file system is made, so it starts
    // at the root of C.
    ASSERT_EQ(chdir((tmp / "outside").c_str()), 0);
    // The lower-case 'd' and the trailing slash still give a drive reached as "D:" at c/sub in the
    // cases below.
    fs = make_posix_dos_file_system({{'C', tmp / "c"}, {'d', tmp / "c/sub/"}});
  }

  TempDirForTest tmp;
  std::unique_ptr<DosFileSystem> fs;
};

TEST_F(DosFilesTest, ResolvesPathsWithoutRegardToCase) {
  struct Case {
    const char* dos;
    const char* host;  // below the temporary directory, "" when an error is expected
    int code;
  } cases[] = {
      {"C:\\UPLOADS\\GAMES.ZIP", "c/Uploads/Games.ZIP", 0},
      {"c:\\uploads\\new.zip", "c/Uploads/new.zip", 0},  // missing: case as written
      {"C:\\NOPE\\Games.zip", "c/NOPE/Games.zip", 0},    // missing directory
      {"C:\\Dup.Txt", "c/DUP.TXT", 0},                   // first in byte order
      {"C:\\dup.txt", "c/dup.txt", 0},                   // exact match first
      {"C:\\DUP.TXT", "c/DUP.TXT", 0},
      {"C:/Uploads/games.zip", "c/Uploads/Games.ZIP", 0},  // either separator
      {"\\README.TXT", "c/readme.txt", 0},                 // current drive C
      {"D:\\INBOX\\X", "c/sub/Inbox/X", 0},
      {"D:", "c/sub", 0},
      {"C:\\..\\outside", "", 64},
      {"C:\\UPLOADS\\.\\GAMES.ZIP", "", 64},
      {"D:\\..", "", 64},
      {"", "", 64},
      {"E:\\X", "", 68},
  };
  // Worked case: "C:\Dup.Txt" has no exact match, so the first of the byte-ordered candidates
  // wins. 'D' (0x44) sorts before 'd' (0x64), so DUP.TXT is chosen.
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(code_of([&] { host = fs->host_path(c.dos); }), c.code) << c.dos;
    if (c.code == 0) {
      EXPECT_EQ(host, tmp / c.host) << c.dos;
    }
  }
  // A 300-character component is refused with 64, while 255 characters still resolve.
  EXPECT_EQ(code_of([&] { fs->host_path("C:\\" + std::string(300, 'A')); }), 64);
  EXPECT_EQ(code_of([&] { fs->host_path("C:\\" + std::string(255, 'A')); }), 0);
}

TEST_F(DosFilesTest, HostPathsBecomeDosPathsThroughTheLongestDrive) {
  struct Case {
    std::string host;
    const char* dos;  // nullptr: refused
  } cases[] = {
      {tmp / "c/Uploads/Games.ZIP", "C:\\Uploads\\Games.ZIP"},
      {tmp / "c//Uploads/./Games.ZIP", "C:\\Uploads\\Games.ZIP"},
      {tmp / "c/sub/Inbox", "D:\\Inbox"},
      {tmp / "c/sub", "D:\\"},
      {tmp / "c", "C:\\"},
      {tmp / "c/Uploads/../../outside/x", nullptr},
      {tmp / "outside/x", nullptr},
      {tmp / "cc/x", nullptr},  // a name that merely starts like the drive
      {"relative/x", nullptr},
  };
  // c/sub/Inbox lies under both C and D and is named through D, the longer drive directory. "cc/x"
  // only shares a prefix with c and is refused. Paths that leave through ".." and relative paths
  // are refused too.
  for (const Case& c : cases) {
    const auto dos = fs->dos_path_of_host(c.host);
    if (c.dos == nullptr) {
      EXPECT_FALSE(dos.has_value()) << c.host;
    } else {
      EXPECT_EQ(dos.value_or("(none)"), c.dos) << c.host;
    }
  }
}

TEST_F(DosFilesTest, ADirectoryWithABlankIsReachedThroughASpareDrive) {
  tmp.write("c/my uploads/new files/games.zip", "zip");
  // The directory gets a drive of its own, from Z: down, once; the file keeps its name.
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/my uploads/new files/games.zip"), "Z:\\games.zip");
  // The spare drive is handed out once, so later paths in the same directory reuse Z:. Its parent
  // directory, which also has a blank, gets the next spare drive, Y:.
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/my uploads/new files/"), "Z:\\");
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/my uploads/new files/x/y.txt"), "Z:\\x\\y.txt");
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/my uploads/x.txt"), "Y:\\x.txt");
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/my uploads/new files/other.zip"), "Z:\\other.zip");
  EXPECT_EQ(fs->read_file("Z:\\GAMES.ZIP"), "zip");
  // The spare drive also works in the DOS-to-host direction.
  EXPECT_EQ(fs->host_path("Z:\\GAMES.ZIP"), tmp / "c/my uploads/new files/games.zip");
  // A blank in the file's own name, or only in the drive's own directory, changes nothing.
  EXPECT_EQ(fs->dos_path_of_host(tmp / "c/Uploads/a b.zip"), "C:\\Uploads\\a b.zip");
}

TEST_F(DosFilesTest, CurrentDirectoriesAndTheHostWorkingDirectory) {
  // The process started outside every drive: the root of C, and the host followed.
  EXPECT_EQ(fs->current_drive(), 'C');
  EXPECT_EQ(fs->current_dir(), "\\");
  EXPECT_EQ(working_dir(), tmp / "c");

  fs->change_dir("uploads");
  EXPECT_EQ(fs->current_dir(), "\\Uploads");
  EXPECT_EQ(working_dir(), tmp / "c/Uploads");
  EXPECT_EQ(fs->full_path("games.zip"), "C:\\Uploads\\Games.ZIP");
  EXPECT_EQ(fs->full_path("C:NEW.ZIP"), "C:\\Uploads\\NEW.ZIP");

  // Changing another drive's directory records it for that drive but leaves the host working
  // directory alone until that drive becomes current.
  fs->change_dir("D:\\INBOX");  // another drive's directory: the host stays
  EXPECT_EQ(working_dir(), tmp / "c/Uploads");
  fs->set_current_drive('d');
  EXPECT_EQ(fs->current_drive(), 'D');
  EXPECT_EQ(fs->current_dir(), "\\Inbox");
  EXPECT_EQ(fs->current_dir('C'), "\\Uploads");
  EXPECT_EQ(working_dir(), tmp / "c/sub/Inbox");

  // A file is not a directory, so CD to it also gives 76.
  EXPECT_EQ(code_of([&] { fs->change_dir("\\NOPE"); }), 76);
  EXPECT_EQ(code_of([&] { fs->change_dir("C:\\README.TXT"); }), 76);
  EXPECT_EQ(code_of([&] { fs->set_current_drive('E'); }), 68);
  EXPECT_EQ(code_of([&] { fs->current_dir('E'); }), 68);
  // Failed calls leave the current directory as it was.
  EXPECT_EQ(fs->current_dir(), "\\Inbox");

  // A new file system started inside a drive takes its place from the working directory.
  auto again = make_posix_dos_file_system({{'C', tmp / "c"}, {'D', tmp / "c/sub"}});
  EXPECT_EQ(again->current_drive(), 'D');
  EXPECT_EQ(again->current_dir(), "\\Inbox");
}

TEST_F(DosFilesTest, DirectoriesExistAndChange) {
  struct Case {
    const char* dos;
    bool exists;
  } cases[] = {
      {"\\", true},          {"C:", true},
      {"C:\\", true},        {"d:\\", true},
      {"c:\\uploads", true}, {"C:\\UPLOADS\\", true},
      {"C:\\Nope", false},   {"C:\\UPLOADS\\GAMES.ZIP", false},
      {"", false},           {"E:", false},
      {"E:\\", false},       {"E:\\X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fs->dir_exists(c.dos), c.exists) << c.dos;

  fs->make_dir("C:\\UpWork1");
  EXPECT_TRUE(tmp.exists("c/UpWork1"));
  // The directory exists under another case, so making it again gives 75.
  EXPECT_EQ(code_of([&] { fs->make_dir("C:\\UPWORK1"); }), 75);
  EXPECT_EQ(code_of([&] { fs->make_dir("C:\\NOPE\\X"); }), 76);
  EXPECT_EQ(code_of([&] { fs->make_dir("C:\\..\\outside\\X"); }), 64);
  EXPECT_EQ(code_of([&] { fs->make_dir("E:\\X"); }), 68);
  EXPECT_FALSE(tmp.exists("outside/X"));

  fs->change_dir("\\UPWORK1");
  // The current directory and a non-empty directory both refuse removal with 75.
  EXPECT_EQ(code_of([&] { fs->remove_dir("C:\\UPWORK1"); }), 75);  // current directory
  fs->change_dir("\\");
  EXPECT_EQ(code_of([&] { fs->remove_dir("C:\\UPLOADS"); }), 75);  // not empty
  fs->remove_dir("c:\\upwork1");
  EXPECT_FALSE(tmp.exists("c/UpWork1"));
  // Once removed, a second removal is 76.
  EXPECT_EQ(code_of([&] { fs->remove_dir("C:\\UPWORK1"); }), 76);
}

TEST_F(DosFilesTest, CanOpenNeverRaises) {
  const std::string long_dir(70, 'L');
  tmp.write("c/" + long_dir + "/A.TXT");
  struct Case {
    std::string dos;
    bool can;
  } cases[] = {
      {"C:\\README.TXT", true},
      {"c:\\uploads\\games.zip", true},
      {"C:\\UPLOADS", false},
      {"C:\\NOPE.TXT", false},
      {"E:\\README.TXT", false},
      {"C:\\..\\outside", false},
      {"", false},
      {"C:\\" + long_dir + "\\A.TXT", true},          // 79 characters
      {"C:\\" + long_dir + "\\A.TXT*garbage", true},  // only the first 79 count
      {"C:\\" + long_dir + "\\AB.TXT", false},
  };
  // Length check: "C:\" (3) plus 70 L's plus "\A.TXT" (6) is 79 characters. With "\AB.TXT" the
  // 80th character is cut off, leaving "AB.TX", which does not exist.
  for (const Case& c : cases) EXPECT_EQ(fs->can_open(c.dos), c.can) << c.dos;
}

TEST(DosWildcardTest, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "GAMES.ZIP", true},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.ZIP", "games.zip", true},
      {"*.ZIP", "GAMES.ZIPX", false},
      {"*.zip", "ZIP", false},
      {"G?MES.*", "games.arj", true},
      {"G?MES.*", "gmes.arj", false},
      {"GAMES.*", "GAMES", true},
      {"*", "x.y", true},
      {"?", "", false},
      {"", "", true},
      {"*.", "README", true},
      {"*.", "READ.ME", false},
      {"X123", "x123", true},
      {"*A*B", "xxAyyAzzB", true},
      {"*A*B", "xxAyyBzz", false},
      {"FILE_ID.DIZ", "file_id.diz", true},
  };
  // "*." matches only names without a dot, and "*.*" matches every name. A pattern with a dot
  // needs a dot in the name, so "*.zip" misses "ZIP".
  for (const Case& c : cases) {
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
  EXPECT_TRUE(has_wildcard("C:\\W\\*.*"));
  EXPECT_TRUE(has_wildcard("A?"));
  EXPECT_FALSE(has_wildcard("C:\\W\\X123"));
}

TEST(DosDatesTest, PacksAndClamps) {
  struct Case {
    LocalDateTime t;
    uint16_t date, time;
  } cases[] = {
      {{1994, 7, 4, 13, 45, 31}, 14 << 9 | 7 << 5 | 4, 13 << 11 | 45 << 5 | 15},
      {{1980, 1, 1, 0, 0, 0}, 1 << 5 | 1, 0},
      {{1979, 12, 31, 23, 59, 59}, 1 << 5 | 1, 0},
      {{1970, 1, 1, 0, 0, 0}, 1 << 5 | 1, 0},
      {{2107, 12, 31, 23, 59, 59}, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {{2108, 1, 1, 0, 0, 0}, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
  };
  // Worked case: 1994-07-04 13:45:31 packs as year offset 14, month 7, day 4. The time keeps 31 /
  // 2 = 15 two-second steps, so 23:59:59 stores 29.
  for (const Case& c : cases) {
    const DosStamp s = dos_stamp(c.t);
    EXPECT_EQ(s.date, c.date) << date_text(c.t);
    EXPECT_EQ(s.time, c.time) << time_text(c.t);
  }
}

TEST_F(DosFilesTest, FindListsPlainFilesInByteOrder) {
  tmp.write("c/w/b.txt", "12345");
  tmp.write("c/w/A.TXT", "1");
  tmp.write("c/w/noext", "");
  tmp.write("c/w/.hidden", "");
  tmp.mkdir("c/w/dir.txt");
  ASSERT_EQ(mkfifo((tmp / "c/w/fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(symlink("b.txt", (tmp / "c/w/link.txt").c_str()), 0);
  set_mtime(tmp / "c/w/A.TXT", 1994, 7, 4, 13, 45, 31);
  set_mtime(tmp / "c/w/b.txt", 1975, 5, 5, 5, 5, 5);
  set_mtime(tmp / "c/w/noext", 2150, 1, 1, 12, 0, 0);

  // Only plain files and links to them are listed: the directory, the fifo and the dot-name
  // ".hidden" are left out. The order is by bytes, so upper-case "A.TXT" comes before "b.txt".
  const std::vector<DosDirEntry> all = fs->find("C:\\W\\*.*");
  ASSERT_EQ(all.size(), 4u);
  const char* names[] = {"A.TXT", "b.txt", "link.txt", "noext"};
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].name, names[i]);
  EXPECT_EQ(all[0].date, 14 << 9 | 7 << 5 | 4);
  EXPECT_EQ(all[0].time, 13 << 11 | 45 << 5 | 15);
  EXPECT_EQ(all[0].size, 1u);
  EXPECT_EQ(all[0].attribute, 0x20);
  EXPECT_EQ(all[1].date, 1 << 5 | 1);  // 1975 clamps to 1980-01-01
  EXPECT_EQ(all[1].time, 0);
  EXPECT_EQ(all[1].size, 5u);
  EXPECT_EQ(all[3].date, 127 << 9 | 12 << 5 | 31);  // 2150 clamps to 2107-12-31
  EXPECT_EQ(all[3].time, 23 << 11 | 59 << 5 | 29);

  fs->change_dir("C:\\W");
  // A relative pattern uses C's current directory \W, and the three .txt plain entries are A.TXT,
  // b.txt and link.txt.
  EXPECT_EQ(fs->find("*.txt").size(), 3u);
  // "C:B.TXT" has a drive but no backslash, so it is relative to C's current directory.
  EXPECT_EQ(fs->find("C:B.TXT").size(), 1u);
  EXPECT_EQ(fs->find("\\W\\*.ZIP").size(), 0u);
  EXPECT_EQ(code_of([&] { fs->find("C:\\NOPE\\*.*"); }), 76);
  EXPECT_EQ(code_of([&] { fs->find("E:\\*.*"); }), 68);
  EXPECT_EQ(code_of([&] { fs->find("C:\\..\\*.*"); }), 64);
}

TEST_F(DosFilesTest, TextFilesReadLineByLine) {
  const std::string long_line(1 << 20, 'x');
  // A lone CR does not end a line; CR LF and LF do. A one-megabyte line must come back whole.
  tmp.write("c/t.txt", "one\r\ntwo\nthree\rstill three\r\n\r\n" + long_line + "\nlast");
  auto in = fs->open_text("C:\\T.TXT");
  const std::string want[] = {"one", "two", "three\rstill three", "", long_line, "last"};
  for (const std::string& line : want) {
    ASSERT_FALSE(in->eof());
    EXPECT_EQ(in->read_line(), line);
  }
  EXPECT_TRUE(in->eof());
  EXPECT_EQ(code_of([&] { in->read_line(); }), 62);
  EXPECT_EQ(in->read_bytes(10), "");
  // After rewind, read_bytes returns raw bytes including the CR LF, and line reading then
  // continues from where those bytes stopped.
  in->rewind();
  EXPECT_EQ(in->read_bytes(5), "one\r\n");
  EXPECT_EQ(in->read_line(), "two");

  tmp.write("c/empty.txt");
  EXPECT_TRUE(fs->open_text("C:\\EMPTY.TXT")->eof());
  EXPECT_EQ(code_of([&] { fs->open_text("C:\\EMPTY.TXT")->read_line(); }), 62);
  EXPECT_EQ(code_of([&] { fs->open_text("C:\\MISSING.TXT"); }), 53);
  EXPECT_EQ(code_of([&] { fs->open_text("C:\\NOPE\\MISSING.TXT"); }), 76);
  // Opening a directory as text gives 75.
  EXPECT_EQ(code_of([&] { fs->open_text("C:\\UPLOADS"); }), 75);
}

TEST_F(DosFilesTest, WriteAppendReadCopyRenameDelete) {
  fs->write_file("C:\\NEW.TXT", "abc");
  fs->append_file("C:\\new.txt", "def\r\n");
  // Appending to a missing file creates it with the case as written.
  fs->append_file("C:\\Errors.Rpt", "record\r\n");
  EXPECT_EQ(tmp.read("c/NEW.TXT"), "abcdef\r\n");
  EXPECT_EQ(tmp.read("c/Errors.Rpt"), "record\r\n");
  EXPECT_EQ(fs->read_file("C:\\NEW.TXT"), "abcdef\r\n");
  EXPECT_EQ(fs->read_file("C:\\NEW.TXT", 4), "abcd");
  EXPECT_EQ(fs->file_length("c:\\new.txt"), 8);
  EXPECT_EQ(code_of([&] { fs->file_length("C:\\NONE"); }), 53);
  EXPECT_EQ(code_of([&] { fs->write_file("C:\\NOPE\\X", ""); }), 76);

  // Copy into a directory keeps the name and replaces a file that differs only in case.
  tmp.write("c/sub/Inbox/games.zip", "old");
  set_mtime(tmp / "c/Uploads/Games.ZIP", 1994, 7, 4, 13, 45, 30);
  // Copying into a directory keeps the source name. The existing games.zip matches
  // case-insensitively, so it is overwritten under its own case and no Games.ZIP appears.
  fs->copy("C:\\UPLOADS\\GAMES.ZIP", "D:\\INBOX");
  EXPECT_EQ(tmp.read("c/sub/Inbox/games.zip"), "PK");
  EXPECT_FALSE(tmp.exists("c/sub/Inbox/Games.ZIP"));
  // The copy keeps the modification time: second 30 is stored as 15.
  EXPECT_EQ(fs->find("D:\\INBOX\\GAMES.ZIP").at(0).time, 13 << 11 | 45 << 5 | 15);
  // A source and target that resolve to the same file give 75, and the source is left intact.
  EXPECT_EQ(code_of([&] { fs->copy("C:\\UPLOADS\\GAMES.ZIP", "C:\\uploads\\games.zip"); }), 75);
  EXPECT_EQ(tmp.read("c/Uploads/Games.ZIP"), "PK");
  EXPECT_EQ(code_of([&] { fs->copy("C:\\NONE", "C:\\X"); }), 53);

  // Renaming onto an existing name gives 58.
  EXPECT_EQ(code_of([&] { fs->rename("C:\\NEW.TXT", "C:\\README.TXT"); }), 58);
  fs->rename("C:\\NEW.TXT", "C:\\Renamed.TXT");
  EXPECT_EQ(tmp.read("c/Renamed.TXT"), "abcdef\r\n");
  EXPECT_EQ(code_of([&] { fs->rename("C:\\NEW.TXT", "C:\\X"); }), 53);

  // Delete by name and by wildcard: plain files only, 53 when nothing matches.
  tmp.write("c/w/a.tmp");
  tmp.write("c/w/B.TMP");
  tmp.write("c/w/keep.txt");
  tmp.mkdir("c/w/d.tmp");
  // Only plain files matching the wildcard are deleted; the directory d.tmp stays.
  fs->remove("C:\\W\\*.TMP");
  EXPECT_FALSE(tmp.exists("c/w/a.tmp"));
  EXPECT_FALSE(tmp.exists("c/w/B.TMP"));
  EXPECT_TRUE(tmp.exists("c/w/keep.txt"));
  EXPECT_TRUE(tmp.exists("c/w/d.tmp"));
  EXPECT_EQ(code_of([&] { fs->remove("C:\\W\\*.TMP"); }), 53);
  // Naming a directory directly is not a file match and gives 53.
  EXPECT_EQ(code_of([&] { fs->remove("C:\\W\\D.TMP"); }), 53);
  EXPECT_EQ(code_of([&] { fs->remove("C:\\W\\..\\*.*"); }), 64);
  fs->remove("c:\\w\\KEEP.TXT");
  EXPECT_FALSE(tmp.exists("c/w/keep.txt"));
  EXPECT_EQ(code_of([&] { fs->remove("C:\\W\\KEEP.TXT"); }), 53);
  EXPECT_EQ(code_of([&] { fs->remove("C:\\NOPE\\KEEP.TXT"); }), 76);
}

TEST_F(DosFilesTest, EmptyDirRemovesEverythingInsideAndFollowsNoLink) {
  // What a killed run can leave: plain and hidden files, a private extraction directory,
  // nested directories, one its tool left without permissions, and links out of the tree.
  tmp.write("c/work/OLD.TXT", "stale");
  tmp.write("c/work/.hidden", "stale");
  tmp.write("c/work/.upsift-extract-Ab12Cd/sub/MEMBER.TXT", "half an extraction");
  tmp.write("c/work/A/B/C/D.TXT", "deep");
  tmp.write("c/work/LOCKED/X.TXT", "x");
  // Mode 0 on LOCKED means the removal must still get into the directory for the call to return
  // true.
  ASSERT_EQ(chmod((tmp / "c/work/LOCKED").c_str(), 0), 0);
  tmp.write("outside/keep/KEEP.TXT", "not ours");
  ASSERT_EQ(symlink((tmp / "outside/keep").c_str(), (tmp / "c/work/DIRLINK").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "outside/keep/KEEP.TXT").c_str(), (tmp / "c/work/A/FILELINK").c_str()),
            0);
  ASSERT_EQ(mkfifo((tmp / "c/work/FIFO").c_str(), 0600), 0);

  // Links are removed as links, so KEEP.TXT outside the tree survives. The work directory itself
  // remains, now empty.
  EXPECT_TRUE(fs->empty_dir("C:\\WORK"));
  EXPECT_TRUE(tmp.exists("c/work"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "c/work"));
  EXPECT_EQ(tmp.read("outside/keep/KEEP.TXT"), "not ours");
  EXPECT_TRUE(fs->empty_dir("C:\\WORK"));  // already empty

  EXPECT_EQ(code_of([&] { fs->empty_dir("C:\\NOPE"); }), 76);
  EXPECT_EQ(code_of([&] { fs->empty_dir("C:\\README.TXT"); }), 76);
  // Drive roots are refused with 75, including D, even though it lies inside C.
  EXPECT_EQ(code_of([&] { fs->empty_dir("C:\\"); }), 75);  // never a whole drive
  EXPECT_EQ(code_of([&] { fs->empty_dir("D:"); }), 75);
  EXPECT_TRUE(tmp.exists("c/readme.txt"));
}

TEST_F(DosFilesTest, SpaceAndMemory) {
  EXPECT_GT(fs->free_bytes('C'), 0);
  EXPECT_GT(fs->free_bytes(0), 0);
  // An unmapped drive raises 68 here, not -1.
  EXPECT_EQ(code_of([&] { fs->free_bytes('E'); }), 68);
  EXPECT_GT(fs->free_memory(), 0);
}

}  // namespace
}  // namespace upsift
