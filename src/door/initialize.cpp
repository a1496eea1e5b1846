// Door start-up: every step from locating KORVANE.INI to handing it to the checker, in the
// order the session's fields depend on each other.
#include "door/initialize.h"

#include "door/default_colour.h"
#include "door/door_options.h"
#include "door/drop_file_fields.h"
#include "door/drop_file_readers.h"
#include "door/korvane_ini.h"
#include "door/startup_failures.h"
#include "door/status_report.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

constexpr int16_t kFossilPresent = 0x1954;
constexpr int16_t kDetectMinutes = 60;
constexpr int16_t kLocalMinutes = 99;

// A path the BBS passes as a host path (it begins with "/") becomes the DOS path of the
// drive that holds it; nothing when it lies outside every drive. DOS paths pass unchanged.
std::optional<std::string> dos_path_from_bbs(DosFileSystem& files, const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  return files.dos_path_of_host(path);
}

// The four ports whose IRQ and base address are the PC's usual ones open by number; any
// other set is opened by its base address.
bool is_standard_port(int16_t port, int16_t irq, int32_t base) {
  static constexpr struct {
    int16_t port, irq;
    int32_t base;
  } kStandard[] = {{1, 4, 0x3F8}, {2, 3, 0x2F8}, {3, 4, 0x3E8}, {4, 3, 0x2E8}};
  for (const auto& p : kStandard) {
    if (p.port == port && p.irq == irq && p.base == base) return true;
  }
  return false;
}

class DoorStartup {
 public:
  DoorStartup(Session& session, Terminal& terminal)
      : s_(session),
        t_(terminal),
        p_(terminal.platform()),
        options_(parse_door_options(p_.invocation)) {
    values_.detect = options_.detect;
  }

  IniLines run() {
    s_.CurrentRoutine = "initialize";
    p_.screen.set_band(1, 23);  // rows 24 and 25 are the status lines
    s_.LocalMode = true;        // nothing goes to a modem before a drop file was read
    locate_ini();
    s_.NodeNumber = options_.node;
    read_board_keys();
    // A node below 1 names no node; only 0 would be caught by the count test alone.
    if (s_.NodeNumber < 1 || s_.NodeCount < s_.NodeNumber) fail_wrong_node(s_, t_);
    split_drop_path();
    if (s_.BbsName.empty()) fail_no_bbs_name(t_);
    start_clock();
    connect();
    finish();
    return std::move(ini_);
  }

 private:
  void locate_ini() {
    s_.IniPath = options_.ini_path ? *options_.ini_path : p_.environment("KORVANE");
    auto dos = dos_path_from_bbs(p_.files, s_.IniPath);
    if (!dos || NOFILE(p_.files, *dos)) fail_ini_missing(s_, t_);
    s_.IniPath = *dos;
    size_t cut = s_.IniPath.rfind('\\');
    s_.KorvaneDir = cut == std::string::npos ? "" : s_.IniPath.substr(0, cut + 1);
  }

  void read_board_keys() {
    DoorKeys keys;
    {
      auto ini = p_.files.open_text(s_.IniPath);
      ini_ = read_ini_lines(*ini);
    }
    keys = read_door_keys(ini_, s_.NodeNumber);
    // A path outside every drive stays as written, so the messages show what the sysop
    // wrote; the readers count it as missing.
    s_.DropPath = dos_path_from_bbs(p_.files, keys.drop_path).value_or(keys.drop_path);
    s_.BbsName = keys.bbs_name;
    s_.BbsType = keys.bbs_type;
    s_.NodeCount = clamp_to<int16_t>(value_of_number(keys.nodes));
  }

  void split_drop_path() {
    size_t cut = s_.DropPath.rfind('\\');
    s_.DropDir = cut == std::string::npos ? "" : s_.DropPath.substr(0, cut);
    values_.drop_name = cut == std::string::npos ? s_.DropPath : s_.DropPath.substr(cut + 1);
    if (find_name(values_.drop_name, "DORINFO") != std::string::npos) {
      values_.drop_name = "DORINFO";
    }
  }

  void start_clock() {
    s_.CrLf = "\r\n";
    s_.TimeExpiredMsg = "\r\n\r\nYour time has expired...\r\n";
    s_.TimeWarningMsg = "\r\nYou have less than 5 minutes left!\r\n\r\n";
    s_.WarnState = 0;
    s_.ClockNow = s_.SessionStart = t_.GETTIME();
    s_.DoorStartTime = time_text(p_.clock.now()).substr(0, 5);
  }

