// Sessions through the shipped module against the real pcscd, with simulated cards in the virtual
// readers of its vpcd driver.
#include <PCSC/winscard.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <tuple>

#include "core/pin_decoding.h"
#include "platform/posix_shared_block.h"
#include "testkit/pcscwait/pcsc_wait.h"
#include "tests/support/native_host_process.h"
#include "tests/support/pcscd_fixture.h"
#include "tests/support/peer_process.h"

namespace corvane::testing {
namespace {

const std::string kRemovedCard = std::to_string(static_cast<std::int32_t>(0x80100069));

TEST_F(PcscdSession, ABankingSessionReadsAndVerifies) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  EXPECT_EQ(host.Ask("get iNoR"), "3") << "vpcd's two readers and the PIN-pad reader";
  // In the order pcscd loaded their drivers.
  std::set<std::string> listed;
  for (const char* name : {"get caReader1", "get caReader2", "get caReader3"}) listed.insert(host.Ask(name));
  EXPECT_EQ(listed, (std::set<std::string>{kReader0, kReader1, kPinPadReader}));
  EXPECT_EQ(host.Ask("get ulProtocol"), "2");
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "2");
  EXPECT_EQ(host.Ask("get issueNo"), "96100042");
  EXPECT_EQ(host.Ask("get account1"), "0040000987654321");
  host.Ask("set bPq 16");
  host.Ask("set baBuf 1234");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0");
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
  EXPECT_EQ(host.Ask("mth FiscListTradeLog"), "0");
  EXPECT_EQ(host.Ask("get tradeLog1"), "0102030405");
  EXPECT_EQ(host.Ask("get tradeLog2"), "A1B2");
  EXPECT_EQ(host.Ask("mth CheckCardInsert"), "0");
}

// The dialogs' library is looked for beside the module, in the folder the whole path names, even
// with a space in it; a library of the same name one folder up is never loaded.
TEST_F(PcscdSession, TheDialogsLibraryComesFromTheModulesOwnFolder) {
  const std::filesystem::path built = std::filesystem::path(MODULE_PATH).parent_path();
  const std::filesystem::path folder = dir_ / "bank plug in";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(MODULE_PATH, folder / "npcorvane.so");
  std::filesystem::copy_file(built / "libcorvane_gtk.so", folder / "libcorvane_gtk.so");
  std::filesystem::copy_file(built / "libcorvane_gtk.so", dir_ / "libcorvane_gtk.so");  // the decoy
  InsertCard(kCard);
  // No display: the library is loaded, and the dialog then ends as not shown.
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  PeerProcess host({NPHOST_PATH, (folder / "npcorvane.so").string()});
  if (!kept.empty()) setenv("DISPLAY", kept.c_str(), 1);
  ConnectPage(host, kReader0);
  VerifyPage(host);
  host.Ask("set ConfirmName x");
  EXPECT_EQ(host.Ask("mth GenConfirmData"), "-1001");
  EXPECT_TRUE(Maps(host.Pid(), (folder / "libcorvane_gtk.so").string()));
  EXPECT_FALSE(Maps(host.Pid(), (dir_ / "libcorvane_gtk.so").string()));
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A host that unloads the module and loads it again, many times, keeps no PC/SC context of the
// unloaded ones (each is a connection to pcscd, which allows a machine only so many).
TEST_F(PcscdSession, UnloadingTheModuleReleasesItsContext) {
  using MainFunEntry = std::int32_t (*)(char**, std::int32_t, char*, std::uint32_t*);
  auto connectReader = [](void* module) {
    const auto entry = reinterpret_cast<MainFunEntry>(dlsym(module, "MainFun"));
    std::string mth = "mth", name = "ConnectReader";
    char* argv[] = {mth.data(), name.data()};
    char out[1096] = {};
    std::uint32_t length = 0;
    entry(argv, 2, out, &length);
    return std::string(out);
  };
  std::size_t before = 0;
  for (int i = 0; i < 30; ++i) {
    void* module = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    ASSERT_EQ(connectReader(module), "0");
    ASSERT_EQ(dlclose(module), 0);
    if (i == 0) before = OpenDescriptors();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

std::size_t DescriptorsOf(pid_t pid) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++count;
  return count;
}

// Every page load calls ConnectReader: in a host that serves a browser for its whole life, each new
// context replaces the earlier one, so pcscd never runs out of them for this or any other client.
TEST_F(PcscdSession, ManyConnectReaderKeepOneContext) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  const std::size_t before = DescriptorsOf(host.Pid());
  for (int i = 0; i < 300; ++i) ASSERT_EQ(host.Ask("mth ConnectReader"), "0") << "page load " << i;
  EXPECT_EQ(DescriptorsOf(host.Pid()), before);
  EXPECT_TRUE(WaitForCard(kReader0, true, 3000)) << "another client still gets a context";
  ConnectPage(host, kReader0);
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "2");
}

// A card on which the module verified the PIN is reset when the module lets go of it, whatever the
// page's disposition: the next client (here another host) finds it unverified and cannot change the
// PIN without knowing it.
TEST_F(PcscdSession, AVerifiedCardIsResetWhenLetGo) {
  InsertCard(kCard);
  {
    PeerProcess bank = Host();
    ConnectPage(bank, kReader0);
    VerifyPage(bank);
    bank.Ask("set iDisConnectType 0");
    EXPECT_EQ(bank.Ask("mth DisConnectCard"), "0");
    PeerProcess other = Host();
    ConnectPage(other, kReader0);
    other.Ask("set tokenKey 123456");
    other.Ask("set Pin 567890");
    other.Ask("mth ChangePIN");
    EXPECT_EQ(other.Ask("get uiSW12"), std::to_string(0x6982)) << "the card still held the first host's PIN";
  }
}

