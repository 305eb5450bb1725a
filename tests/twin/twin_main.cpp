// The module's side of the mock's differential test: page sessions (one JSON line each) run against
// the real module, through the browser host's bridge, on the simulated card with a scripted person;
// each step is answered as the extension's card object settles it (a value, or the error's fields).
// Usage: page_twin CARD_PROFILE < sessions > answers
//   a session: {"person": "confirms"|"cancels"|"lets-the-countdown-run-out"|"never-puts-it-back"|"pulls-too-soon"|
//               "puts-it-back-too-soon", "windows": "shown"|"no-display"|"no-toolkit"|"no-timer",
//               "steps": [{"op": "set"|"get"|"mth"|"run"|"pull"|"insert"|"service-lost", "name", "value", "inputs", "outputs"}]}
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "activex/class_factory.h"
#include "host/common/activation.h"
#include "host/nmhost/page_bridge.h"
#include "tests/support/card_fixture.h"
#include "tests/support/dialog_person.h"

namespace corvane::testing {
namespace {

using Json = nlohmann::ordered_json;

// What the page's card object settles a request with.
Json Settled(const Json& reply, const std::string& op) {
  if (reply.value("ok", false)) {
    if (op == "run") return Json{{"value", {{"ret", reply["ret"]}, {"uiSW12", reply["uiSW12"]}, {"outputs", reply["outputs"]}}}};
    return Json{{"value", reply.contains("value") ? reply["value"] : Json(nullptr)}};
  }
  Json error{{"code", reply.value("error", "")}, {"kind", reply.value("kind", "")}};
  for (const char* field : {"ret", "uiSW12", "outputs"})
    if (reply.contains(field)) error[field] = reply[field];
  if (reply.contains("code")) error["detail"] = reply["code"];
  return Json{{"error", error}};
}

// The second reader, with a card of the same profile.
const std::string kOtherReader = "Sim Reader 01";

struct Session : CardSession {
  Session(const sim::CardProfile& profile, const std::string& person) : profile_(profile) {
    pages.KeepApart();
    card = &pcsc.Insert(kReader, profile_);
    pcsc.Insert(kOtherReader, profile_);
    const bool agrees = person != "cancels";
    dialogs.person = [agrees](FormController& dialog) { AnswerForm(dialog, agrees, "8120000000000077"); };
    // The person at the reader the countdown watches, ticks of half a second: a card not there is put
    // back first; then the card is pulled and put back (or left out, or either done too soon), or
    // left until the time is up.
    dialogs.countdownPerson = [this, person](CountdownWindow& window) {
      const std::string reader = core.selectedReaderName.Ansi();
      if (pcsc.Find(reader) != nullptr && !pcsc.Find(reader)->card) Insert(reader);
      for (int tick = 0; !window.EndCode() && tick < 200; ++tick) {
        const bool pulls = person != "lets-the-countdown-run-out" && tick == (person == "pulls-too-soon" ? 1 : 6);
        const bool inserts = (person == "confirms" || person == "cancels") ? tick == 12 : person == "puts-it-back-too-soon" && tick == 7;
        clock.now += (person == "pulls-too-soon" && tick == 1) || (person == "puts-it-back-too-soon" && tick == 7) ? 100 : 500;
        if (pulls) pcsc.Pull(reader);
        if (inserts) Insert(reader);
        timers.Tick();
      }
    };
  }
  ~Session() { factory->Release(); }

  void Insert(const std::string& reader) {
    sim::SimCard& inserted = pcsc.Insert(reader, profile_);
    if (reader == kReader) card = &inserted;
  }

  Json Step(const Json& step) {
    const std::string op = step.value("op", "");
    const std::string reader = step.value("reader", kReader);
    if (op == "pull") {
      pcsc.Pull(reader);
      return Json{{"value", nullptr}};
    }
    if (op == "insert") {
      Insert(reader);
      return Json{{"value", nullptr}};
    }
    if (op == "service-lost") {
      pcsc.serviceGone = true;  // to the session's end
      return Json{{"value", nullptr}};
    }
    Json request = step;
    request["id"] = ++id;
    request["page"] = kBankPage;
    request["doc"] = "1";
    return Settled(Json::parse(bridge.Answer(request.dump())), op);
  }

  sim::CardProfile profile_;
  int id = 0;
  ControlFactory* factory = ControlFactory::Create(core, pages);
  native::PageBridge bridge{[this](const std::string& page) { return CreateSitedControl(*factory, page); }};
};

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: page_twin CARD_PROFILE < sessions\n";
    return 2;
  }
  std::string why;
  const auto profile = sim::LoadProfile(argv[1], &why);
  if (!profile) {
    std::cerr << "page_twin: " << why << "\n";
    return 2;
  }
  for (std::string line; std::getline(std::cin, line);) {
    const Json session = Json::parse(line, nullptr, false);
    if (session.is_discarded() || !session.contains("steps")) {
      std::cerr << "page_twin: not a session: " << line.substr(0, 80) << "\n";
      return 2;
    }
    Session s(*profile, session.value("person", "confirms"));
    const std::string windows = session.value("windows", "shown");
    s.dialogs.displayAvailable = windows != "no-display";
    s.dialogs.toolkitLoads = windows != "no-toolkit";
    s.timers.available = windows != "no-timer";
    Json answers = Json::array();
    for (const Json& step : session["steps"]) answers.push_back(s.Step(step));
    std::cout << answers.dump() << std::endl;
  }
  return 0;
}

}  // namespace
}  // namespace corvane::testing

int main(int argc, char** argv) { return corvane::testing::Run(argc, argv); }