  // OFFLINE, DETECT or the drop file decide whether there is a caller on a line.
  void connect() {
    if (options_.offline) {
      s_.LocalMode = true;
      s_.ComPort = 0;
      s_.BbsType = "LOCAL";
      return;
    }
    if (options_.detect) {
      values_.baud_setting = "AUTO";
      s_.TimeLeft = kDetectMinutes;
      s_.LocalMode = false;
    } else {
      read_drop_file();
      if (options_.local || s_.BbsType == "LOCAL" || s_.LocalMode) {
        s_.LocalMode = true;
        return;
      }
    }
    read_port_settings();
    open_port();
  }

  void read_drop_file() {
    if (options_.data_pcboard) {
      values_.drop_name = "PCBOARD.SYS";
      s_.DropPath = s_.DropDir + "\\PCBOARD.SYS";
    }
    auto format = drop_format_of(values_.drop_name);
    if (!format) fail_unlisted_drop_file(s_, t_, values_.drop_name);
    if (read_drop_file_of(*format) != 0) fail_drop_file_unreadable(s_, t_);
  }

  int16_t read_drop_file_of(DropFormat format) {
    return upsift::read_drop_file(s_, p_.files, format);
  }

  void read_port_settings() {
    if (options_.fossil) s_.UseFossil = true;
    PortKeys keys;
    keys.com_port = s_.ComPort;
    keys.irq = s_.PortIrq;
    keys.base = s_.PortBase;
    keys.baud = values_.baud_setting;
    read_port_keys(ini_, s_.NodeNumber, options_.detect, keys);
    s_.ComPort = keys.com_port;
    s_.PortIrq = keys.irq;
    s_.PortBase = keys.base;
    values_.lock_setting = keys.lock;
    values_.baud_setting = keys.baud;
    if (values_.lock_setting == "LOCKED") {
      s_.PortBaud = clamp_to<int32_t>(value_of_number(values_.baud_setting));
      s_.FlowControl = 2;  // RTS/CTS
    }
  }

  // A standard port opens by its number, any other by its base address. A node that names
  // no base address at all opens by its number too: there is nothing else to open it by.
  int port_argument() const {
    if (s_.PortBase == 0 || is_standard_port(s_.ComPort, s_.PortIrq, s_.PortBase))
      return s_.ComPort;
    return s_.PortBase;
  }

  void open_port() {
    values_.saved_port = s_.ComPort;
    const bool automatic = values_.baud_setting == "AUTO";
    SerialOpenRequest request;
    request.port = port_argument();
    if (automatic || s_.UseFossil) s_.PortIrq = 0;
    request.irq = s_.PortIrq;
    request.data_bits = 8;
    request.parity = 0;
    request.baud = automatic ? 0 : s_.PortBaud;
    request.flow = s_.FlowControl;
    request.fossil = s_.UseFossil;
    if (s_.HandedOverHandle) request.fossil_descriptor = *s_.HandedOverHandle;
    request.telnet = s_.TelnetLine;
    const int status = p_.port.open(request);
    // The status word is the IRQ in use; an IRQ cleared on purpose (automatic rate, or none
    // given) stays cleared, so the report shows no IRQ the door did not ask for.
    s_.PortIrq = (request.fossil || request.irq != 0) ? clamp_to<int16_t>(status) : int16_t{0};
    s_.ComPort = values_.saved_port;
    if (s_.UseFossil && s_.PortIrq != kFossilPresent) fail_no_fossil(t_, request.fossil_descriptor);
  }

  void finish() {
    t_.STATUS();
    // Ctrl-Break needs nothing here: the serial kit ignores SIGINT for the whole run.
    if (options_.local || s_.BbsType == "LOCAL") {
      s_.ColorMode = true;
      s_.TimeLeft = kLocalMinutes;
      if (options_.color_off) s_.ColorMode = false;
    }
    if (s_.ConnectBaud == 0) s_.ConnectBaud = s_.PortBaud;
    if (options_.status) status_report(s_, t_, values_);
    if (s_.ColorMode) t_.PUTS(default_colour_sequence(s_.DefaultColor));
    if (!s_.LocalMode) {
      p_.port.set_carrier_watch(1);
      if (p_.port.carrier_lost()) t_.CARRIER();
    }
  }

  Session& s_;
  Terminal& t_;
  Platform& p_;
  DoorOptions options_;
  StartupValues values_;
  IniLines ini_;
};

}  // namespace

IniLines initialize(Session& session, Terminal& terminal) {
  return DoorStartup(session, terminal).run();
}

}  // namespace upsift