// The native host serves a browser for its whole life. While a dialog is open, another page's request
// is answered at once ("busy"); when the browser goes away with the dialog open, the host ends the
// dialog, resets the card that took the PIN, forgets the PIN and ends.
TEST_F(PcscdSession, TheNativeHostNeverHangsAPageAndEndsWithTheBrowser) {
  InsertCard(kCard);
  NativeHostProcess host(NMHOST_PATH);
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  for (const auto& [op, name, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"mth", "ConnectReader", ""}, {"mth", "ListReaders", ""}, {"set", "baReaderName", "\"" + kReader0 + "\""},
           {"mth", "ConnectCard", ""}, {"set", "bPq", "16"}, {"set", "baBuf", "\"1234\""}, {"mth", "VerifyPIN", ""},
           {"set", "ConfirmName", "\"x\""}}) {
    const std::string answer = host.Ask(kPage, op, name, value);
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << name << ": " << answer;
  }
  ASSERT_TRUE(host.Send("{\"id\":100,\"page\":\"" + kPage + "\",\"op\":\"mth\",\"name\":\"GenConfirmData\"}"));
  ASSERT_EQ(std::system(("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(host.Pid()) + " >/dev/null").c_str()), 0)
      << "the confirmation did not show";
  const auto busy = host.Ask("https://ebank.corvane.example/other", "get", "uiSW12");
  EXPECT_NE(busy.find("\"error\":\"busy\""), std::string::npos) << busy;
  const auto version = host.Ask("https://ebank.corvane.example/other", "get", "versionID");
  EXPECT_NE(version.find(R"("value":"1,0,0,2")"), std::string::npos) << "it needs no card: " << version;
  EXPECT_EQ(host.CloseAndWait(10), 0) << "the host outlived its browser";

  PeerProcess other = Host();
  ConnectPage(other, kReader0);
  other.Ask("set Pin 567890");
  other.Ask("mth ChangePIN");
  EXPECT_EQ(other.Ask("get uiSW12"), std::to_string(0x6982)) << "the card was left with the PIN verified";
}

// The extension's own messages are never "busy": while a page's dialog shows, its own page is told
// the dialog is its own, and when the last bank page goes the dialog ends as cancelled, and after the
// grace the card is free for another program and was reset (the PIN verified on it is gone).
TEST_F(PcscdSession, TheLastBankPageGoingEndsTheDialogAndFreesTheCard) {
  InsertCard(kCard);
  setenv("CORVANE_CARD_GRACE_SECONDS", "1", 1);
  NativeHostProcess host(NMHOST_PATH);
  unsetenv("CORVANE_CARD_GRACE_SECONDS");
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  ASSERT_NE(host.Receive().value_or("").find("\"ok\":true"), std::string::npos);
  int id = 1;
  const auto ask = [&](const std::string& doc, const std::string& op, const std::string& name, const std::string& more = "") {
    host.Send("{\"id\":" + std::to_string(id++) + ",\"page\":\"" + kPage + "\",\"doc\":\"" + doc + "\",\"op\":\"" + op + "\",\"name\":\"" +
              name + "\"" + more + "}");
  };
  const auto answer = [&] {
    // Events of the readers may come between; answers are what this test waits for.
    for (;;) {
      const std::string frame = host.Receive().value_or("<no answer>");
      if (frame.find("\"type\":\"event\"") == std::string::npos) return frame;
    }
  };
  // A page connects the card, verifies the PIN and asks for a confirmation; true once it shows.
  const auto confirmation = [&](const std::string& doc) {
    for (const auto& [op, name, more] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"mth", "ConnectReader", ""}, {"set", "baReaderName", ",\"value\":\"" + kReader0 + "\""}, {"mth", "ConnectCard", ""},
             {"run", "VerifyPIN", R"(,"inputs":{"bPq":16,"baBuf":"1234"})"}, {"set", "ConfirmName", R"(,"value":"x")"}}) {
      ask(doc, op, name, more);
      const std::string reply = answer();
      if (reply.find("\"ok\":true") == std::string::npos) return ADD_FAILURE() << name << ": " << reply, false;
    }
    ask(doc, "mth", "GenConfirmData");
    return std::system(("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(host.Pid()) + " >/dev/null").c_str()) == 0;
  };
  ASSERT_TRUE(confirmation("1")) << "the confirmation did not show";
  ask("1", "get", "TAC");
  const std::string own = answer();
  EXPECT_NE(own.find("\"dialog\":\"this-page\""), std::string::npos) << own;
  ask("2", "get", "TAC");
  const std::string others = answer();
  EXPECT_NE(others.find("\"dialog\":\"another-page\""), std::string::npos) << others;

  ASSERT_TRUE(host.Send(R"({"id":0,"op":"leave","doc":"1"})"));
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":0})"));
  // The leave and the count are answered (id 0), and the dialog's call ends, in whatever order.
  std::string cancelled, acknowledged;
  for (int i = 0; i < 3; ++i) {
    const std::string frame = answer();
    (frame.find("\"id\":0") != std::string::npos ? acknowledged : cancelled) += frame;
  }
  EXPECT_EQ(acknowledged, R"({"id":0,"ok":true,"value":null})" R"({"id":0,"ok":true,"value":null})");
  EXPECT_NE(cancelled.find("\"value\":-1001"), std::string::npos) << "the dialog ended as cancelled: " << cancelled;
  EXPECT_EQ(WaitForFreeCard(kReader0, 10000), ReaderWait::kReached) << "the card stayed held after the grace";
  {
    PeerProcess other = Host();
    ConnectPage(other, kReader0);
    other.Ask("set Pin 567890");
    other.Ask("mth ChangePIN");
    EXPECT_EQ(other.Ask("get uiSW12"), std::to_string(0x6982)) << "the card was left with the PIN verified";
  }

  // A bank page that comes later gets its dialogs again.
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  EXPECT_NE(answer().find("\"ok\":true"), std::string::npos);
  EXPECT_TRUE(confirmation("3")) << "a later page's confirmation did not show";
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":0})"));
  const std::string later = answer() + answer();
  EXPECT_NE(later.find("\"value\":-1001"), std::string::npos) << later;
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// While the extension says bank pages are open, the host tells the cards coming and going, in order,
// without connecting them.
TEST_F(PcscdSession, TheNativeHostTellsCardsComingAndGoing) {
  NativeHostProcess host(NMHOST_PATH);
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  ASSERT_NE(host.Receive().value_or("").find("\"ok\":true"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the watch takes its first look
  PeerProcess& card = InsertCard(kCard);
  EXPECT_EQ(host.Receive(10).value_or(""), R"({"type":"event","event":"card-inserted","reader":")" + kReader0 + R"("})");
  EXPECT_EQ(card.Ask("pull"), "ok");
  EXPECT_EQ(host.Receive(10).value_or(""), R"({"type":"event","event":"card-removed","reader":")" + kReader0 + R"("})");
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":0})"));
  host.Receive();
  EXPECT_EQ(card.Ask("insert"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, true));
  EXPECT_FALSE(host.Receive(1).has_value()) << "no page is open: nothing is told";
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// The browser's host is the browser's only process: the PIN it keeps and the pages' key stay in it,
// and no file under /dev/shm (the shared block among them) ever holds the PIN in any form or the key.
TEST_F(PcscdSession, TheBrowsersHostKeepsThePinOutOfSharedMemory) {
  std::string card = kCard;
  card.replace(card.find("pin = 1234"), 10, "pin = 802957");
  InsertCard(card);
  NativeHostProcess host(NMHOST_PATH);
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  std::string shared;
  for (const auto& [op, name, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"mth", "ConnectReader", ""}, {"mth", "ListReaders", ""}, {"set", "baReaderName", "\"" + kReader0 + "\""},
           {"mth", "ConnectCard", ""}, {"set", "tokenKey", "417305"}, {"set", "bPq", "16"}, {"set", "baBuf", "\"802957\""},
           {"mth", "VerifyPIN", ""}, {"get", "uiSW12", ""}, {"set", "FdChkCode", "\"20000003\""}, {"mth", "GenLoginData", ""}}) {
    const std::string answer = host.Ask(kPage, op, name, value);
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << name << ": " << answer;
    if (name == "uiSW12") {
      EXPECT_NE(answer.find("36864"), std::string::npos) << answer;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
      std::ifstream in(entry.path(), std::ios::binary);
      shared += std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  for (const std::string& pin : std::vector<std::string>{"802957", "802957FFFFFFFFFF", std::string("\x80\x29\x57", 3),
                                                         std::string("8\0" "0\0" "2\0" "9\0" "5\0" "7\0", 12)})
    EXPECT_EQ(shared.find(pin), std::string::npos) << "the PIN under /dev/shm";
  EXPECT_EQ(shared.find("417305"), std::string::npos) << "the key under /dev/shm";
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// With a bank page's host connected, a card taken out lets go of the reader: another program can use
// the empty reader, and the page's usual recovery (connect again when the card is back) works.
TEST_F(PcscdSession, APulledCardLeavesTheReaderFreeForOthers) {
  PeerProcess& card = InsertCard(kCard);
  NativeHostProcess host(NMHOST_PATH);
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  const auto answer = [&] {
    for (;;) {
      const std::string frame = host.Receive().value_or("<no answer>");
      if (frame.find("\"type\":\"event\"") == std::string::npos) return frame;
    }
  };
  ASSERT_NE(answer().find("\"ok\":true"), std::string::npos);
  int id = 1;
  const auto ask = [&](const std::string& op, const std::string& name, const std::string& more = "") {
    host.Send("{\"id\":" + std::to_string(id++) + ",\"page\":\"" + kPage + "\",\"doc\":\"1\",\"op\":\"" + op +
              "\",\"name\":\"" + name + "\"" + more + "}");
    return answer();
  };
  const auto connect = [&] {
    for (const auto& [op, name, more] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"mth", "ConnectReader", ""}, {"set", "baReaderName", ",\"value\":\"" + kReader0 + "\""}, {"mth", "ConnectCard", ""},
             {"run", "VerifyPIN", R"(,"inputs":{"bPq":16,"baBuf":"1234"})"}}) {
      const std::string reply = ask(op, name, more);
      if (reply.find("\"ok\":true") == std::string::npos) return ADD_FAILURE() << name << ": " << reply, false;
    }
    return true;
  };
  ASSERT_TRUE(connect());

  SCARDCONTEXT context = 0;
  ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context), SCARD_S_SUCCESS);
  const auto otherProgram = [&] {
    SCARDHANDLE handle = 0;
    DWORD protocol = 0;
    const LONG result = SCardConnect(context, kReader0.c_str(), SCARD_SHARE_DIRECT, 0, &handle, &protocol);
    if (result == SCARD_S_SUCCESS) SCardDisconnect(handle, SCARD_LEAVE_CARD);
    return result;
  };
  EXPECT_EQ(otherProgram(), SCARD_E_SHARING_VIOLATION) << "the page holds its card";
  ASSERT_EQ(card.Ask("pull"), "ok");
  LONG result = SCARD_E_SHARING_VIOLATION;
  for (int i = 0; i < 100 && result == SCARD_E_SHARING_VIOLATION; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    result = otherProgram();
  }
  EXPECT_EQ(result, SCARD_S_SUCCESS) << "the empty reader stayed held for the page";
  SCardReleaseContext(context);

  ASSERT_EQ(card.Ask("insert"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, true));
  EXPECT_TRUE(connect()) << "the page could not connect again";
  const std::string login = ask("run", "GenLoginData", R"(,"inputs":{"FdChkCode":"20000004"},"outputs":["TAC"])");
  EXPECT_NE(login.find("\"ok\":true"), std::string::npos) << login;
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// A bank page on the browser's host, over its pipe: its requests and the answers (the card events
// between them skipped).
struct PageOnHost {
  PageOnHost() {
    EXPECT_TRUE(host.Receive().has_value()) << "no hello";
  }
  std::string Answer() {
    for (;;) {
      const std::string frame = host.Receive().value_or("<no answer>");
      if (frame.find("\"type\":\"event\"") == std::string::npos) return frame;
    }
  }
  std::string Ask(const std::string& op, const std::string& name, const std::string& more = "") {
    host.Send("{\"id\":" + std::to_string(id++) + ",\"page\":\"" + kPage + "\",\"doc\":\"1\",\"op\":\"" + op + "\",\"name\":\"" +
              name + "\"" + more + "}");
    return Answer();
  }
  static bool Ok(const std::string& reply) { return reply.find("\"ok\":true") != std::string::npos; }

