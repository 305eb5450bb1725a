#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pcsc.h"
#include "testkit/simcard/sim_card.h"

namespace corvane::testing {

// PC/SC result codes as the module passes them on.
namespace pcsc_error {
inline constexpr std::int32_t kInvalidHandle = static_cast<std::int32_t>(0x80100003);
inline constexpr std::int32_t kInsufficientBuffer = static_cast<std::int32_t>(0x80100008);
inline constexpr std::int32_t kUnknownReader = static_cast<std::int32_t>(0x80100009);
inline constexpr std::int32_t kNoSmartcard = static_cast<std::int32_t>(0x8010000C);
inline constexpr std::int32_t kSharingViolation = static_cast<std::int32_t>(0x8010000B);
inline constexpr std::int32_t kProtocolMismatch = static_cast<std::int32_t>(0x8010000F);
inline constexpr std::int32_t kNoService = static_cast<std::int32_t>(0x8010001D);
inline constexpr std::int32_t kUnsupportedFeature = static_cast<std::int32_t>(0x8010001F);
inline constexpr std::int32_t kNoReaders = static_cast<std::int32_t>(0x8010002E);
inline constexpr std::int32_t kRemovedCard = static_cast<std::int32_t>(0x80100069);
}  // namespace pcsc_error

// The PC/SC service in the test's process, with simulated cards in its readers. Strict: a command
// the card does not know fails the test, and it refuses what pcsc-lite refuses: handles of a released
// context, buffers of the wrong size, a protocol other than the card's. As in pcsc-lite, a handle
// whose card was pulled answers SCARD_W_REMOVED_CARD (even after the card is back) and keeps its
// hold on the reader until it is disconnected or reconnected.
class SimPcsc : public Pcsc {
 public:
  struct Reader {
    std::string name;
    std::unique_ptr<sim::SimCard> card;  // null: the reader is empty
    std::map<std::uint32_t, std::vector<std::uint8_t>> attributes;
  };

  Reader& AddReader(const std::string& name);
  sim::SimCard& Insert(const std::string& reader, sim::CardProfile profile, bool onPinPad = false);
  void Pull(const std::string& reader);
  Reader* Find(const std::string& reader);

  // After `skip` calls of that kind go through, the next `count` answer this result instead
  // ("Transmit", "Connect", …).
  void FailNext(const std::string& call, std::int32_t result, int count = 1, int skip = 0);
  int Calls(const std::string& call) const;
  // The next command with this instruction completes with these bytes as the whole answer, whatever
  // the card would say; the card never sees it.
  void AnswerNext(std::uint8_t instruction, std::vector<std::uint8_t> answer) { forcedAnswers_[instruction] = std::move(answer); }
  // When set, gives every answer in the card's place (the card never sees the commands); an answer
  // longer than the buffer offered is cut to it.
  std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& command)> answerAll;
  // Pulls the reader's card as soon as this many more commands have completed there (0: now).
  void PullAfter(const std::string& reader, int commands);
  std::vector<std::vector<std::uint8_t>> Sent(const std::string& reader) const;
  std::size_t OpenContexts() const { return contexts_.size(); }
  std::size_t OpenCards() const { return cards_.size(); }
  // pcscd gone (stopped, or restarting): as pcsc-lite's client answers then, a context or handle it
  // does not know is invalid, and every other call, a new context's included, finds no service.
  bool serviceGone = false;
  std::uint32_t lastDisposition = 99;
  std::uint32_t lastInitialization = 99;
  std::uint32_t lastShareMode = 0;

  std::int32_t EstablishContext(std::uint32_t scope, PcscHandle* context) override;
  std::int32_t ReleaseContext(PcscHandle context) override;
  std::int32_t ListReaders(PcscHandle context, std::size_t maxLength, std::string* names) override;
  std::int32_t Connect(PcscHandle context, const std::string& reader, std::uint32_t shareMode,
                       std::uint32_t preferredProtocols, PcscHandle* card, std::uint32_t* activeProtocol) override;
  std::int32_t Reconnect(PcscHandle card, std::uint32_t shareMode, std::uint32_t preferredProtocols,
                         std::uint32_t initialization, std::uint32_t* activeProtocol) override;
  std::int32_t Disconnect(PcscHandle card, std::uint32_t disposition) override;
  std::int32_t GetStatusChange(PcscHandle context, std::uint32_t timeoutMs, ReaderState* state) override;
  std::int32_t GetAttrib(PcscHandle card, std::uint32_t attrId, std::uint8_t* buffer, std::uint32_t* length) override;
  std::int32_t Transmit(PcscHandle card, std::uint32_t protocol, const std::uint8_t* command, std::size_t commandLength,
                        std::uint8_t* response, std::uint32_t* responseLength) override;
  // As a reader whose driver has no control commands (vpcd's): every one is refused.
  std::uint32_t ControlCode(std::uint32_t function) const override;
  std::int32_t Control(PcscHandle card, std::uint32_t code, const std::uint8_t* in, std::size_t inLength,
                       std::uint8_t* out, std::size_t outSize, std::uint32_t* outLength) override;

 private:
  struct CardHandle {
    std::string reader;
    PcscHandle context;
    std::uint32_t shareMode;
    bool removed;  // the card left the reader after this connection was made
  };

  bool Injected(const std::string& call, std::int32_t* result);
  // The handle's entry when it may be used; otherwise null, with the service's answer in *result.
  CardHandle* Usable(PcscHandle card, std::int32_t* result);

  std::vector<Reader> readers_;
  std::map<PcscHandle, bool> contexts_;
  std::map<PcscHandle, CardHandle> cards_;
  struct Failure {
    std::int32_t result;
    int count;
    int skip;
  };
  std::map<std::string, Failure> failures_;
  std::map<std::string, int> calls_;
  PcscHandle nextHandle_ = 0x10;
  std::map<std::uint8_t, std::vector<std::uint8_t>> forcedAnswers_;
  std::string pullReader_;
  int pullAfter_ = -1;
};

}  // namespace corvane::testing
