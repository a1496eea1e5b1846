// Table tests of the drop-file readers: each fixture is the file as bytes.
#include "door/drop_file_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "door/memory_text_reader.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

// A drop file of `count` CR LF lines; the lines not given are empty.
std::string file_of(int count, const std::map<int, std::string>& lines) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    auto it = lines.find(n);
    // Every line, the last included, ends in CR LF, so a count of N gives exactly N lines, and
    // numbers with no text become empty lines.
    bytes += (it == lines.end() ? "" : it->second) + "\r\n";
  }
  return bytes;
}

// The session as start-up hands it to a reader.
Session starting_session() {
  // These are the values tests expect to survive when a file stops before the line that sets them
  // (LocalMode 1, NodeNumber 1, NodeCount 4).
  Session s;
  s.CurrentRoutine = "initialize";
  s.LocalMode = 1;
  s.NodeNumber = 1;
  s.NodeCount = 4;
  return s;
}

// name labels the SCOPED_TRACE, bytes are fed to the reader, and check inspects the resulting
// session.
struct Case {
  const char* name;
  std::string bytes;
  std::function<void(const Session&)> check;
};

// ----- DOOR.SYS -------------------------------------------------------------------------

std::map<int, std::string> door_sys_lines() {
  return {{1, "COM2:"},        {2, "19200"}, {4, "3"},  {5, "N"},
          {10, "JOHN SMITH"},  {15, "100"},  {16, "5"}, {19, "45"},
          {20, "GR"},          {28, "7"},    {29, "9"}, {33, "C:\\BBS\\MAIN"},
          {35, "Fred Bloggs"}, {41, "11"}};
}