  NativeHostProcess host{NMHOST_PATH};
  int id = 1;
};

// Digits as a page scrambles them with its key.
std::string Scrambled(const std::string& digits, std::int32_t key) {
  const auto letters = DigitLetters(key);
  std::string text;
  for (char digit : digits) text += letters[static_cast<std::size_t>(digit - '0')];
  return text;
}

// A new PIN scrambled with a new key, written in one run: the card gets the digits the person typed,
// whichever order the page gave the key and the PIN in.
TEST_F(PcscdSession, ARunsNewPinIsDecodedWithItsOwnKeyInEitherOrder) {
  InsertCard(kCard);
  PageOnHost page;
  const auto ask = [&page](const std::string& op, const std::string& name, const std::string& more = "") { return page.Ask(op, name, more); };
  const auto ok = PageOnHost::Ok;
  const auto scrambled = Scrambled;
  ASSERT_TRUE(ok(ask("mth", "ConnectReader")));
  ASSERT_TRUE(ok(ask("set", "baReaderName", ",\"value\":\"" + kReader0 + "\"")));
  ASSERT_TRUE(ok(ask("mth", "ConnectCard")));
  struct Case {
    std::string from, to;
    std::int32_t oldKey, newKey;
    bool pinFirst;
  };
  for (const Case& c : {Case{"1234", "802957", 111111, 730241, true}, Case{"802957", "471196", 730241, 99321, false}}) {
    SCOPED_TRACE(c.to);
    ASSERT_EQ(DecodePinInput(scrambled(c.to, c.newKey), c.newKey).block.substr(0, c.to.size()), c.to) << "a key whose letters tell the digits apart";
    ASSERT_NE(DecodePinInput(scrambled(c.to, c.newKey), c.oldKey).block.substr(0, c.to.size()), c.to) << "a key that matters";
    ASSERT_TRUE(ok(ask("run", "VerifyPIN", R"(,"inputs":{"bPq":16,"baBuf":")" + c.from + "\"}")));
    ASSERT_TRUE(ok(ask("set", "tokenKey", ",\"value\":" + std::to_string(c.oldKey))));
    const std::string pin = "\"Pin\":\"" + scrambled(c.to, c.newKey) + "\"", key = "\"tokenKey\":" + std::to_string(c.newKey);
    const std::string change = ask("run", "ChangePIN", ",\"inputs\":{" + (c.pinFirst ? pin + "," + key : key + "," + pin) + "}");
    EXPECT_TRUE(ok(change)) << change;
    const std::string verify = ask("run", "VerifyPIN", R"(,"inputs":{"bPq":16,"baBuf":")" + c.to + "\"}");
    EXPECT_TRUE(ok(verify) && verify.find("\"uiSW12\":36864") != std::string::npos) << "the typed digits: " << verify;
  }
  EXPECT_EQ(page.host.CloseAndWait(10), 0);
}

