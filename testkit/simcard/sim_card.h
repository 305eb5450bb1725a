#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testkit/simcard/card_profile.h"

namespace corvane::sim {

// The TAC the simulated card computes: a keyed 64-bit FNV-1a hash over exactly the bytes it
// received, so a test can tell which data was signed.
std::vector<std::uint8_t> ComputeTac(const std::string& key, const std::vector<std::uint8_t>& data);

// The chip card's application as the module uses it. Power off, power on and reset make it forget
// the selected application, file and verified PIN.
class SimCard {
 public:
  explicit SimCard(CardProfile profile) : profile_(std::move(profile)) {}

  std::vector<std::uint8_t> Process(const std::vector<std::uint8_t>& command);
  void Reset();
  const std::vector<std::uint8_t>& Atr() const { return profile_.atr; }

  // A reader with a PIN pad: a VERIFY of all "F" takes the PIN typed on the pad.
  void SetOnPinPad(bool onPinPad) { onPinPad_ = onPinPad; }
  // Called for a command that the card application does not know.
  void OnUnknownCommand(std::function<void(const std::vector<std::uint8_t>&)> hook) { unknown_ = std::move(hook); }

  const CardProfile& Profile() const { return profile_; }
  const std::vector<std::vector<std::uint8_t>>& Received() const { return received_; }
  bool PinVerified() const { return pinVerified_; }

 private:
  std::vector<std::uint8_t> SelectApplication(const std::vector<std::uint8_t>& data);
  std::vector<std::uint8_t> SelectFile(const std::vector<std::uint8_t>& data);
  std::vector<std::uint8_t> ReadRecord(int record);
  std::vector<std::uint8_t> Verify(const std::vector<std::uint8_t>& block);
  std::vector<std::uint8_t> WriteRecord(const std::vector<std::uint8_t>& block);
  std::vector<std::uint8_t> TacRequest(const std::vector<std::uint8_t>& data);
  std::vector<std::vector<std::uint8_t>> RecordsOf(const std::string& file) const;

  CardProfile profile_;
  bool onPinPad_ = false;
  bool applicationSelected_ = false;
  std::string currentFile_;
  bool pinVerified_ = false;
  std::function<void(const std::vector<std::uint8_t>&)> unknown_;
  std::vector<std::vector<std::uint8_t>> received_;
};

}  // namespace corvane::sim
