// The serial communications kit: the caller's line, a real tty device or the connection
// the BBS hands over (a tty, pty, socket or pipe on a descriptor).
//
// The door asks `carrier_lost` before every character it sends; the real kit answers from
// state it already has (a SIGHUP, an earlier failed write, a cheap modem-status read), so
// that asking costs no system call when nothing changed. Bytes are buffered and go out in
// runs at `flush` (and before anything that waits).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace upsift {

struct HostConfig;

/// What the port did at the host, for benchmarks: bytes and system calls.
struct SerialCounters {
  uint64_t bytes_queued = 0;   // bytes handed to send_char (before any charset expansion)
  uint64_t bytes_written = 0;  // bytes the host accepted
  uint64_t write_calls = 0;
  uint64_t poll_calls = 0;
  uint64_t ioctl_calls = 0;  // modem-status reads
};

struct SerialOpenRequest {
  int port = 0;  // 1..4 = COM1..COM4; 0x3F8, 0x2F8, 0x3E8, 0x2E8 select the same
  int irq = 0;   // 0 = the port's usual IRQ (kept for the status report)
  int data_bits = 8;
  int parity = 0;
  int32_t baud = 0;     // 0 = leave the rate as the BBS set it
  int flow = 0;         // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
  bool fossil = false;  // use the connection the BBS handed over
  /// With fossil: the descriptor of that connection when the drop file names one (a
  /// DOOR32.SYS socket handle); -1 = the configuration's serial.fossil.
  int fossil_descriptor = -1;
  /// With fossil: the drop file says the connection is a telnet socket (DOOR32.SYS comm
  /// type 2). The configuration's serial.telnet says the same for its serial.fossil line.
  /// On telnet a data byte 0xFF (IAC) goes out doubled; what the client sends stays unread.
  bool telnet = false;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  /// Opens the port. Returns the status word: 0x1954 when the handed-over connection is
  /// usable (fossil), the IRQ used for a device, 0 when nothing could be opened.
  virtual int open(const SerialOpenRequest& request) = 0;
  virtual void set_carrier_watch(int mode) = 0;
  /// True while the carrier is lost; false when no port is open.
  virtual bool carrier_lost() = 0;
  /// Queues one byte; 1 when accepted, 0 when it gave up (carrier lost in watch mode).
  virtual int send_char(uint8_t ch) = 0;
  virtual void send_string(std::string_view text) = 0;
  /// Writes what is queued.
  virtual void flush() = 0;
  /// Hands the line back as it was found at open, without dropping it.
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  virtual std::string identification() = 0;
  /// The descriptor of the caller's line, -1 when none (the keyboard and mirror avoid it).
  /// For the handed-over "stdio" connection it is 1 (standard input is the same line).
  virtual int descriptor() const = 0;
  /// Host-side figures since open; zero for ports that do not count.
  virtual SerialCounters counters() const { return {}; }
};

/// The real kit over the configuration's [serial] settings. Making it ignores SIGPIPE and
/// SIGINT (Ctrl-Break is harmless); opening a port makes SIGHUP and SIGTERM count as a lost
/// carrier, so that the door ends through its carrier-loss exit.
std::unique_ptr<SerialPort> make_serial_port(const HostConfig& config);

}  // namespace upsift