// Every readable byte of a process's memory, as a core image holds it; read through /proc by its
// parent, which the kernel lets trace it.
std::string MemoryOf(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::ifstream memory("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
  std::string image;
  for (std::string line; std::getline(maps, line);) {
    unsigned long long from = 0, to = 0;
    char mode[5] = {};
    if (std::sscanf(line.c_str(), "%llx-%llx %4s", &from, &to, mode) != 3 || mode[0] != 'r') continue;
    if (line.find("[vvar]") != std::string::npos || line.find("[vsyscall]") != std::string::npos) continue;
    if (to - from > (1ull << 30)) continue;  // a reservation, not memory the host wrote
    std::string region(to - from, '\0');
    memory.clear();
    memory.seekg(static_cast<std::streamoff>(from));
    memory.read(region.data(), static_cast<std::streamsize>(region.size()));
    image.append(region.data(), static_cast<std::size_t>(memory.gcount()));
  }
  return image;
}

std::string Utf16(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

// After a page verifies, changes the PIN, signs, lets go of the card and leaves, nothing of either PIN
// stays in the host's memory in any form: digits, the block the card got (as text and as bytes),
// scrambled letters, UTF-16, inside a message.
TEST_F(PcscdSession, TheHostKeepsNoPinInItsMemory) {
  // The host makes itself not dumpable: only root reads its memory then. The sanitized host keeps
  // freed blocks aside on purpose (and its own wiping is not built in): the plain build holds it.
  if (geteuid() != 0) GTEST_SKIP() << "reading the memory of a process that is not dumpable needs root";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitized host keeps freed blocks aside";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitized host keeps freed blocks aside";
#endif
#endif
  const std::string oldPin = "80295731", newPin = "47119628";
  const std::int32_t oldKey = 730241, newKey = 99321;
  std::string card = kCard;
  card.replace(card.find("pin = 1234"), 10, "pin = " + oldPin);
  InsertCard(card);
  PageOnHost page;
  NativeHostProcess& host = page.host;
  const auto ask = [&page](const std::string& op, const std::string& name, const std::string& more = "") { return page.Ask(op, name, more); };
  const auto ok = PageOnHost::Ok;
  const auto scrambled = Scrambled;
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  page.Answer();
  ASSERT_TRUE(ok(ask("mth", "ConnectReader")));
  ASSERT_TRUE(ok(ask("set", "baReaderName", ",\"value\":\"" + kReader0 + "\"")));
  ASSERT_TRUE(ok(ask("mth", "ConnectCard")));
  ASSERT_TRUE(ok(ask("run", "VerifyPIN", ",\"inputs\":{\"bPq\":16,\"tokenKey\":" + std::to_string(oldKey) + ",\"baBuf\":\"" +
                                             scrambled(oldPin, oldKey) + "\"}")));
  ASSERT_TRUE(ok(ask("run", "ChangePIN", ",\"inputs\":{\"Pin\":\"" + scrambled(newPin, newKey) + "\",\"tokenKey\":" +
                                             std::to_string(newKey) + "}")));
  ASSERT_TRUE(ok(ask("run", "VerifyPIN", ",\"inputs\":{\"bPq\":16,\"baBuf\":\"" + newPin + "\"}")));
  ASSERT_TRUE(ok(ask("run", "GenLoginData", R"(,"inputs":{"FdChkCode":"20000009"})")));
  // While the card is connected the module keeps the PIN it verified, for the countdown: the search
  // finds it there.
  ASSERT_NE(MemoryOf(host.Pid()).find(newPin + "FFFFFFFF"), std::string::npos) << "the kept PIN, before the card is let go of";
  // Neither PIN in any form once the card is let go of, with the page still open (its baBuf held the
  // block VerifyPIN left, its Pin the new PIN), nor after the page left.
  const auto holdsNoPin = [&](const std::string& when) {
    const std::string image = MemoryOf(host.Pid());
    ASSERT_NE(image.find("ebank.corvane.example"), std::string::npos) << "the image holds what the host keeps";
    for (const auto& [pin, key] : {std::pair{oldPin, oldKey}, std::pair{newPin, newKey}}) {
      const std::string block = pin + std::string(16 - pin.size(), 'F');
      std::string bytes;
      for (std::size_t i = 0; i < block.size(); i += 2) bytes += static_cast<char>(std::stoi(block.substr(i, 2), nullptr, 16));
      for (const std::string& form : {pin, block, bytes, scrambled(pin, key), Utf16(pin), Utf16(block), Utf16(scrambled(pin, key))}) {
        EXPECT_EQ(image.find(form), std::string::npos) << "a form of the PIN " << pin << " in the host's memory " << when;
      }
    }
  };
  ASSERT_TRUE(ok(ask("mth", "DisConnectCard")));
  holdsNoPin("after DisConnectCard, the page still open");
  host.Send(R"({"id":99,"op":"leave","doc":"1"})");
  page.Answer();
  host.Send(R"({"id":100,"op":"pages","count":0})");
  page.Answer();
  holdsNoPin("after the page left");
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// The log a person turns on for support notes the session (versions, the page, each method's result)
// and never the PIN in any form: typed, as the block the card gets, as text in hexadecimal or as bytes.
TEST_F(PcscdSession, TheSupportLogNotesTheSessionAndNeverThePin) {
  std::string card = kCard;
  card.replace(card.find("pin = 1234"), 10, "pin = 802957");
  InsertCard(card);
  const auto state = dir_ / "state";
  setenv("CORVANE_LOG", "1", 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  {
    NativeHostProcess host(NMHOST_PATH);
    unsetenv("CORVANE_LOG");
    unsetenv("XDG_STATE_HOME");
    ASSERT_TRUE(host.Receive().has_value()) << "no hello";
    for (const auto& [op, name, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"mth", "ConnectReader", ""}, {"mth", "ListReaders", ""}, {"set", "baReaderName", "\"" + kReader0 + "\""},
             {"mth", "ConnectCard", ""}, {"set", "bPq", "16"}, {"set", "baBuf", "\"802957\""}, {"mth", "VerifyPIN", ""},
             {"set", "FdChkCode", "\"20000003\""}, {"mth", "GenLoginData", ""}, {"set", "Pin", "\"802957\""},
             {"mth", "ChangePIN", ""}}) {
      const std::string answer = host.Ask(kPage, op, name, value);
      ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << name << ": " << answer;
    }
    ASSERT_EQ(host.CloseAndWait(10), 0);
  }
  std::string log;
  for (const char* file : {"corvane.log", "corvane.log.1"}) {
    std::ifstream in(state / "corvane" / file, std::ios::binary);
    log += std::string(std::istreambuf_iterator<char>(in), {});
  }
  for (const char* noted : {"host: version", "module: version", "page ebank.corvane.example allowed",
                            "VerifyPIN returned 0 (0x00000000), uiSW12 36864 (9000)", "GenLoginData returned 0",
                            "ChangePIN returned 0", "the browser closed the input"})
    EXPECT_NE(log.find(noted), std::string::npos) << noted << " in\n" << log;
  for (const std::string& pin : std::vector<std::string>{"802957", "802957F", "383032393537", "3830323935", std::string("\x80\x29\x57", 3)})
    EXPECT_EQ(log.find(pin), std::string::npos) << "the PIN in the log as " << pin;
}

TEST_F(PcscdSession, ReaderAttributesComeThroughPcscLite) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  ASSERT_EQ(host.Ask("mth GetCardStatus"), "0");
  const std::string atr = host.Ask("get baATR");
  ASSERT_FALSE(atr.empty());
  // The virtual reader's driver answers the ATR under its own tag (TAG_IFD_ATR), not under
  // SCARD_ATTR_ATR_STRING, which it does not know.
  host.Ask("set dwAttrId " + std::to_string(0x0303));
  EXPECT_EQ(host.Ask("mth GetReaderStatus"), "0");
  EXPECT_EQ(host.Ask("get pcbAttrLen"), std::to_string(atr.size() / 2)) << "the card's ATR, " << atr;
  host.Ask("set dwAttrId " + std::to_string(0x00090303));
  EXPECT_EQ(host.Ask("mth GetReaderStatus"), std::to_string(static_cast<std::int32_t>(0x8010001F)))
      << "the driver's own error, not pcsc-lite's refusal of the buffer";
  EXPECT_EQ(host.Ask("get pcbAttrLen"), "0");
}

TEST_F(PcscdSession, TwoReadersEachWithItsCard) {
  InsertCard(kCard, 0);
  InsertCard("issue_no = 81200001\naccount1 = 8120000000000077\n", 1);
  PeerProcess host = Host();
  ConnectPage(host, kReader1);
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "1");
  EXPECT_EQ(host.Ask("get issueNo"), "81200001");
  EXPECT_EQ(host.Ask("get account0"), "8120000000000077");
}

TEST_F(PcscdSession, ACardPulledBetweenTwoReads) {
  PeerProcess& card = InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  EXPECT_EQ(host.Ask("mth FiscListTradeLog"), "0");
  EXPECT_EQ(card.Ask("pull"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, false));
  EXPECT_EQ(host.Ask("mth FiscListTradeLog"), kRemovedCard);
  EXPECT_EQ(host.Ask("mth CheckCardInsert"), "1");
}

TEST_F(PcscdSession, ConnectingAgainAfterTheCardWasPulledAndInsertedWorks) {
  PeerProcess& card = InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  EXPECT_EQ(card.Ask("pull"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, false));
  EXPECT_EQ(card.Ask("insert"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, true));
  EXPECT_EQ(host.Ask("mth ConnectCard " + kPage), "0") << "the stale handle let go of the reader first";
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "2");
}

