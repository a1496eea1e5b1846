// Feeds arbitrary bytes, as an archive file, to every header reader the stand-ins trust
// with uploads: ZIP end record and directory, LZH, ARJ and ARC member lists.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codecs/lzh_archive.h"
#include "codecs/zip_directory.h"
#include "platform/stand_ins/member_lists.h"

namespace {

const std::string& scratch_file() {
  static const std::string path = [] {
    char pattern[] = "/tmp/upsift-archive-fuzz-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratch_file();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  upsift::read_zip_member_names(path);
  upsift::read_zip_comment(path);
  upsift::read_lzh_members(path);
  upsift::read_arj_member_names(path);
  upsift::read_arc_member_names(path);
  return 0;
}
