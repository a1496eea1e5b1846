// A serial port that hands every call to another one, so that a test can override just the
// call it wants to disturb (a signal at byte N, a failing flush) on top of the real kit.
#pragma once

#include "platform/serial/serial_port.h"

namespace upsift {

class ForwardingSerialPort : public SerialPort {
 public:
  explicit ForwardingSerialPort(SerialPort& target) : target_(target) {}
  int open(const SerialOpenRequest& request) override { return target_.open(request); }
  void set_carrier_watch(int mode) override { target_.set_carrier_watch(mode); }
  bool carrier_lost() override { return target_.carrier_lost(); }
  int send_char(uint8_t ch) override { return target_.send_char(ch); }
  void send_string(std::string_view text) override {
    for (char c : text) send_char(static_cast<uint8_t>(c));
  }
  void flush() override { target_.flush(); }
  void close() override { target_.close(); }
  bool is_open() const override { return target_.is_open(); }
  std::string identification() override { return target_.identification(); }
  int descriptor() const override { return target_.descriptor(); }
  SerialCounters counters() const override { return target_.counters(); }

 private:
  SerialPort& target_;
};

}  // namespace upsift