TEST_F(PcscdSession, ARefusedSiteReadsNothingFromTheCard) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  VerifyPage(host);
  EXPECT_EQ(host.Ask("mth ConnectCard https://evil.example/"), "1016");
  for (const char* method : {"FiscListAccounts", "FiscListTradeLog", "ChangePIN"}) {
    EXPECT_EQ(host.Ask(std::string("mth ") + method), "-1001") << method;
    EXPECT_EQ(host.Ask("get uiSW12"), "1016") << method;
  }
}

TEST_F(PcscdSession, ACardWithoutTheApplication) {
  InsertCard("no_application = yes\n");
  PeerProcess host = Host();
  host.Ask("mth ConnectReader");
  host.Ask("set baReaderName " + kReader0);
  EXPECT_EQ(host.Ask("mth ConnectCard " + kPage), "-1001");
  EXPECT_EQ(host.Ask("get uiSW12"), "1017");
}

TEST_F(PcscdSession, AWrongPinThenABlockedOne) {
  InsertCard(std::string(kCard) + "pin_tries = 2\n");
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  host.Ask("set bPq 16");
  host.Ask("set baBuf 9999");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0");
  EXPECT_EQ(host.Ask("get uiSW12"), std::to_string(0x63C1));
  host.Ask("set baBuf 9999");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0");
  EXPECT_EQ(host.Ask("get uiSW12"), std::to_string(0x6983));
  host.Ask("set baBuf 1234");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0");
  EXPECT_EQ(host.Ask("get uiSW12"), std::to_string(0x6983));
}

