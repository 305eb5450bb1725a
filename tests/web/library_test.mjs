// The page library against a card object as strict as the extension's (it refuses what the host
// refuses), in Node: the ES module from the packed package (npm pack), and the classic build.
// Usage: node library_test.mjs PACKAGE_FOLDER (the unpacked tarball)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";

const folder = process.argv[2];
const { MEMBERS } = await import(path.join(folder, "members.js"));
const { PAGE_CODES, say } = await import(path.join(folder, "codes.js"));

// The extension's object: names, kinds and values checked as the host checks them (a run's inputs all
// before any is written); what it was asked, in order, one entry a message.
function fakeCard({ ready = true, failing = {} } = {}) {
  const asked = [];
  const values = {};
  const refuse = (code) => Promise.reject({ ok: false, code, kind: "page", message: code });
  const refusal = (name, value) => (!MEMBERS[name] || !MEMBERS[name].put ? "unknown-name" : value === "over the host's limit" ? "too-long" : null);
  // The card takes its time, as a real one does: a later write must still wait for it.
  const cardTime = () => new Promise((resolve) => setTimeout(resolve, 5));
  return {
    asked,
    values,
    status: async () => (ready ? { ready: true } : { ready: false, code: "host-missing", kind: "setup", message: "the card host is not installed" }),
    set: async (name, value) => {
      asked.push(`set ${name}=${value}`);
      if (refusal(name, value)) return refuse(refusal(name, value));
      values[name] = value;
      return null;
    },
    get: async (name) => {
      asked.push(`get ${name}`);
      return name in values ? values[name] : "";
    },
    call: async (name) => {
      asked.push(`call ${name} on ${values.FdChkCode ?? ""}`);
      await cardTime();
      if (failing[name] === "busy") return Promise.reject({ ok: false, code: "busy", kind: "person", message: "busy", dialog: "another-page" });
      return failing[name] ?? 0;
    },
    run: async (name, inputs, outputs) => {
      const written = Object.entries(inputs);
      asked.push(`run ${name}` + (written.length ? ` with ${written.map(([k, v]) => `${k}=${v}`).join(",")}` : ""));
      for (const [input, value] of written) if (refusal(input, value)) return refuse(refusal(input, value));
      Object.assign(values, inputs);
      await cardTime();
      if (failing[name] === "busy") return Promise.reject({ ok: false, code: "busy", kind: "person", message: "busy", dialog: "another-page" });
      const produced = Object.fromEntries(outputs.map((o) => [o, `${o} of ${values.FdChkCode}`]));
      if (failing[name] === "pin-wrong") return Promise.reject({ code: "pin-wrong", kind: "person", message: "the PIN is wrong", ret: 0, uiSW12: 0x63c2, outputs: produced });
      if (failing[name]) return Promise.reject({ code: "refused", kind: "page", message: "refused", ret: failing[name], uiSW12: 0x1001, outputs: produced });
      return { ret: 0, uiSW12: 0x9000, outputs: produced };
    },
    explain: () => "",
    versions: async () => ({ extension: "1", host: "1", module: "1" }),
  };
}

