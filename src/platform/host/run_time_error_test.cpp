/*
 * Checks the errno table entry by entry, including both for_directory results and the default for
 * an unlisted errno, and checks that throw_errno's exception carries the mapped code.
 */
#include "platform/host/run_time_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace upsift {
namespace {

TEST(RunTimeErrorTest, ErrnoMapsToClassicCodes) {
  struct Case {
    int err;
    bool dir;
    int code;
  } cases[] = {
      {ENOENT, false, 53}, {ENOENT, true, 76},        {ENOTDIR, false, 76}, {EACCES, false, 70},
      {EPERM, false, 70},  {EROFS, false, 70},        {EEXIST, false, 58},  {EEXIST, true, 75},
      {ENOSPC, false, 61}, {EDQUOT, false, 61},       {EIO, false, 57},     {EMFILE, false, 67},
      {ENFILE, false, 67}, {ENAMETOOLONG, false, 64}, {ENXIO, false, 68},   {ENODEV, false, 68},
      {EINVAL, false, 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_code_from_errno(c.err, c.dir), c.code) << "errno " << c.err;
  }
}

TEST(RunTimeErrorTest, ThrowCarriesCode) {
  try {
    throw_errno(ENOENT, "C:\\X");
    // FAIL is reached only if throw_errno returns; left at the default for_directory false, ENOENT
    // must come back as 53.
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), 53);
  }
}

}  // namespace
}  // namespace upsift
