// The mock's events are the card object's: the names its declarations give, each with detail.reader,
// told in a task of their own after what caused them; while the service is away a call that reaches
// it answers no-service, and once it is back the page connects again.
// Usage: node mock_events_test.mjs WEB_FOLDER
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

const web = process.argv[2];
const { installMockCard } = await import(path.resolve(web, "mock.mjs"));
const declared = /export type ReaderEvent = ([^;]+);/.exec(fs.readFileSync(path.resolve(web, "corvane-card.d.mts"), "utf8"));
const names = [...declared[1].matchAll(/"([^"]+)"/g)].map((m) => m[1]);
assert.ok(names.includes("service-lost") && names.includes("card-inserted"), names);

const card = installMockCard();
const heard = [];
const listeners = Object.fromEntries(names.map((name) => [name, (event) => heard.push(`${event.type} ${event.detail.reader}`)]));
for (const name of names) card.addEventListener(name, listeners[name]);
const told = async (act) => {
  heard.length = 0;
  act();
  assert.deepEqual(heard, [], "told synchronously, inside the call that caused it");
  await new Promise((resolve) => setTimeout(resolve, 0));
  return [...heard];
};

const reader = "Corvane Reader 00";
const cases = [
  ["a card pulled", () => card.pull(), [`card-removed ${reader}`]],
  ["an empty reader pulled again", () => card.pull(), []],
  ["a card put in", () => card.insert(reader), [`card-inserted ${reader}`]],
  ["a card put in where one is", () => card.insert(), [`card-removed ${reader}`, `card-inserted ${reader}`]],
  ["the service gone", () => card.loseService(), ["service-lost "]],
  ["the service gone again", () => card.loseService(), []],
  ["the service back", () => card.restoreService(), ["service-back "]],
  ["the service back again", () => card.restoreService(), []],
];
for (const [what, act, expected] of cases) assert.deepEqual(await told(act), expected, what);

// What a page meets: connected, the service goes, the card's work answers no-service and the
// connection went with it; back, the page connects again as it would after pcscd restarted.
const NO_SERVICE = 0x8010001d | 0, INVALID_HANDLE = 0x80100003 | 0;
assert.equal(await card.call("ConnectReader"), 0);
await card.set("baReaderName", reader);
assert.equal(await card.call("ConnectCard"), 0);
assert.deepEqual(await told(() => card.loseService()), ["service-lost "]);
await assert.rejects(card.run("FiscListAccounts"), (e) => e.code === "no-service" && e.ret === NO_SERVICE);
assert.equal(await card.call("FiscListAccounts"), INVALID_HANDLE, "the connection went with the service");
assert.equal(await card.call("ConnectReader"), NO_SERVICE);
assert.deepEqual(await told(() => card.restoreService()), ["service-back "]);
assert.equal(await card.call("ConnectReader"), 0);
assert.equal(await card.call("ConnectCard"), 0);
assert.equal(await card.call("FiscListAccounts"), 2);

// A listener taken away hears nothing more.
card.removeEventListener("service-lost", listeners["service-lost"]);
assert.deepEqual(await told(() => card.loseService()), []);
console.log(`the mock tells ${names.length} events as the card object does`);
