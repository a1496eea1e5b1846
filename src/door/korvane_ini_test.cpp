// The KORVANE.INI passes and the command line, with the file as bytes.
#include "door/korvane_ini.h"

#include <gtest/gtest.h>

#include "door/door_options.h"
#include "door/memory_text_reader.h"

namespace upsift {
namespace {

// Wraps the bytes in a MemoryTextReader, splits them into lines and runs the first pass. Node 1 is
// the default, so most cases give only the bytes.
DoorKeys door_keys(const std::string& bytes, int16_t node = 1) {
  MemoryTextReader ini(bytes);
  return read_door_keys(read_ini_lines(ini), node);
}

TEST(DoorKeys, FirstPassRules) {
  struct {
    const char* name;
    std::string bytes;
    int16_t node;
    // The expected NODEn= value. An empty string means no line set the key, so the
    // default-constructed string stayed as it was.
    std::string drop_path;
  } cases[] = {
      {"plain", "NODE1=C:\\BBS\\DOOR.SYS\r\n", 1, "C:\\BBS\\DOOR.SYS"},
      {"later line wins", "NODE1=C:\\A\\DOOR.SYS\r\nnode1=C:\\B\\DOOR.SYS\r\n", 1,
       "C:\\B\\DOOR.SYS"},
      {"REM line ignored", "NODE1=C:\\A\\DOOR.SYS\r\nREM NODE1=C:\\OLD\\DOOR.SYS\r\n", 1,
       "C:\\A\\DOOR.SYS"},
      {"REMOVED line ignored", "NODE1=C:\\A\\DOOR.SYS\r\nREMOVED NODE1=C:\\OLD\\DOOR.SYS\r\n", 1,
       "C:\\A\\DOOR.SYS"},
      {"other node", "NODE1=C:\\A\\DOOR.SYS\r\nNODE2=C:\\B\\DOOR.SYS\r\n", 2, "C:\\B\\DOOR.SYS"},
      {"trailing blanks cut", "NODE1=C:\\A\\DOOR.SYS   \r\n", 1, "C:\\A\\DOOR.SYS"},
      {"LF-only lines", "X=1\nNODE1=C:\\A\\DOOR.SYS\nNODES=2\n", 1, "C:\\A\\DOOR.SYS"},
      {"CR-only lines: value cut at the CR", "X=1\rNODE1=C:\\A\\DOOR.SYS\rNODES=2\r", 1,
       "C:\\A\\DOOR.SYS"},
      {"byte-order mark before a comment", "\xEF\xBB\xBFREM NODE1=C:\\OLD\\DOOR.SYS\r\n", 1, ""},
      {"missing key", "BBS NAME=X\r\n", 1, ""},
  };
  // SCOPED_TRACE adds the case's name to any failure inside the loop, so a failing row can be
  // found in the table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(door_keys(c.bytes, c.node).drop_path, c.drop_path);
  }
}

TEST(DoorKeys, BoardKeys) {
  DoorKeys keys = door_keys(
      "\xEF\xBB\xBF"
      "BBS NAME=  My Board  \r\nbbs type=GAP\r\nNODES=3\r\n");
  // The value keeps its leading blanks and loses only its trailing ones. The lower-case "bbs type"
  // matches too, and the byte-order mark does not hide the first key.
  EXPECT_EQ(keys.bbs_name, "  My Board");
  EXPECT_EQ(keys.bbs_type, "GAP");
  EXPECT_EQ(keys.nodes, "3");
}

TEST(DoorKeys, LongAndManyLines) {
  // The bytes begin with 1048576 'x' bytes and no line end, so the NODE1 text becomes the tail of
  // that first line. The test still expects the path, which means the key is found inside a line
  // and not only at its start.
  std::string bytes(1 << 20, 'x');
  bytes += "NODE1=C:\\BIG\\DOOR.SYS\r\n";
  // The 10000 later lines hold no NODE1 key, so the value from the long line must survive them.
  for (int i = 0; i < 10000; ++i) bytes += "FILLER" + std::to_string(i) + "=1\r\n";
  EXPECT_EQ(door_keys(bytes).drop_path, "C:\\BIG\\DOOR.SYS");
}

// `start` is a by-value copy that the pass fills and returns. Each call therefore begins from its
// own state: the default is port, IRQ and base 0 with empty texts.
PortKeys port_keys(const std::string& bytes, bool detect, PortKeys start = {}) {
  MemoryTextReader ini(bytes);
  read_port_keys(read_ini_lines(ini), 1, detect, start);
  return start;
}

// The state before a pass without DETECT: the port the drop file named.
PortKeys with_port(int16_t port) {
  PortKeys keys;
  keys.com_port = port;
  return keys;
}

// The state before a pass with DETECT, matching what the fuzz target sets up.
PortKeys auto_rate() {
  PortKeys keys;
  keys.baud = "AUTO";
  return keys;
}

TEST(PortKeys, SecondPassRules) {
  const std::string standard = "NODE1 COMPORT=2\r\nCOMPORT2 IRQ=3\r\nCOMPORT2 BASE=02F8\r\n";
  PortKeys detected = port_keys(standard, true);
  EXPECT_EQ(detected.com_port, 2);
  EXPECT_EQ(detected.irq, 3);
  // BASE is read as hexadecimal: "02F8" gives 0x2F8, which is 760.
  EXPECT_EQ(detected.base, 0x2F8);

  // Without DETECT the node's COMPORT line is not read: the drop file's port stays.
  PortKeys from_drop_file = port_keys(standard, false, with_port(1));
  EXPECT_EQ(from_drop_file.com_port, 1);
  // With port 1 kept, the COMPORT2 IRQ line names another port and is skipped, so IRQ keeps its
  // starting 0.
  EXPECT_EQ(from_drop_file.irq, 0);

  // IRQ and BASE lines before the COMPORT line are matched against port 0.
  PortKeys early = port_keys("COMPORT2 IRQ=3\r\nCOMPORT2 BASE=02F8\r\nNODE1 COMPORT=2\r\n", true);
  EXPECT_EQ(early.com_port, 2);
  // The port ends as 2, yet IRQ and base keep their zeros, so line order matters as much as the
  // keys.
  EXPECT_EQ(early.irq, 0);
  EXPECT_EQ(early.base, 0);

  // Lower-case keys match: each line is upper-cased first.
  PortKeys lower = port_keys("node1 comport=3\r\ncomport3 irq=4\r\ncomport3 base=03e8\r\n", true);
  EXPECT_EQ(lower.irq, 4);
  // "03e8" upper-cased is "03E8", which gives 0x3E8 (1000).
  EXPECT_EQ(lower.base, 0x3E8);

  // A commented-out port line is a comment, whichever key it holds.
  PortKeys commented = port_keys(standard + "REM COMPORT2 IRQ=5\r\n", true);
  // The REM line comes last, but the later-line-wins rule does not reach it: IRQ stays 3.
  EXPECT_EQ(commented.irq, 3);
}

TEST(PortKeys, LockAndBaud) {
  PortKeys keys =
      port_keys("NODE1 LOCK=locked\r\nNODE1 BAUD=38400\r\nNODE2 BAUD=2400\r\n", false, auto_rate());
  // The value comes back upper-cased, which is the form status_report compares against "LOCKED".
  EXPECT_EQ(keys.lock, "LOCKED");
  // Only node 1's BAUD line counts; the NODE2 line after it does not replace 38400.
  EXPECT_EQ(keys.baud, "38400");
  // With no BAUD line for node 1, the starting "AUTO" survives.
  EXPECT_EQ(port_keys("NODE2 BAUD=2400\r\n", true, auto_rate()).baud, "AUTO");
}

TEST(DoorOptions, CommandLineWords) {
  DoorOptions o = parse_door_options("  ini=c:\\korvane\\korvane.ini node=2 status");
  // Leading blanks are skipped, and the DOS path is upper-cased along with the key.
  EXPECT_EQ(o.ini_path, "C:\\KORVANE\\KORVANE.INI");
  EXPECT_EQ(o.node, 2);
  EXPECT_TRUE(o.status);
  EXPECT_FALSE(o.local);

  DoorOptions defaults = parse_door_options("");
  EXPECT_EQ(defaults.node, 1);
  EXPECT_FALSE(defaults.ini_path);
  EXPECT_EQ(parse_door_options("INI= NODE=2").ini_path, "");

  // The words match in any case, and DATA=pcboard.sys sets its own flag.
  DoorOptions words = parse_door_options("LOCAL Color Off fossil DATA=pcboard.sys DETECT OFFLINE");
  EXPECT_TRUE(words.local && words.color_off && words.fossil && words.data_pcboard &&
              words.detect && words.offline);

  // A host path keeps its case; the words around it are still upper-cased.
  DoorOptions host = parse_door_options("INI=/srv/Bbs/korvane.ini local");
  EXPECT_EQ(host.ini_path, "/srv/Bbs/korvane.ini");
  EXPECT_TRUE(host.local);

  // An oversized node number is clamped to 32767, the largest int16_t. A word that is not a number
  // gives 0, not the default 1.
  EXPECT_EQ(parse_door_options("NODE=99999").node, 32767);
  EXPECT_EQ(parse_door_options("NODE=X").node, 0);
}

}  // namespace
}  // namespace upsift
