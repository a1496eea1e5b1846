// A serial port for tests: records every byte sent and every call, and can lose the carrier
// once a given number of bytes has been sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

namespace upsift {

class FakeSerialPort : public SerialPort {
 public:
  int open(const SerialOpenRequest& request) override;
  void set_carrier_watch(int mode) override { watch_mode = mode; }
  /// True once `drop_carrier_at` bytes have been sent (never when it is unset).
  bool carrier_lost() override;
  int send_char(uint8_t ch) override;
  void send_string(std::string_view text) override;
  void flush() override { ++flushes; }
  void close() override;
  bool is_open() const override { return open_; }
  std::string identification() override { return "fake serial port"; }
  int descriptor() const override { return -1; }

  // What the test sets.
  int open_result = 0x1954;               // status word open returns; 0 = not opened
  std::optional<size_t> drop_carrier_at;  // carrier is lost from this byte on

  // What the test reads.
  std::string sent;
  std::vector<SerialOpenRequest> requests;
  int watch_mode = 0;
  int carrier_checks = 0;
  int flushes = 0;
  int closes = 0;

 private:
  bool lost() const;
  bool open_ = false;
};

}  // namespace upsift
