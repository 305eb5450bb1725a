// The page library against a card object as strict as the extension's (it refuses what the host
// refuses), in Node: the ES module from the packed package (npm pack), and the classic build.
// Usage: node library_test.mjs PACKAGE_FOLDER (the unpacked tarball)
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";

const folder = process.argv[2];
const { MEMBERS } = await import(path.join(folder, "members.js"));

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
      values[name] = value;
      return null;
    },
    get: async (name) => {
      asked.push(`get ${name}`);
      return name in values ? values[name] : "";
    },
    call: async (name) => {
      asked.push(`call ${name}`);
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

async function exercise({ openCard, CardError }, setWindow) {
  setWindow(undefined);
  await assert.rejects(openCard({ timeoutMs: 50 }), (e) => e instanceof CardError && e.code === "no-extension");
  setWindow({ corvaneCard: fakeCard({ ready: false }) });
  await assert.rejects(openCard(), (e) => e.code === "host-missing" && e.kind === "setup");

  const extension = fakeCard({ failing: { VerifyPIN: -1001 } });
  setWindow({ corvaneCard: extension });
  const card = await openCard();
  card.FdChkCode = "30000001";
  assert.equal(await card.GenLoginData(), 0);
  assert.equal(await card.get.FdChkCode, "30000001");
  assert.deepEqual(extension.asked, ["set FdChkCode", "call GenLoginData", "get FdChkCode"], "writes go first, in order");
  assert.equal(await card.VerifyPIN(), -1001, "a method resolves to its ret, as the old pages compared it");
  for (const [what, act, code] of [
    ["an unknown name", () => { card.FdChkCod = "1"; }, "unknown-name"],
    ["a read-only property", () => { card.versionID = "1"; }, "read-only"],
    ["a number property given text", () => { card.bPq = "16"; }, "bad-value"],
    ["a property called", () => card.TAC(), "not-a-method"],
    ["a write-only property read", () => card.get.ConfirmName, "write-only"],
  ]) {
    assert.throws(act, (e) => e instanceof CardError && e.code === code, what);
  }
  const { outputs } = await card.run("GenLoginData", { FdChkCode: "7" }, ["TAC"]);
  assert.deepEqual(outputs, { TAC: "TAC of 7" });
  await assert.rejects(card.run("VerifyPIN"), (e) => e instanceof CardError && e.code === "pin-wrong" && e.uiSW12 === 0x63c2);
}

const packed = await import(path.join(folder, "corvane-card.mjs"));
await exercise(packed, (value) => { globalThis.window = value; });

// The classic build: one global, the same behaviour.
const context = vm.createContext({ setTimeout, clearTimeout, Promise, Proxy, Object, Error, Number });
vm.runInContext(fs.readFileSync(path.join(folder, "corvane-card.js"), "utf8"), context);
assert.deepEqual(Object.keys(context.CorvaneCard).sort(), ["CardError", "openCard"]);
await exercise(context.CorvaneCard, (value) => { context.window = value; });
console.log("ok");