TEST_F(PcscdSession, APinPadReader) {
  InsertCard(std::string(kCard) + "pad_pin = 1234\n", 1, true);
  PeerProcess host = Host();
  host.Ask("set newPinPadReader " + kReader1);
  ConnectPage(host, kReader1);
  EXPECT_EQ(host.Ask("get isPinPadReader"), "True");
  EXPECT_EQ(host.Ask("mth VerifyPIN"), "0") << "no baBuf and no bPq: the pad asks";
  EXPECT_EQ(host.Ask("get uiSW12"), "36864");
}

TEST_F(PcscdSession, TheCardSignsALoginAndInquiries) {
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  VerifyPage(host);
  host.Ask("set FdChkCode 10000001");
  EXPECT_EQ(host.Ask("mth GenLoginData"), "0");
  EXPECT_EQ(host.Ask("get ICC"), "ICC00001");
  EXPECT_EQ(host.Ask("get TACLen"), "8");
  EXPECT_EQ(host.Ask("get TAC").size(), 16u);
  EXPECT_EQ(host.Ask("get OptionData1").size(), 64u);
  host.Ask("set FdChkCode 10000002");
  EXPECT_EQ(host.Ask("mth GenLoginData"), "-1001");
  EXPECT_EQ(host.Ask("get uiSW12"), "1003");
  host.Ask("set curAccntIndex 2");
  host.Ask("set FdChkCode 10000003");
  EXPECT_EQ(host.Ask("mth GenInquiryData"), "0");
  EXPECT_EQ(host.Ask("get Account"), "0040000987654321");
  const std::string inquiryTac = host.Ask("get TAC");
  host.Ask("set ID A123456789");
  host.Ask("set DateTime 20261212093000");
  EXPECT_EQ(host.Ask("mth GenTWNCHInquiryData"), "0");
  EXPECT_NE(host.Ask("get TAC"), inquiryTac);
  EXPECT_EQ(host.Ask("get PCode"), "2500");
}

// Browsers that run each plug-in instance in a process of its own: the first process connects and
// exits; the next finds the connection through the per-user block, which this test keeps alive.
class HostProcesses : public PcscdSession {
 protected:
  void SetUp() override {
    PcscdSession::SetUp();
    InsertCard(kCard);
    keeper_.Available();
    PeerProcess first = Host();
    first.Ask("set tokenKey 123456");
    first.Ask("set curAccntIndex 2");
    first.Ask("set OptionData1 from-the-first-process");
    ConnectPage(first, kReader0);
    first.Ask("set bPq 16");
    first.Ask("set baBuf DCFI");
    ASSERT_EQ(first.Ask("mth VerifyPIN"), "0");
    ASSERT_EQ(first.Ask("get uiSW12"), "36864");
    ASSERT_EQ(first.Finish(), 0);
  }