async function exercise({ openCard, CardError }, scope) {
  const setWindow = (value) => { scope.window = value; };
  setWindow(undefined);
  await assert.rejects(openCard({ timeoutMs: 50 }), (e) => e instanceof CardError && e.code === "no-extension");
  setWindow({ corvaneCard: fakeCard({ ready: false }) });
  await assert.rejects(openCard(), (e) => e.code === "host-missing" && e.kind === "setup");

  const extension = fakeCard({ failing: { VerifyPIN: -1001, GenConfirmData: "busy" } });
  setWindow({ corvaneCard: extension });
  const card = await openCard();
  assert.deepEqual(await card.status(), { ready: true });
  const asked = (what) => {
    const all = extension.asked.splice(0);
    assert.deepEqual(all, what.expected, what.why);
  };
  // A ported login is one message: the write goes with the call, and the call's outputs are read
  // from its answer; a property the call did not give is asked of the host.
  card.FdChkCode = "30000001";
  assert.equal(await card.GenLoginData(), 0);
  assert.deepEqual([await card.get.TAC, await card.get.PCode, await card.get.OptionData1, await card.get.uiSW12],
                   ["TAC of 30000001", "PCode of 30000001", "OptionData1 of 30000001", 0x9000]);
  assert.equal(await card.get.FdChkCode, "30000001");
  asked({ expected: ["run GenLoginData with FdChkCode=30000001", "get FdChkCode"], why: "one message for the login" });
  for (const [why, between, expected] of [
    ["a write after the call: the outputs are asked again", () => { card.Remark = "r"; }, ["set Remark=r", "get TAC"]],
    ["a call after the call: its own outputs", () => card.ConnectReader(), ["run ConnectReader", "get TAC"]],
  ]) {
    card.FdChkCode = "2";
    await card.GenLoginData();
    extension.asked.length = 0;
    between();
    await card.get.TAC;
    asked({ expected, why });
  }
  // The session's outputs (another tab may change them) are always asked of the host.
  await card.ListReaders();
  await card.get.caReader1;
  asked({ expected: ["run ListReaders", "get caReader1"], why: "a session's output is read from the host" });
  // A method that fails resolves to its ret, as the old pages compared it; uiSW12 and the words with it.
  assert.equal(await card.VerifyPIN(), -1001);
  assert.equal(await card.get.uiSW12, 0x1001);
  assert.equal(card.explain(), "refused (refused)", "the words, then their code, as the host explains");
  asked({ expected: ["run VerifyPIN"], why: "the failed call's status word from its answer" });
  // Each operation in the order the page issued it, awaited or not, as the old synchronous control.
  card.FdChkCode = "1";
  const first = card.GenLoginData();
  card.FdChkCode = "2";
  const second = card.GenInquiryData();
  const read = card.get.FdChkCode;
  const tac = card.get.TAC;
  assert.deepEqual([await second, await first, await read, await tac], [0, 0, "2", "TAC of 2"]);
  asked({ expected: ["run GenLoginData with FdChkCode=1", "run GenInquiryData with FdChkCode=2", "get FdChkCode"], why: "the page's order" });
  // A batch never reorders what the page meant: a name written twice, or a key after what it decodes,
  // sends what came before on its own first.
  card.FdChkCode = "3";
  card.FdChkCode = "4";
  card.Pin = "1234";
  card.tokenKey = 7;
  await card.ChangePIN();
  asked({ expected: ["set FdChkCode=3", "set FdChkCode=4", "set Pin=1234", "run ChangePIN with tokenKey=7"], why: "the writes' meaning kept" });
  // A write the host refuses fails the call that follows, which is not sent; the writes after it go on.
  card.ConfirmName = "over the host's limit";
  card.FdChkCode = "5";
  await assert.rejects(card.GenLoginData(), (e) => e instanceof CardError && e.code === "too-long");
  assert.equal(extension.values.FdChkCode, "5");
  assert.equal(await card.GenLoginData(), 0);
  asked({ expected: ["run GenLoginData with ConfirmName=over the host's limit,FdChkCode=5", "set ConfirmName=over the host's limit",
                     "set FdChkCode=5", "run GenLoginData"], why: "a refused write, as the control's page met it" });
  await assert.rejects(card.GenConfirmData(), (e) => e instanceof CardError && e.code === "busy" && e.dialog === "another-page",
                       "every field of the answer");
  for (const [what, act, code] of [
    ["an unknown name", () => { card.FdChkCod = "1"; }, "unknown-name"],
    ["a read-only property", () => { card.versionID = "1"; }, "not-allowed"],
    ["a number property given text", () => { card.bPq = "16"; }, "bad-value"],
    ["a property called", () => card.TAC(), "not-a-method"],
    ["a write-only property read", () => card.get.ConfirmName, "not-allowed"],
    ["a property read bare", () => card.FdChkCode, "not-a-method"],
  ]) {
    assert.throws(act, (e) => e instanceof CardError && e.code === code && PAGE_CODES[e.code].kind === e.kind, what);
  }
  // The library's own refusals speak the page's language, from the table.
  scope.document = { documentElement: { lang: "zh-TW" } };
  try {
    assert.throws(() => { card.versionID = "1"; }, (e) => e.code === "not-allowed" && e.message === say("code.not-allowed", "zh-Hant-TW", { name: "versionID" }));
  } finally {
    delete scope.document;
  }
  const { outputs } = await card.run("GenLoginData", { FdChkCode: "7" }, ["TAC"]);
  assert.deepEqual(outputs, { TAC: "TAC of 7" });
  await assert.rejects(card.run("VerifyPIN"), (e) => e instanceof CardError && e.code === "refused" && e.uiSW12 === 0x1001);
}

const packed = await import(path.join(folder, "corvane-card.mjs"));
await exercise(packed, globalThis);

// The classic build: one global, the same behaviour.
const context = vm.createContext({ setTimeout, clearTimeout, Promise, Proxy, Object, Error, Number });
vm.runInContext(fs.readFileSync(path.join(folder, "corvane-card.js"), "utf8"), context);
assert.deepEqual(Object.keys(context.CorvaneCard).sort(), ["CardError", "openCard"]);
await exercise(context.CorvaneCard, context);
console.log("ok");
