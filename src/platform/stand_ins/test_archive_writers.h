// Writers of small stored (uncompressed) ZIP, ARJ and ARC archives for the stand-ins'
// tests: they can hold what the real archivers refuse to make (names like "../../X",
// "/tmp/X" or "C:\X", links and devices in the mode bits), so the hostile cases are built
// byte by byte here. Included by tests only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace upsift::testing {

struct TestMember {
  std::string name;
  std::string data;
  uint32_t unix_mode = 0100644;                  // ZIP and ARJ: file type and permissions
  uint16_t dos_date = (12 << 9) | (3 << 5) | 4;  // 1992-03-04
  uint16_t dos_time = (5 << 11) | (6 << 5) | 4;  // 05:06:08
};

inline uint16_t test_dos_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
inline uint16_t test_dos_time(int hour, int minute, int second) {
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

inline uint32_t test_crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline uint16_t test_crc16(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = static_cast<uint16_t>((crc >> 1) ^ (0xA001 & (0 - (crc & 1))));
  }
  return crc;
}

inline void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}
inline void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

/// A ZIP archive of stored members made on Unix (the mode in the external attributes).
inline std::string test_zip(const std::vector<TestMember>& members) {
  std::string out, directory;
  for (const TestMember& m : members) {
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = test_crc32(m.data);
    out += "PK\x03\x04";
    put16(out, 20), put16(out, 0), put16(out, 0);  // version, flags, method stored
    put16(out, m.dos_time), put16(out, m.dos_date);
    put32(out, crc), put32(out, m.data.size()), put32(out, m.data.size());
    put16(out, m.name.size()), put16(out, 0);  // name length, extra length
    out += m.name + m.data;
    directory += "PK\x01\x02";
    put16(directory, 3 << 8 | 20), put16(directory, 20);  // made by Unix, version needed
    put16(directory, 0), put16(directory, 0);             // flags, method stored
    put16(directory, m.dos_time), put16(directory, m.dos_date);
    put32(directory, crc), put32(directory, m.data.size()), put32(directory, m.data.size());
    put16(directory, m.name.size()), put16(directory, 0), put16(directory, 0);
    put16(directory, 0), put16(directory, 0);  // disk, internal attributes
    put32(directory, m.unix_mode << 16), put32(directory, offset);
    directory += m.name;
  }
  uint32_t directory_offset = static_cast<uint32_t>(out.size());
  out += directory;
  out += "PK\x05\x06";
  put16(out, 0), put16(out, 0), put16(out, members.size()), put16(out, members.size());
  put32(out, directory.size()), put32(out, directory_offset), put16(out, 0);
  return out;
}

/// An ARJ archive of stored members made on MS-DOS (host OS 0) or Unix (2).
inline std::string test_arj(const std::vector<TestMember>& members, int host_os = 0) {
  auto header = [](const std::string& basic) {
    std::string out = "\x60\xEA";
    put16(out, basic.size());
    out += basic;
    put32(out, test_crc32(basic));
    put16(out, 0);  // no extended header
    return out;
  };
  std::string main(1, 30);
  main += "\x0B\x01";
  main += static_cast<char>(host_os);
  main += std::string("\x00\x00\x02\x00", 4);  // flags, security version, type 2, reserved
  put32(main, 0), put32(main, 0), put32(main, 0), put32(main, 0);
  put16(main, 0), put16(main, 0);
  main += std::string("\x00\x00", 2);
  main += std::string("TEST.ARJ\0\0", 10);
  std::string out = header(main);
  for (const TestMember& m : members) {
    std::string basic(1, 30);
    basic += "\x0B\x01";
    basic += static_cast<char>(host_os);
    basic += std::string("\x00\x00\x00\x00", 4);  // flags, method stored, binary, reserved
    put16(basic, m.dos_time), put16(basic, m.dos_date);
    put32(basic, m.data.size()), put32(basic, m.data.size()), put32(basic, test_crc32(m.data));
    size_t cut = m.name.find_last_of("/\\");
    put16(basic, cut == std::string::npos ? 0 : cut + 1);
    put16(basic, m.unix_mode & 0xFFFF);
    basic += std::string("\x00\x00", 2);
    basic += m.name + std::string("\0\0", 2);
    out += header(basic) + m.data;
  }
  return out + std::string("\x60\xEA\x00\x00", 4);
}

/// An ARC archive of stored members (method 2); names are cut to 12 characters.
inline std::string test_arc(const std::vector<TestMember>& members) {
  std::string out;
  for (const TestMember& m : members) {
    out += "\x1A\x02";
    std::string name = m.name.substr(0, 12);
    out += name + std::string(13 - name.size(), '\0');
    put32(out, m.data.size());
    put16(out, m.dos_date), put16(out, m.dos_time), put16(out, test_crc16(m.data));
    put32(out, m.data.size());
    out += m.data;
  }
  return out + std::string("\x1A\x00", 2);
}

// A stored level 2 member with a directory and Unix mode, for names and kinds our writer
// never makes. Directory parts are separated by 0xFF. A link is stored with the method
// "-lhd-" as "NAME|TARGET", the target's own directories in the directory header.
inline std::string raw_lzh_member(const std::string& directory, const std::string& name,
                                  const std::string& data, uint16_t unix_mode = 0100644,
                                  char os = 'U', const char* method = "-lh0-") {
  std::string ext;
  auto add_ext = [&](char type, const std::string& body) {
    put16(ext, 3 + body.size());
    ext += type;
    ext += body;
  };
  std::string mode;
  put16(mode, unix_mode);
  add_ext('\x01', name);
  if (!directory.empty()) add_ext('\x02', directory);
  add_ext('\x50', mode);
  put16(ext, 0);
  // The base header ends with the first extended header's size: the sizes above each sit
  // in front of their header, which is the same bytes as after the previous one.
  std::string header;
  size_t size = 24 + ext.size();
  put16(header, size);
  header += method;
  put32(header, data.size()), put32(header, data.size()), put32(header, 700000000);
  header += "\x20\x02";
  put16(header, test_crc16(data));
  header += os;
  return header + ext + data;
}

}  // namespace upsift::testing
