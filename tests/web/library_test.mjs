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

// The extension's object: names and kinds checked as the host checks them; what it was asked, in order.
function fakeCard({ ready = true, failing = {} } = {}) {
  const asked = [];
  const values = {};
  const refuse = (code) => Promise.reject({ ok: false, code, kind: "page", message: code });
  return {
    asked,
    status: async () => (ready ? { ready: true } : { ready: false, code: "host-missing", kind: "setup", message: "the card host is not installed" }),
    set: async (name, value) => {
      asked.push(`set ${name}`);
      if (!MEMBERS[name] || !MEMBERS[name].put) return refuse("unknown-name");
      if (value === "over the host's limit") return refuse("too-long");
      values[name] = value;
      return null;
    },
    get: async (name) => {
      asked.push(`get ${name}`);
      return name in values ? values[name] : "";
    },
    call: async (name) => {
      asked.push(`call ${name} on ${values.FdChkCode ?? ""}`);
      // The card takes its time, as a real one does: a later write must still wait for it.
      await new Promise((resolve) => setTimeout(resolve, 5));
      if (failing[name] === "busy") return Promise.reject({ ok: false, code: "busy", kind: "person", message: "busy", dialog: "another-page" });
      return failing[name] ?? 0;
    },
    run: async (name, inputs, outputs) => {
      asked.push(`run ${name}`);
      if (failing[name]) return Promise.reject({ code: "pin-wrong", kind: "person", message: "the PIN is wrong", ret: 0, uiSW12: 0x63c2 });
      return { ret: 0, uiSW12: 0x9000, outputs: Object.fromEntries(outputs.map((o) => [o, `${o} of ${inputs.FdChkCode}`])) };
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
  card.FdChkCode = "30000001";
  assert.equal(await card.GenLoginData(), 0);
  assert.equal(await card.get.FdChkCode, "30000001");
  assert.deepEqual(extension.asked, ["set FdChkCode", "call GenLoginData on 30000001", "get FdChkCode"], "writes go first, in order");
  assert.equal(await card.VerifyPIN(), -1001, "a method resolves to its ret, as the old pages compared it");
  // Each operation in the order the page issued it, awaited or not, as the old synchronous control.
  extension.asked.length = 0;
  card.FdChkCode = "1";
  const first = card.GenLoginData();
  card.FdChkCode = "2";
  const second = card.GenInquiryData();
  const read = card.get.FdChkCode;
  assert.deepEqual([await second, await first, await read], [0, 0, "2"]);
  assert.deepEqual(extension.asked, ["set FdChkCode", "call GenLoginData on 1", "set FdChkCode", "call GenInquiryData on 2", "get FdChkCode"]);
  // A write the host refuses fails the next call, which is not sent; the one after goes on.
  extension.asked.length = 0;
  card.ConfirmName = "over the host's limit";
  await assert.rejects(card.GenLoginData(), (e) => e instanceof CardError && e.code === "too-long");
  assert.equal(await card.GenLoginData(), 0);
  assert.deepEqual(extension.asked, ["set ConfirmName", "call GenLoginData on 2"]);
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
  await assert.rejects(card.run("VerifyPIN"), (e) => e instanceof CardError && e.code === "pin-wrong" && e.uiSW12 === 0x63c2);
}

const packed = await import(path.join(folder, "corvane-card.mjs"));
await exercise(packed, globalThis);

// The classic build: one global, the same behaviour.
const context = vm.createContext({ setTimeout, clearTimeout, Promise, Proxy, Object, Error, Number });
vm.runInContext(fs.readFileSync(path.join(folder, "corvane-card.js"), "utf8"), context);
assert.deepEqual(Object.keys(context.CorvaneCard).sort(), ["CardError", "openCard"]);
await exercise(context.CorvaneCard, context);
console.log("ok");