// Entries in `changes` replace base lines by number; a smaller count cuts the file short.
std::string door_sys(std::map<int, std::string> changes, int count = 52) {
  auto lines = door_sys_lines();
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(DoorSysReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"full file", door_sys({}),
       [](const Session& s) {
         // The port is the digit at position 4 of "COM2:".
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.ConnectBaud, 19200);
         EXPECT_EQ(s.PortBaud, 19200);
         EXPECT_EQ(s.NodeNumber, 3);
         EXPECT_EQ(s.UserName, "JOHN SMITH");
         // The name is split at its first blank, and each part is capitalised.
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         EXPECT_EQ(s.SecurityLevel, 100);
         EXPECT_EQ(s.TimesOn, 5);
         EXPECT_EQ(s.TimeLeft, 45);
         // Only the exact text "GR" gives colour; "gr" gives none.
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.Uploads, 7);
         EXPECT_EQ(s.Downloads, 9);
         EXPECT_EQ(s.SysopName, "Fred Bloggs");
         EXPECT_EQ(s.DefaultColor, 11);
         // NodeCount stays 4 because BbsType is empty here, and only "GAP" triggers the
         // DUMMYLOK.DAT check.
         EXPECT_EQ(s.NodeCount, 4);
       }},
      {"COM0 is local", door_sys({{1, "COM0:"}}),
       [](const Session& s) {
         EXPECT_EQ(s.ComPort, 0);
         // Port 0 means no port, so local_from_port sets LocalMode 1.
         EXPECT_EQ(s.LocalMode, 1);
       }},
      {"Y keeps the port rate", door_sys({{5, "Y"}}),
       [](const Session& s) { EXPECT_EQ(s.PortBaud, 0); }},
      {"a number is the port rate", door_sys({{5, "38400"}}),
       [](const Session& s) { EXPECT_EQ(s.PortBaud, 38400); }},
      {"colour only for exactly GR", door_sys({{20, "gr"}}),
       [](const Session& s) { EXPECT_EQ(s.ColorMode, 0); }},
      {"sysop takes the sysop's name", door_sys({{10, "sysop"}, {35, "FRED BLOGGS  "}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Fred Bloggs"); }},
      {"sysop without a sysop name", door_sys({{10, "SYSOP"}, {35, ""}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Sysop"); }},
      {"name without a blank", door_sys({{10, "CHER"}}),
       [](const Session& s) {
         // With no blank, LastName keeps its earlier value, which is empty in the starting
         // session.
         EXPECT_EQ(s.FirstName, "Cher");
         EXPECT_EQ(s.LastName, "");
       }},
      {"only 31 lines", door_sys({}, 31),
       [](const Session& s) {
         EXPECT_EQ(s.Downloads, 9);
         EXPECT_EQ(s.SysopName, "");
         EXPECT_EQ(s.DefaultColor, 0);
       }},
      {"empty file", "",
       [](const Session& s) {
         // Nothing is read, so every start value stays.
         EXPECT_EQ(s.NodeNumber, 1);
         EXPECT_EQ(s.LocalMode, 1);
         EXPECT_EQ(s.FirstName, "");
       }},
      {"cut in the middle of a line", door_sys({}).substr(0, 10),  // "COM2:\r\n192"
       [](const Session& s) {
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.ConnectBaud, 192);
         EXPECT_EQ(s.NodeNumber, 1);
       }},
      {"signs, blanks and out-of-range numbers",
       door_sys({{2, "  +99999999999999999999"}, {15, "-5"}, {19, "99999"}, {4, "x3"}}),
       [](const Session& s) {
         // Blanks and a plus sign are skipped and the huge value saturates, then it is clamped to
         // the field's range (2147483647 here, 32767 for TimeLeft). "x3" has no leading digit, so
         // it reads 0.
         EXPECT_EQ(s.ConnectBaud, 2147483647);
         EXPECT_EQ(s.SecurityLevel, -5);
         EXPECT_EQ(s.TimeLeft, 32767);
         EXPECT_EQ(s.NodeNumber, 0);
       }},
      {"LF-only lines", "COM1:\n2400\n\n2\nN\n",
       [](const Session& s) {
         // A lone LF ends a line just as CR LF does.
         EXPECT_EQ(s.ComPort, 1);
         EXPECT_EQ(s.PortBaud, 2400);
         EXPECT_EQ(s.NodeNumber, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    // The probe always answers yes; it does not matter here, since BbsType is empty.
    parse_doorsys(s, file, [](const std::string&) { return true; });
    c.check(s);
  }
}

TEST(DoorSysReader, GapBoardWithoutDummylokRunsOneNode) {
  struct {
    std::string bbs_type;
    bool dummylok_opens;
    int16_t node_count;
    std::vector<std::string> asked;
  } cases[] = {
      {"GAP", false, 1, {"C:\\BBS\\MAIN\\DUMMYLOK.DAT"}},
      {"GAP", true, 4, {"C:\\BBS\\MAIN\\DUMMYLOK.DAT"}},
      {"PCB", false, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bbs_type);
    Session s = starting_session();
    s.BbsType = c.bbs_type;
    std::vector<std::string> asked;
    MemoryTextReader file(door_sys({}));
    parse_doorsys(s, file, [&](const std::string& path) {
      asked.push_back(path);
      return c.dummylok_opens;
    });
    EXPECT_EQ(s.NodeCount, c.node_count);
    // The probe is asked exactly once for GAP and never otherwise.
    EXPECT_EQ(asked, c.asked);
  }
}

// ----- SFDOORS.DAT ----------------------------------------------------------------------

std::string sfdoors(std::map<int, std::string> changes, int count = 33) {
  // 33 lines is the full strict file; one fewer raises error 62 (see StrictReaders).
  std::map<int, std::string> lines = {{2, "JOHN SMITH"}, {4, "JOHN"},  {5, "2400"},  {6, "1"},
                                      {7, "30"},         {10, "TRUE"}, {11, "20"},   {12, "3"},
                                      {13, "4"},         {19, "TRUE"}, {20, "9600"}, {24, "2"}};
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(SfDoorsReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"full file", sfdoors({}),
       [](const Session& s) {
         EXPECT_EQ(s.UserName, "JOHN SMITH");
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         EXPECT_EQ(s.ConnectBaud, 2400);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.ComPort, 1);
         EXPECT_EQ(s.TimeLeft, 30);
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.SecurityLevel, 20);
         EXPECT_EQ(s.Uploads, 3);
         EXPECT_EQ(s.Downloads, 4);
         EXPECT_EQ(s.PortBaud, 2400);  // line 19 is not FALSE: the port follows the caller
         EXPECT_EQ(s.NodeNumber, 2);
       }},
      {"rate 0 is local", sfdoors({{5, "0"}}), [](const Session& s) { EXPECT_EQ(s.LocalMode, 1); }},
      {"FALSE gives the port rate", sfdoors({{19, "FALSE"}, {20, "38400"}}),
       [](const Session& s) { EXPECT_EQ(s.PortBaud, 38400); }},
      {"colour from a number", sfdoors({{10, "1"}}),
       [](const Session& s) { EXPECT_EQ(s.ColorMode, 1); }},
      {"no colour", sfdoors({{10, "FALSE"}}), [](const Session& s) { EXPECT_EQ(s.ColorMode, 0); }},
      {"line 4 replaces the first name", sfdoors({{4, "jOHNNY"}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Johnny"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    parse_sfdoors(s, file);
    c.check(s);
  }
}

// ----- CHAIN.TXT ------------------------------------------------------------------------

std::string chain(std::map<int, std::string> changes, int count = 30) {
  std::map<int, std::string> lines = {{3, "JOHN SMITH"},   {11, "50"},    {14, "1"},
                                      {16, "3599"},        {20, "14400"}, {21, "2"},
                                      {23, "Fred Bloggs"}, {27, "6"},     {29, "8"}};
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(ChainReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"full file", chain({}),
       [](const Session& s) {
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         EXPECT_EQ(s.SecurityLevel, 50);
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.TimeLeft, 59);  // 3599 seconds
         EXPECT_EQ(s.ConnectBaud, 14400);
         EXPECT_EQ(s.PortBaud, 14400);
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.Uploads, 6);
         EXPECT_EQ(s.Downloads, 8);
       }},
      {"no rate means no port", chain({{20, "0"}}),
       [](const Session& s) {
         EXPECT_EQ(s.ComPort, 0);
         EXPECT_EQ(s.LocalMode, 1);
       }},
      {"sysop rule cuts a final NUL", chain({{3, "SYSOP"}, {23, std::string("FRED BLOGGS\0", 12)}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Fred bloggs"); }},
      {"sysop word is exact", chain({{3, "Sysop X"}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Sysop"); }},
      {"graphics value 2 is still colour", chain({{14, "2"}}),
       [](const Session& s) { EXPECT_EQ(s.ColorMode, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    parse_chain(s, file);
    c.check(s);
  }
}

// ----- DORINFOx.DEF ---------------------------------------------------------------------

std::string dorinfo(std::map<int, std::string> changes, int count = 12) {
  std::map<int, std::string> lines = {
      {1, "MY BBS"}, {2, "FRED"},  {3, "BLOGGS"}, {4, "COM2"}, {5, "19200 BAUD,N,8,1"},
      {7, "JOHN"},   {8, "SMITH"}, {10, "1"},     {11, "30"},  {12, "55"}};
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(DorinfoReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"full file", dorinfo({}),
       [](const Session& s) {
         EXPECT_EQ(s.SysopName, "FRED BLOGGS");
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.ConnectBaud, 19200);
         EXPECT_EQ(s.PortBaud, 19200);
         EXPECT_EQ(s.UserName, "JOHN SMITH");
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.SecurityLevel, 30);
         EXPECT_EQ(s.TimeLeft, 55);
       }},
      {"1440 widens", dorinfo({{5, "14400 BAUD"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 14400); }},
      {"3840 widens", dorinfo({{5, "38400"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 38400); }},
      {"57600 loses its digit", dorinfo({{5, "57600 BAUD"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 5760); }},
      {"2400", dorinfo({{5, "2400 BAUD"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 2400); }},
      {"rate 0 is local", dorinfo({{5, "0 BAUD"}}),
       [](const Session& s) {
         EXPECT_EQ(s.ComPort, 0);
         EXPECT_EQ(s.LocalMode, 1);
       }},
      {"COM0 is local", dorinfo({{4, "COM0"}}),
       [](const Session& s) { EXPECT_EQ(s.LocalMode, 1); }},
      {"sysop rule", dorinfo({{7, "SYSOP"}}),
       [](const Session& s) { EXPECT_EQ(s.FirstName, "Fred bloggs"); }},
      {"no colour", dorinfo({{10, "0"}}), [](const Session& s) { EXPECT_EQ(s.ColorMode, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    parse_dorinfo(s, file);
    c.check(s);
  }
}

// ----- Short files of the strict formats ------------------------------------------------

TEST(StrictReaders, ShortFileRaisesInputPastEnd) {
  // Each file is one line short of what its parser needs; the empty DORINFO file shows that even
  // zero lines raises.
  const struct {
    const char* name;
    void (*parse)(Session&, TextReader&);
    std::string bytes;
  } cases[] = {
      {"SFDOORS.DAT with 32 lines", parse_sfdoors, sfdoors({}, 32)},
      {"CHAIN.TXT with 29 lines", parse_chain, chain({}, 29)},
      {"DORINFO1.DEF with 11 lines", parse_dorinfo, dorinfo({}, 11)},
      {"empty DORINFO1.DEF", parse_dorinfo, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    try {
      c.parse(s, file);
      // Reaching this line means the parser returned instead of raising.
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), 62);
    }
    EXPECT_EQ(s.CurrentRoutine, "initialize");  // the trap reports it under start-up
  }
}

// ----- CALLINFO.BBS ---------------------------------------------------------------------

std::string callinfo(std::map<int, std::string> changes, int count = 21) {
  std::map<int, std::string> lines = {{1, "JOHN SMITH"}, {2, "3"},   {4, "80"},   {5, "40"},
                                      {6, "COLOR"},      {18, "12"}, {21, "COM1"}};
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(CallinfoReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"full file", callinfo({}),
       [](const Session& s) {
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         // Speed code 3 gives 9600; 0 gives 2400, 4 gives 19200, and an unknown code gives 0.
         EXPECT_EQ(s.ConnectBaud, 9600);
         EXPECT_EQ(s.SecurityLevel, 80);
         EXPECT_EQ(s.TimeLeft, 40);
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.TimesOn, 12);
         EXPECT_EQ(s.ComPort, 1);
         EXPECT_EQ(s.LocalMode, 0);
         // CALLINFO.BBS leaves PortBaud at its start value.
         EXPECT_EQ(s.PortBaud, 0);
       }},
      {"speed code 0", callinfo({{2, "0"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 2400); }},
      {"speed code 4", callinfo({{2, "4"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 19200); }},
      {"unknown speed code", callinfo({{2, "9"}}),
       [](const Session& s) { EXPECT_EQ(s.ConnectBaud, 0); }},
      {"local line", callinfo({{21, "LOCAL"}}),
       [](const Session& s) {
         EXPECT_EQ(s.LocalMode, 1);
         EXPECT_EQ(s.ConnectBaud, 0);
       }},
      {"name without a blank assigns nothing", callinfo({{1, "CHER"}}),
       [](const Session& s) {
         EXPECT_EQ(s.UserName, "CHER");
         EXPECT_EQ(s.FirstName, "Old");
       }},
      {"ends after line 5", callinfo({}, 5),
       [](const Session& s) {
         EXPECT_EQ(s.TimeLeft, 40);
         EXPECT_EQ(s.ColorMode, 0);
         EXPECT_EQ(s.LocalMode, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    s.FirstName = "Old";
    MemoryTextReader file(c.bytes);
    parse_callinfo(s, file);
    c.check(s);
  }
}

// ----- DOOR32.SYS -----------------------------------------------------------------------

std::string door32(std::map<int, std::string> changes, int count = 11) {
  std::map<int, std::string> lines = {
      {1, "2"},      {2, "7"},   {3, "115200"}, {4, "Mystic BBS"}, {5, "12"}, {6, "JOHN SMITH"},
      {7, "Johnny"}, {8, "255"}, {9, "44"},     {10, "1"},         {11, "3"}};
  for (auto& [n, text] : changes) lines[n] = text;
  return file_of(count, lines);
}

TEST(Door32SysReader, ReadsEveryUsedLine) {
  const Case cases[] = {
      {"telnet", door32({}),
       [](const Session& s) {
         EXPECT_EQ(s.UseFossil, 1);
         EXPECT_EQ(s.HandedOverHandle, 7);
         EXPECT_TRUE(s.TelnetLine);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.ComPort, 0);
         EXPECT_EQ(s.ConnectBaud, 115200);
         EXPECT_EQ(s.FirstName, "John");
         EXPECT_EQ(s.LastName, "Smith");
         EXPECT_EQ(s.SecurityLevel, 255);
         EXPECT_EQ(s.TimeLeft, 44);
         // Emulation 0 gives no colour; 1 and 3 both give colour.
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.NodeNumber, 3);
       }},
      {"serial", door32({{1, "1"}, {2, "2"}}),
       [](const Session& s) {
         EXPECT_EQ(s.UseFossil, 0);
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_FALSE(s.HandedOverHandle);
         EXPECT_FALSE(s.TelnetLine);
       }},
      {"local", door32({{1, "0"}}),
       [](const Session& s) {
         // Comm type 0, or an unknown type such as 9, leaves the call local.
         EXPECT_EQ(s.LocalMode, 1);
         EXPECT_EQ(s.UseFossil, 0);
       }},
      {"unknown comm type is local", door32({{1, "9"}}),
       [](const Session& s) { EXPECT_EQ(s.LocalMode, 1); }},
      {"ASCII", door32({{10, "0"}}), [](const Session& s) { EXPECT_EQ(s.ColorMode, 0); }},
      {"RIP is colour", door32({{10, "3"}}), [](const Session& s) { EXPECT_EQ(s.ColorMode, 1); }},
      {"ends after line 3", door32({}, 3),
       [](const Session& s) {
         EXPECT_EQ(s.HandedOverHandle, 7);
         EXPECT_EQ(s.NodeNumber, 1);
         EXPECT_EQ(s.UserName, "");
       }},
      {"empty file stays local", "", [](const Session& s) { EXPECT_EQ(s.LocalMode, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    MemoryTextReader file(c.bytes);
    parse_door32sys(s, file);
    c.check(s);
  }
}

// ----- PCBOARD.SYS and USERS.SYS --------------------------------------------------------

// A PCBOARD.SYS record: 128 bytes, blank-filled, with the fields the door reads.
std::string pcboard_record(const std::string& port_speed, const std::string& connect_speed) {
  // The offsets used are 11 colour, 13..17 port speed, 18..22 connect speed, 84..108 name,
  // 109..110 minutes and 125 port digit.
  std::string r(128, ' ');
  r[11] = 'Y';  // colour
  r.replace(13, 5, (port_speed + "     ").substr(0, 5));
  r.replace(18, 5, (connect_speed + "     ").substr(0, 5));
  r.replace(84, 25, "JOHN SMITH               ");  // 25 characters
  // 0x012C = 300.
  r[109] = '\x2C';                                 // 300 minutes, little-endian
  r[110] = '\x01';
  r[125] = '2';  // port
  return r;
}

TEST(PcboardSysReader, DecodesTheRecord) {
  const Case cases[] = {
      {"remote", pcboard_record("38400", "14400"),
       [](const Session& s) {
         EXPECT_EQ(s.ColorMode, 1);
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.PortBaud, 38400);
         EXPECT_EQ(s.ConnectBaud, 14400);
         EXPECT_EQ(s.UserName, "JOHN SMITH               ");
         // FirstName is the raw first word; only the rest is capitalised, with its padding kept
         // (10 name characters + 15 blanks).
         EXPECT_EQ(s.FirstName, "JOHN");
         EXPECT_EQ(s.LastName, "Smith" + std::string(15, ' '));
         EXPECT_EQ(s.TimeLeft, 300);
         EXPECT_EQ(s.ComPort, 2);
       }},
      {"Local connection", pcboard_record("38400", "Local"),
       [](const Session& s) {
         // The connect field "Local" makes the call local and sets both rates to 0.
         EXPECT_EQ(s.LocalMode, 1);
         EXPECT_EQ(s.PortBaud, 0);
         EXPECT_EQ(s.ConnectBaud, 0);
       }},
      {"negative minutes", pcboard_record("2400", "2400").replace(109, 2, "\xFF\xFF"),
       [](const Session& s) { EXPECT_EQ(s.TimeLeft, -1); }},
      {"colour byte other than Y leaves it", pcboard_record("2400", "2400").replace(11, 1, "N"),
       [](const Session& s) { EXPECT_EQ(s.ColorMode, 0); }},
      {"cut inside the minutes", pcboard_record("2400", "2400").substr(0, 110),
       [](const Session& s) {
         // With the record cut at 110 bytes, the minutes field is only half present and reads 0,
         // as does the absent port byte.
         EXPECT_EQ(s.FirstName, "JOHN");
         EXPECT_EQ(s.TimeLeft, 0);
         EXPECT_EQ(s.ComPort, 0);
       }},
      {"cut inside the name", pcboard_record("2400", "2400").substr(0, 90),
       [](const Session& s) { EXPECT_EQ(s.UserName, "JOHN S                   "); }},
      {"empty file", "",
       [](const Session& s) {
         EXPECT_EQ(s.UserName, std::string(25, ' '));
         // A blank connect field is not "Local", so LocalMode becomes 0 even from a start value of
         // 1.
         EXPECT_EQ(s.LocalMode, 0);
         EXPECT_EQ(s.ComPort, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s = starting_session();
    decode_pcboard_sys(s, c.bytes);
    c.check(s);
  }
}

TEST(PcboardSysReader, DecodesUsersSys) {
  // The offsets are 145 security, 147 calls, 150 uploads and 152 downloads, each 16-bit signed
  // little-endian.
  std::string r(258, '\0');
  r.replace(145, 2, "\x2C\x01");  // security 300
  r.replace(147, 2, "\x10\x27");  // 10000 calls
  // The explicit length keeps the NUL byte; without it the literal would stop at "\x05".
  r.replace(150, 2, "\x05\x00", 2);
  r.replace(152, 2, "\xFE\xFF");  // -2
  Session s = starting_session();
  decode_users_sys(s, r);
  EXPECT_EQ(s.SecurityLevel, 300);
  EXPECT_EQ(s.TimesOn, 10000);
  EXPECT_EQ(s.Uploads, 5);
  EXPECT_EQ(s.Downloads, -2);

  Session cut = starting_session();
  cut.Uploads = 99;
  // A field that is only partly present reads 0 and overwrites the earlier value (99); a field
  // beyond the end also reads 0.
  decode_users_sys(cut, r.substr(0, 151));  // ends inside Uploads
  EXPECT_EQ(cut.TimesOn, 10000);
  EXPECT_EQ(cut.Uploads, 0);
  EXPECT_EQ(cut.Downloads, 0);
}

TEST(DropFormat, NamesSelectReadersWithoutRegardToCase) {
  EXPECT_EQ(drop_format_of("DOOR.SYS"), DropFormat::kDoorSys);
  EXPECT_EQ(drop_format_of("DORINFO"), DropFormat::kDorinfo);
  EXPECT_EQ(drop_format_of("DOOR32.SYS"), DropFormat::kDoor32Sys);
  EXPECT_EQ(drop_format_of("CALLINFO.BBS"), DropFormat::kCallinfo);
  EXPECT_EQ(drop_format_of("door.sys"), DropFormat::kDoorSys);
  EXPECT_EQ(drop_format_of("door32.sys"), DropFormat::kDoor32Sys);
  EXPECT_EQ(drop_format_of("PcBoard.Sys"), DropFormat::kPcboardSys);
  EXPECT_FALSE(drop_format_of("door.sy"));
  // The reduction of DORINFOx.DEF to "DORINFO" happens in the caller, not here.
  EXPECT_FALSE(drop_format_of("DORINFO1.DEF"));
  EXPECT_FALSE(drop_format_of(""));
}

TEST(MemoryTextReader, SplitsAtCrLfAndLoneLf) {
  // CR LF and a lone LF end lines, a lone CR stays in the text, and a final unterminated "e" is
  // still a line; reading past the end raises RunTimeError.
  MemoryTextReader file("a\r\nb\nc\rd\r\n\r\ne");
  std::vector<std::string> lines;
  while (!file.eof()) lines.push_back(file.read_line());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\rd", "", "e"}));
  EXPECT_THROW(file.read_line(), RunTimeError);
}

}  // namespace
}  // namespace upsift
