// The door's command line (see door_options.h).
#include "door/door_options.h"

#include "base/ascii.h"

namespace upsift {

DoorOptions parse_door_options(const Invocation& invocation) {
  DoorOptions o;
  o.node = invocation.node;
  o.ini_path = invocation.ini_path;
  // Only a value starting with '/' keeps its case, e.g. INI=c:\bbs\k.ini becomes C:\BBS\K.INI. An
  // empty INI= also passes through upper_case and stays empty.
  if (o.ini_path && (o.ini_path->empty() || (*o.ini_path)[0] != '/')) {
    o.ini_path = upper_case(*o.ini_path);
  }
  o.offline = invocation.offline;
  o.detect = invocation.detect;
  o.data_pcboard = invocation.data_pcboard;
  o.local = invocation.local;
  o.fossil = invocation.fossil;
  o.color_off = invocation.color_off;
  o.status = invocation.status;
  return o;
}

}  // namespace upsift