  std::string HostNamed(const std::string& name) {
    const auto path = dir_ / name;
    std::filesystem::copy_file(NPHOST_PATH, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }

  PosixSharedBlock keeper_{PosixSharedBlock::PerUserName()};
};

TEST_F(HostProcesses, SafariTakesTheConnectionOver) {
  PeerProcess safari = Host(HostNamed("safari.exe"));
  EXPECT_EQ(safari.Ask("mth FiscListAccounts"), "2") << "connected afresh from the block";
  EXPECT_EQ(safari.Ask("get baReaderName"), kReader0);
  EXPECT_EQ(safari.Ask("get isPullPlugReader"), "True");
  EXPECT_EQ(safari.Ask("get uiSW12"), "36864") << "the kept PIN was verified again";
}

TEST_F(HostProcesses, ALoginSignedInAnotherProcess) {
  PeerProcess safari = Host(HostNamed("safari.exe"));
  safari.Ask("set FdChkCode 20000001");
  EXPECT_EQ(safari.Ask("mth GenLoginData"), "0") << "the permit and the kept PIN came with the block";
  EXPECT_EQ(safari.Ask("get TACLen"), "8");
  safari.Ask("set FdChkCode 20000002");
  EXPECT_EQ(safari.Ask("mth GenInquiryData"), "0");
  EXPECT_EQ(safari.Ask("get Account"), "0040000987654321") << "curAccntIndex 2 came with the block";
  safari.Ask("set ID A123456789");
  safari.Ask("set DateTime 20261212093000");
  EXPECT_EQ(safari.Ask("mth GenTWNCHInquiryData"), "0");
  ASSERT_EQ(safari.Finish(), 0);

  PeerProcess next = Host(HostNamed("WebKit2WebProcess.exe"));
  next.Ask("set FdChkCode 20000003");
  EXPECT_EQ(next.Ask("mth GenLoginData"), "0") << "each fresh process verifies the kept PIN again";
}

TEST_F(HostProcesses, ChangePinInSafariWritesThePagesNewPin) {
  PeerProcess safari = Host(HostNamed("safari.exe"));
  safari.Ask("set Pin 567890");
  EXPECT_EQ(safari.Ask("mth ChangePIN"), "0");
  EXPECT_EQ(safari.Ask("get uiSW12"), "36864");
  ASSERT_EQ(safari.Finish(), 0);

  PeerProcess next = Host();
  ConnectPage(next, kReader0);
  VerifyPage(next, "567890");  // the card took the new PIN, not the old one back
}

TEST_F(HostProcesses, TheKeptPinIsNotPresentedToAnotherCard) {
  cards_.back()->Ask("swap " + Profile("other", "issue_no = 81200001\naccount1 = 8120000000000077\n"
                                                "identity = BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
                                                "pin = 999999\npin_tries = 1\n"));
  ASSERT_TRUE(WaitForCard(kReader0, true));
  for (int i = 0; i < 3; ++i) {
    PeerProcess safari = Host(HostNamed("safari.exe"));
    safari.Ask("set FdChkCode 5000000" + std::to_string(i));
    EXPECT_EQ(safari.Ask("mth GenLoginData"), "-1001");
    EXPECT_EQ(safari.Ask("get uiSW12"), "1003");
  }
  PeerProcess page = Host();
  ConnectPage(page, kReader0);
  VerifyPage(page, "999999");  // the other card's only try was never spent on the first card's PIN
}

TEST_F(HostProcesses, TheWebKitProcessToo) {
  PeerProcess webkit = Host(HostNamed("WebKit2WebProcess.exe"));
  EXPECT_EQ(webkit.Ask("mth FiscListAccounts"), "2");
}

TEST_F(HostProcesses, InternetExplorerKeepsItsOwnState) {
  PeerProcess ie = Host(HostNamed("IEXPLORE.EXE"));
  EXPECT_NE(ie.Ask("mth FiscListAccounts"), "2") << "no connection of its own, none taken over";
  EXPECT_EQ(ie.Ask("get baReaderName"), "0");
}

// The pull-and-plug countdown on the X server of the test run, with a person at the simulated
// card's reader: a page that logged in and verified its PIN asks for it.
class PullPlugAtTheReader : public PcscdSession {
 protected:
  void SetUp() override {
    PcscdSession::SetUp();
    card_ = &InsertCard(kCard);
    ConnectPage(host_, kReader0);
    VerifyPage(host_);
    host_.Ask("set FdChkCode 10000001");
    ASSERT_EQ(host_.Ask("mth GenLoginData"), "0");
    EXPECT_FALSE(Maps(host_.Pid(), "libgtk-3")) << "no toolkit before the first dialog";
    ASSERT_TRUE(host_.Send("mth CardDetectPullPlug"));
    ASSERT_EQ(Shell("timeout 30 xdotool search --sync --onlyvisible --classname nphost"), 0) << "no countdown";
    // The person reads the window before acting: the countdown counts from the first tick that saw the card.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }

  static int Shell(const std::string& command) { return std::system(("bash -c '" + command + "' >/dev/null 2>&1").c_str()); }

  // Pulls the card and waits until the countdown's ticks have surely seen the reader empty.
  void PullOut() {
    ASSERT_EQ(card_->Ask("pull"), "ok");
    ASSERT_TRUE(WaitForCard(kReader0, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }

  // Presses Return over the message box with this caption, which answers its OK button.
  static void DismissMessage() {
    ASSERT_EQ(Shell("w=$(timeout 40 xdotool search --sync --onlyvisible --name 訊息 | head -1) && "
                    "eval $(xdotool getwindowgeometry --shell $w) && "
                    "xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Return"),
              0)
        << "no message box";
  }

  PeerProcess host_ = Host();
  PeerProcess* card_ = nullptr;
};

TEST_F(PullPlugAtTheReader, PulledAndInsertedAgainTheCardTakesTheKeptPin) {
  PullOut();
  ASSERT_EQ(card_->Ask("insert"), "ok");
  EXPECT_EQ(host_.Answer(), "0");
  EXPECT_EQ(host_.Ask("get uiSW12"), "36864") << "the last command was the kept PIN's VERIFY, accepted";
  EXPECT_TRUE(Maps(host_.Pid(), "libcorvane_gtk.so")) << "the adapter came with the first dialog";
}

TEST_F(PullPlugAtTheReader, NeverPulledEndsWithItsMessage) {
  DismissMessage();
  EXPECT_EQ(host_.Answer(), "-1001");
  EXPECT_EQ(host_.Ask("get uiSW12"), "1015");
}

TEST_F(PullPlugAtTheReader, AnotherCardIsRefused) {
  PullOut();
  ASSERT_EQ(card_->Ask("swap " + Profile("other", "issue_no = 81200001\naccount1 = 8120000000000077\n")), "ok");
  DismissMessage();
  EXPECT_EQ(host_.Answer(), "-1001");
  EXPECT_EQ(host_.Ask("get uiSW12"), "2010");
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// Stops the pcscd that scripts/pcscd-up started, by the process id it noted; the machine gets a
// pcscd with the virtual readers back when the guard goes, however the test ends.
class PcscdStopped {
 public:
  PcscdStopped() {
    stopped_ = std::system("pid=$(cat /tmp/corvane-pcscd.pid) && [ \"$(cat /proc/$pid/comm)\" = pcscd ] && kill \"$pid\" && "
                           "for i in $(seq 50); do [ -e /proc/$pid ] || exit 0; sleep 0.1; done; exit 1") == 0;
  }
  ~PcscdStopped() { Start(); }
  PcscdStopped(const PcscdStopped&) = delete;
  PcscdStopped& operator=(const PcscdStopped&) = delete;
  bool Stopped() const { return stopped_; }
  // Starts it again now (the guard's end then finds it running).
  static bool Start() { return std::system((std::string(PCSCD_UP) + " " + BUILD_NAME + " >/dev/null").c_str()) == 0; }

 private:
  bool stopped_ = false;
};

// pcscd restarted under a session (an upgrade restarts it), the simulated card back in its reader.
void RestartPcscd() {
  PcscdStopped stopped;
  ASSERT_TRUE(stopped.Stopped()) << "pcscd did not stop";
  ASSERT_TRUE(PcscdStopped::Start()) << "pcscd did not start again";
  ASSERT_TRUE(WaitForCard(kReader0, true)) << "the simulated card did not come back to the new pcscd";
}

// pcscd restarts between a page's steps: the next step makes a new context and connection and goes
// on, the PIN permit kept (the card, reset by the restart, takes the kept PIN again).
TEST_F(PcscdSession, AfterAPcscdRestartTheOperationGoesOnWithThePermit) {
  if (geteuid() != 0) GTEST_SKIP() << "restarting pcscd needs root";
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  ASSERT_NO_FATAL_FAILURE(RestartPcscd());
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "2") << "between ConnectCard and FiscListAccounts";
  EXPECT_EQ(host.Ask("get account1"), "0040000987654321");

  VerifyPage(host);
  ASSERT_NO_FATAL_FAILURE(RestartPcscd());
  host.Ask("set FdChkCode 20000003");
  EXPECT_EQ(host.Ask("mth GenLoginData"), "0") << "between VerifyPIN and GenLoginData";
  EXPECT_EQ(host.Ask("get uiSW12"), "36864") << "the card signed: it had the PIN again";
  EXPECT_FALSE(host.Ask("get TAC").empty());

  // The page's own steps on its old context go on too.
  ASSERT_NO_FATAL_FAILURE(RestartPcscd());
  EXPECT_EQ(host.Ask("mth ListReaders"), "0");
  EXPECT_EQ(host.Ask("mth FiscListTradeLog"), "0");
  EXPECT_EQ(host.Ask("get tradeLog1"), "0102030405");

  ASSERT_NO_FATAL_FAILURE(RestartPcscd());
  host.Ask("set Pin 567890");
  EXPECT_EQ(host.Ask("mth ChangePIN"), "0");
  EXPECT_EQ(host.Ask("get uiSW12"), "36864") << "the card wrote the new PIN: it had the kept one again";
}

// A card pulled in the middle of a command: the page hears that the card is gone (pcsc-lite may
// answer "not transacted" before it has seen the reader empty), each time.
TEST_F(PcscdSession, ACardPulledDuringACommandIsACardGone) {
  PeerProcess& card = InsertCard(kCard);
  PeerProcess host = Host();
  for (int pull = 1; pull <= 4; ++pull) {
    SCOPED_TRACE("pull " + std::to_string(pull));
    ConnectPage(host, kReader0);
    ASSERT_EQ(card.Ask("pull-during-command"), "ok");
    EXPECT_EQ(host.Ask("mth FiscListAccounts"), kRemovedCard);
    ASSERT_EQ(card.Ask("insert"), "ok");
    ASSERT_TRUE(WaitForCard(kReader0, true));
  }
}

// A listening page hears when the smart-card service goes away and when it is back.
TEST_F(PcscdSession, TheNativeHostTellsTheServiceLostAndBack) {
  if (geteuid() != 0) GTEST_SKIP() << "restarting pcscd needs root";
  NativeHostProcess host(NMHOST_PATH);
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  ASSERT_TRUE(host.Send(R"({"id":0,"op":"pages","count":1})"));
  ASSERT_NE(host.Receive().value_or("").find("\"ok\":true"), std::string::npos);
  // The frames up to the event, the readers' own events skipped.
  const auto heard = [&host](const std::string& event) {
    while (const auto frame = host.Receive(20))
      if (frame->find("\"event\":\"" + event + "\"") != std::string::npos) return true;
    return false;
  };
  {
    PcscdStopped stopped;
    ASSERT_TRUE(stopped.Stopped());
    EXPECT_TRUE(heard("service-lost"));
  }
  EXPECT_TRUE(heard("service-back"));
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// A card that never answers a command: what needs no card (versionID) is answered while the call
// runs; past the host's bound the page is told that the reader does not answer, a request meanwhile
// that needs the card is answered at once, and once the card is taken out the host serves again (the
// late answer of the call goes nowhere).
TEST_F(PcscdSession, ACallTheCardNeverAnswersIsBoundedAndTheHostAnswersMeanwhile) {
  PeerProcess& card = InsertCard(kCard);
  setenv("CORVANE_CALL_BOUND_SECONDS", "3", 1);
  NativeHostProcess host(NMHOST_PATH);
  unsetenv("CORVANE_CALL_BOUND_SECONDS");
  ASSERT_TRUE(host.Receive().has_value()) << "no hello";
  const std::string reader = "\"" + kReader0 + "\"";
  for (const auto& [op, name, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"mth", "ConnectReader", ""}, {"set", "baReaderName", reader}, {"mth", "ConnectCard", ""}}) {
    const std::string answer = host.Ask(kPage, op, name, value);
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << name << ": " << answer;
  }
  ASSERT_EQ(card.Ask("stall"), "ok");
  ASSERT_TRUE(host.Send(R"({"id":"hung","page":")" + kPage + R"(","op":"mth","name":"FiscListAccounts","lang":"zh-TW"})"));
  // Sent while the call runs: had it waited for the call, the bound would answer it reader-stalled.
  ASSERT_TRUE(host.Send(R"({"id":"version","page":")" + kPage + R"(","op":"get","name":"versionID"})"));
  std::string stalled, version;
  for (int frame = 0; frame < 2; ++frame) {
    const std::string answer = host.Receive(30).value_or("<no answer>");
    (answer.find(R"("id":"version")") != std::string::npos ? version : stalled) = answer;
  }
  EXPECT_NE(version.find(R"("value":"1,0,0,2")"), std::string::npos) << version;
  EXPECT_NE(stalled.find(R"("id":"hung")"), std::string::npos) << stalled;
  EXPECT_NE(stalled.find(R"("error":"reader-stalled")"), std::string::npos) << stalled;
  EXPECT_NE(stalled.find("3 秒"), std::string::npos) << "in the page's language: " << stalled;
  const std::string meanwhile = host.Ask(kPage, "get", "uiSW12");
  EXPECT_NE(meanwhile.find(R"("error":"reader-stalled")"), std::string::npos) << meanwhile;
  EXPECT_NE(host.Ask(kPage, "get", "versionID").find(R"("value":"1,0,0,2")"), std::string::npos) << "it needs no card";

  ASSERT_EQ(card.Ask("pull"), "ok");  // the hung card taken out ends the call
  ASSERT_EQ(card.Ask("insert"), "ok");
  ASSERT_TRUE(WaitForCard(kReader0, true));
  std::string again;
  for (int attempt = 0; attempt < 50; ++attempt) {
    again = host.Ask(kPage, "mth", "ConnectCard");
    if (again.find("reader-stalled") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_NE(again.find(R"("value":0)"), std::string::npos) << again;
  EXPECT_EQ(host.CloseAndWait(10), 0);
}

// pcscd goes away during the countdown (an upgrade restarts it): the bank's box 2001 shows and the
// check ends with 2001, which the page's code names as the reader or its service failing
// (reader-lost), not as the person's doing.
TEST_F(PullPlugAtTheReader, PcscdGoneDuringTheCountdownIsTheReadersFailure) {
  if (geteuid() != 0) GTEST_SKIP() << "restarting pcscd needs root";
  {
    PcscdStopped stopped;
    ASSERT_TRUE(stopped.Stopped());
    DismissMessage();
  }
  EXPECT_EQ(host_.Answer(), "-1001");
  EXPECT_EQ(host_.Ask("get uiSW12"), "2001");
  ASSERT_TRUE(WaitForCard(kReader0, true)) << "the simulated card did not come back to the new pcscd";
}

// pcscd goes away in the middle of a session: the page hears that the service is not running, and
// when it is back the page's usual recovery (ConnectReader, ConnectCard) works in the same host.
TEST_F(PcscdSession, APcscdThatIsGoneIsReportedAndThePagesRecoveryWorks) {
  if (geteuid() != 0) GTEST_SKIP() << "restarting pcscd needs root";
  InsertCard(kCard);
  PeerProcess host = Host();
  ConnectPage(host, kReader0);
  ASSERT_EQ(host.Ask("mth FiscListAccounts"), "2");
  {
    PcscdStopped stopped;
    ASSERT_TRUE(stopped.Stopped());
    EXPECT_EQ(host.Ask("mth FiscListAccounts"), std::to_string(static_cast<std::int32_t>(SCARD_E_NO_SERVICE)));
  }
  ASSERT_TRUE(WaitForCard(kReader0, true)) << "the simulated card did not come back to the new pcscd";
  ConnectPage(host, kReader0);
  EXPECT_EQ(host.Ask("mth FiscListAccounts"), "2");
  VerifyPage(host);
}

}  // namespace
}  // namespace corvane::testing
