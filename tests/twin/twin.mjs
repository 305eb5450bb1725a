// The mock's differential test: seeded page sessions (writes, calls, reads, runs; right, wrong and
// blocked PINs; fresh, reused, repeated and malformed check codes; a person who confirms, cancels or
// lets the countdown run out; cards pulled and put back) run against the mock in Node and against the
// real module (page_twin: the browser host's bridge on the simulated card); every answer must be the
// same: each value, ret, uiSW12, output, code, kind and refusal detail. Both read one card profile.
// Usage: node twin.mjs --web DIR --twin PAGE_TWIN --profile CARD.profile [--seed N] [--sessions K]
//        [--cases CASES.json]   (sessions that once differed, each {found, session}: run first, every time)
//        [--dump SEED]          (print that seed's session and stop)
//        [--stats]              (how often each method ended each way, as the module answered)
//        [--members MEMBERS.json] (the member table as pageapi-members prints it: every refusal the module
//                               gave must be one its table lists for that method)
//        [--both-ways]          (and every refusal a method's row lists must be given, but those only
//                               another setting gives, named in ELSEWHERE)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";

const { values: args } = parseArgs({
  options: {
    web: { type: "string" }, twin: { type: "string" }, profile: { type: "string" },
    seed: { type: "string", default: "1" }, sessions: { type: "string", default: "200" }, cases: { type: "string" }, dump: { type: "string" }, stats: { type: "boolean" }, members: { type: "string" }, "both-ways": { type: "boolean" },
  },
});
const { installMockCard, scramblePin } = await import(path.resolve(args.web, "mock.mjs"));
// page_twin's readers, each with a card of the profile.
const READER = "Sim Reader 00";
const OTHER_READER = "Sim Reader 01";

// The card profile (key = value lines) as the mock takes it.
function readProfile(file) {
  const card = { accounts: [], importAccounts: [], tradeLog: [], readers: [READER, OTHER_READER] };
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const match = /^\s*([a-z_0-9]+)\s*=\s*(.*?)\s*$/.exec(line.replace(/#.*/, ""));
    if (!match) continue;
    const [, key, value] = match;
    if (key === "issue_no") card.issueNo = value;
    else if (key === "pin") card.pin = value;
    else if (key === "icc") card.icc = value;
    else if (key === "remark") card.remark = value;
    else if (key === "trade_log") card.tradeLog.push(value);
    else if (/^account[1-8]$/.test(key)) card.accounts[Number(key.slice(7)) - 1] = value === "spaces" ? " ".repeat(16) : value;
    else if (/^import[1-8]$/.test(key)) card.importAccounts[Number(key.slice(6)) - 1] = value;
  }
  return card;
}

// A small seeded generator (mulberry32): the same seed gives the same session everywhere.
function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (list) => list[Math.floor(next() * list.length)];
  return { next, pick, chance: (p) => next() < p };
}

function session(seed, card) {
  const r = random(seed);
  const steps = [];
  const used = [];
  let fresh = 10000000 + (seed % 1000) * 1000;
  const checkCode = (wanted) => {
    const kind = wanted ?? r.pick(["fresh", "fresh", "fresh", "last", "earlier", "short", "long", "empty"]);
    if (kind === "last" && used.length) return used[used.length - 1];
    if (kind === "earlier" && used.length) return r.pick(used);
    if (kind === "short") return "3000001";
    if (kind === "long") return "300000001";
    if (kind === "empty") return "";
    const code = String(++fresh);
    used.push(code);
    return code;
  };
  const pins = [card.pin];  // the card's PIN and those a page changed it to
  let key = 0;
  // A PIN as a page sends it: digits, or scrambled with the page's key (written with it or before).
  const typed = (digits) => (r.chance(0.4) ? scramblePin(digits, key) : digits);
  const pin = () => r.pick([typed(r.pick(pins)), typed(r.pick(pins)), typed(card.pin), "9999", "", "12@B", "12345678901234567"]);
  const withKey = (inputs) => {
    if (!r.chance(0.3)) return inputs;
    key = r.pick([0, 123456, 730241, 99321, -5]);
    // The key before or after what it decodes: the module takes it first either way.
    return r.chance(0.5) ? { tokenKey: key, ...inputs } : { ...inputs, tokenKey: key };
  };
  const connect = () => {
    if (r.chance(0.9)) steps.push({ op: "mth", name: "ConnectReader" });
    if (r.chance(0.8)) steps.push({ op: "mth", name: "ListReaders" }, { op: "get", name: "iNoR" }, { op: "get", name: "caReader1" },
                                { op: "get", name: r.pick(["caReader2", "caReader3"]) });
    if (r.chance(0.9)) steps.push({ op: "set", name: "baReaderName", value: r.pick([READER, READER, READER, OTHER_READER, "No Such Reader"]) });
    steps.push({ op: "mth", name: "ConnectCard" });
  };
  const TAC_READS = ["TAC", "OptionData1", "ICC", "PCode", "TACLen", "Account", "uiSW12"];
  const actions = [
    () => connect(),
    () => steps.push({ op: "run", name: "VerifyPIN", inputs: withKey({ bPq: r.pick([16, 16, 0, 40000]), baBuf: pin() }) }),
    () => steps.push({ op: "set", name: "bPq", value: 16 }, { op: "set", name: "baBuf", value: pin() },
                     { op: "mth", name: "VerifyPIN" }, { op: "get", name: "uiSW12" }),
    () => steps.push({ op: "run", name: "GenLoginData", inputs: { FdChkCode: checkCode() } }),
    () => steps.push({ op: "set", name: "FdChkCode", value: checkCode() }, { op: "mth", name: "GenLoginData" },
                     { op: "get", name: r.pick(TAC_READS) }, { op: "get", name: "uiSW12" }),
    () => steps.push({ op: "run", name: "GenInquiryData", inputs: { FdChkCode: checkCode(), curAccntIndex: r.pick([1, 2, 3, 0, 9]) },
                       outputs: TAC_READS }),
    // Money moves: often on a fresh PIN check with every field right, else with some wrong.
    () => {
      const method = r.pick(["GenTransferData", "GenTransferData", "GenWorkInquiryData", "GenWorkInquiryData3", "GenTWNCHInquiryData",
                             "GenNBTfrData", "GenTransferData2", "GenCreditCardData", "GenYUBData", "GenPAYData", "GenCHTPAYData",
                             "GenDonateData", "GenFIXDEPData", "GenVMTData", "GenSubVMTData", "GenTaxData", "GenAesData",
                             "GenAesTaxData"]);
      // All right, all right but one, or any.
      const mode = r.pick(["right", "right", "one-wrong", "any"]);
      const right = mode !== "any";
      const wrongOne = mode === "one-wrong" ? r.pick(["curAccntIndex", "money", "FdId", "DateTime", "ImprtAccnt", "ID", "PaymentType",
                                                     "CancelNo", "Account", "OptionData1"]) : null;
      let field = null;
      const choose = (good, bad) => (field === wrongOne ? r.pick(bad) : right || r.chance(0.6) ? r.pick(good) : r.pick(bad));
      const pickFor = (name, good, bad) => ((field = name), choose(good, bad));
      const receiving = { GenFIXDEPData: ["123456"], GenDonateData: ["00000123456781"] }[method] ?? ["8120000000000077"];
      const inputs = {
        FdChkCode: right ? checkCode("fresh") : checkCode(), curAccntIndex: pickFor("curAccntIndex", [1, 2], [3, 9, 0]),
        money: pickFor("money", ["100", "1234500"], ["", "123456789012345"]),
        FdId: pickFor("FdId", method === "GenTaxData" ? ["ABCDEFGH"] : ["ABCDEFGH", "ABCDE"], ["ABC", "ABCDEFGHI"]),
        DateTime: pickFor("DateTime", ["20261212093000"], ["2026"]), ImprtAccnt: pickFor("ImprtAccnt", receiving, ["77", "12345678901234567"]),
        AcceptNo: r.pick(["812", "961", "004"]), ID: pickFor("ID", ["A123456789"], ["A12"]),
        PaymentType: pickFor("PaymentType", ["15001"], ["150"]), CancelNo: pickFor("CancelNo", ["1234567890123456"], ["12"]),
        Account: pickFor("Account", ["0040000123456789"], ["12345678901234567"]),
        OptionData1: pickFor("OptionData1", ["", "the page's data"], ["x".repeat(1100)]),
        Currency: "USD", VMTmoney: "100.00", ConfirmName: "王小明", exportName: "王小明", importName: "李大同",
        taxType: r.pick(["01", "02"]) };
      if (!right) for (const name of Object.keys(inputs)) if (r.chance(0.15)) delete inputs[name];
      if (r.chance(0.3)) {  // the receiving side as a picker chose it
        delete inputs.ImprtAccnt;
        delete inputs.AcceptNo;
      }
      if (right && r.chance(0.7)) steps.push({ op: "run", name: "VerifyPIN", inputs: { bPq: 16, baBuf: typed(r.pick(pins)) } });
      steps.push({ op: "run", name: method, inputs: withKey(inputs),
                   outputs: ["TAC", "OptionData1", "PCode", "ICC", "TACLen", "Account", "ImprtAccnt", "AcceptNo", "TransferTxnID",
                             "InquiryTxnID", "WorkInquiryTxnID", "WorkInquiryTxnID3", "uiSW12"] });
    },
    () => steps.push(r.pick([{ op: "run", name: "FiscListImportAccounts", outputs: ["importaccount0", "importaccount1", "uiSW12"] },
                             { op: "run", name: "FiscListTradeLog", outputs: ["tradeLog1", "tradeLog2", "tradeLog3", "uiSW12"] },
                             { op: "run", name: "GetCardStatus", outputs: ["ulState", "ulLen", "baATR"] },
                             { op: "run", name: "FiscListAccounts", outputs: ["issueNo", "Remark", "account0", "account1", "account2"] },
                             { op: "mth", name: "CheckCardInsert" }])),
    () => steps.push({ op: "run", name: "GenConfirmData", inputs: { ConfirmName: "王小明", ConfirmData: "轉帳 100 元" } }),
    () => {
      const next = r.pick(["802957", "4711", "1234", "9876543210123", "80A957"]);
      if (/^\d+$/.test(next)) pins.push(next);
      const inputs = withKey({ Pin: "" });
      inputs.Pin = /^\d+$/.test(next) ? typed(next) : next;
      if (r.chance(0.5)) Object.assign(inputs, { CheckPINLength: r.pick([0, 1]), CheckPINType: r.pick([0, 1]) });
      steps.push({ op: "run", name: "ChangePIN", inputs }, { op: "get", name: "Pin" });
    },
    () => steps.push({ op: "mth", name: "FiscListAccounts" }, { op: "get", name: r.pick(["account0", "account1", "account2", "issueNo"]) }),
    () => steps.push({ op: "mth", name: "DisConnectCard" }),
    // The pickers, and what else a page does with the reader and the card.
    () => {
      const method = r.pick(["OpenOtherDlg", "OpenOftenDlg", "OpenAppointDlg"]);
      const list = method === "OpenOtherDlg"
        ? { bankCodeNames: r.pick(["004 臺灣銀行|!812 台新銀行|!", "004 臺灣銀行|!961 本行|!812 台新銀行|!", "", "銀行|!"]) }
        : { initInfos: r.pick(["xx004-0040000123456789-Alice-Savings|!yy812-8120000000000077-Bob-Checking|!", "3-", "",
                               "zz961-12-Carol-x|!"]) };
      steps.push({ op: "run", name: method, inputs: withKey(list), outputs: ["AcceptNo", "ImprtAccnt", "comboIndex", "uiSW12"] });
    },
    () => steps.push(r.pick([{ op: "run", name: "ReConnectCard", inputs: { iResetType: r.pick([0, 1, 2, 7]) },
                               outputs: ["ulProtocol", "ulState", "iResetType", "Pin"] },
                             { op: "run", name: "GetReaderStatus", inputs: { dwAttrId: 65792 }, outputs: ["pbAttr", "pcbAttrLen"] },
                             { op: "mth", name: "DisConnectReader" }, { op: "run", name: "CardDetectPullPlug" },
                             { op: "set", name: "iDisConnectType", value: r.pick([0, 1, 2, 5]) }])),
    // The card taken out and put back, with what the page does in between.
    () => {
      const reader = r.pick([READER, READER, OTHER_READER]);
      steps.push({ op: "pull", reader });
      if (r.chance(0.7)) actions[r.pick([1, 3, 5, 7, 10, 11])]();
      steps.push({ op: "insert", reader });
    },
    () => steps.push(r.pick([{ op: "get", name: "NoSuchMember" }, { op: "set", name: "versionID", value: "2" },
                             { op: "get", name: "tokenKey" }, { op: "mth", name: "TAC" }, { op: "set", name: "bPq", value: "x" },
                             { op: "run", name: "GenLoginData", inputs: { NoSuch: 1 } }, { op: "get", name: "versionID" }])),
  ];
  // Some pages name their reader as one whose card is not pulled before money moves.
  if (r.chance(0.3)) steps.push({ op: "set", name: "noPullPlugReader", value: r.pick([READER, "Sim", "Other Reader"]) });
  if (r.chance(0.85)) connect();
  const count = 4 + Math.floor(r.next() * 16);
  for (let i = 0; i < count; i++) {
    const weights = [1, 3, 1, 3, 2, 2, 6, 2, 2, 2, 1, 1, 2, 2, 1, 1];
    let roll = r.next() * weights.reduce((a, b) => a + b);
    let index = 0;
    while ((roll -= weights[index]) > 0) index++;
    actions[index]();
  }
  const person = r.pick(["confirms", "confirms", "confirms", "cancels", "lets-the-countdown-run-out", "never-puts-it-back",
                         "pulls-too-soon", "puts-it-back-too-soon"]);
  const windows = r.pick(["shown", "shown", "shown", "shown", "shown", "shown", "no-display", "no-toolkit", "no-timer"]);
  // pcscd gone (stopped, or upgraded and not yet back), and what the page does meanwhile. Drawn last:
  // every seed's session before it stays as it was.
  if (r.chance(0.2)) {
    steps.push({ op: "service-lost" });
    for (let i = 1 + Math.floor(r.next() * 4); i > 0; i--) actions[Math.floor(r.next() * actions.length)]();
  }
  return { seed, person, windows, steps };
}

// The sealed data and the TAC come from keys the mock does not hold: compared by their form.
const SEALED = new Set(["TAC", "OptionData1"]);
const form = (value) => (typeof value === "string" && /^[0-9A-F]+$/.test(value) ? `hex(${value.length})` : value);
function comparable(answer, step) {
  const copy = JSON.parse(JSON.stringify(answer));
  const outputs = copy.value?.outputs ?? copy.error?.outputs;
  if (outputs) for (const name of Object.keys(outputs)) if (SEALED.has(name)) outputs[name] = form(outputs[name]);
  if (step.op === "get" && SEALED.has(step.name) && "value" in copy) copy.value = form(copy.value);
  return copy;
}

async function mocked(one, card) {
  const mock = installMockCard({ person: one.person, windows: one.windows, card, lang: "en" });
  const answers = [];
  for (const step of one.steps) {
    try {
      let value;
      if (step.op === "pull") value = (mock.pull(step.reader), null);
      else if (step.op === "insert") value = (mock.insert(step.reader), null);
      else if (step.op === "service-lost") value = (mock.loseService(), null);
      else if (step.op === "set") value = await mock.set(step.name, step.value);
      else if (step.op === "get") value = await mock.get(step.name);
      else if (step.op === "mth") value = await mock.call(step.name);
      else value = await mock.run(step.name, step.inputs, step.outputs);
      answers.push({ value });
    } catch (error) {
      const fields = { code: error.code, kind: error.kind };
      for (const field of ["ret", "uiSW12", "outputs", "detail"]) if (error[field] !== undefined) fields[field] = error[field];
      answers.push({ error: fields });
    }
  }
  return answers;
}

const card = readProfile(args.profile);
if (args.dump) {  // one seed's session, as page_twin takes it
  console.log(JSON.stringify(session(Number(args.dump), card)));
  process.exit(0);
}
// The sessions that once differed, as they were then (the generator may change), first.
// A case's "@scramble DIGITS KEY" is those digits as a page scrambles them with that key.
const cases = args.cases ? JSON.parse(fs.readFileSync(args.cases, "utf8"), (key, value) => {
  const scrambled = typeof value === "string" && /^@scramble (\d+) (-?\d+)$/.exec(value);
  return scrambled ? scramblePin(scrambled[1], Number(scrambled[2])) : value;
}) : [];
const sessions = cases.map((c) => c.session);
for (let i = 0; i < Number(args.sessions); i++) sessions.push(session(Number(args.seed) + i, card));
const ran = spawnSync(args.twin, [args.profile], { input: sessions.map((s) => JSON.stringify(s)).join("\n") + "\n",
                                                   encoding: "utf8", maxBuffer: 1 << 30 });
if (ran.status !== 0) {
  console.error(ran.stderr);
  process.exit(1);
}
const real = ran.stdout.trim().split("\n").map((line) => JSON.parse(line));
let differing = 0;
for (const [index, one] of sessions.entries()) {
  const mine = await mocked(one, card);
  for (const [at, step] of one.steps.entries()) {
    const a = JSON.stringify(comparable(real[index][at], step)), b = JSON.stringify(comparable(mine[at], step));
    if (a === b) continue;
    differing++;
    console.log(`seed ${one.seed ?? "(a case)"} (person ${one.person}) step ${at} ${JSON.stringify(step)}\n  module: ${a}\n  mock:   ${b}`);
    console.log("  before: " + one.steps.slice(0, at).map((s) => `${s.op} ${s.name ?? ""}${s.value !== undefined ? "=" + JSON.stringify(s.value) : ""}${s.inputs ? JSON.stringify(s.inputs) : ""}`).join("; "));
    break;
  }
}
if (args.stats) {
  const seen = {};
  sessions.forEach((one, index) => one.steps.forEach((step, at) => {
    if (step.op !== "run" && step.op !== "mth") return;
    const answer = real[index][at];
    const end = answer.error ? answer.error.code : step.op === "mth" && answer.value !== 0 ? `ret ${answer.value}` : "ok";
    (seen[step.name] ??= {})[end] = (seen[step.name][end] ?? 0) + 1;
  }));
  for (const [method, ends] of Object.entries(seen).sort()) console.log(method.padEnd(24), JSON.stringify(ends));
}
// Refusals the browser's host on the simulated card never gives, and the tests that reach them.
const ELSEWHERE = {
  ConnectCard: { 1017: "a card without the application (PcscdSession.ACardWithoutTheApplication)" },
  VerifyPIN: { 1023: "a PIN-pad reader's keypad that cannot take the card's PIN (PinPad tests)" },
  ChangePIN: { 1022: "a keypad that cannot change the PIN", 1023: "nor take its length (PinPad tests)" },
  GenNBTfrData: { 1015: "Internet Explorer's pull-and-plug before the TAC (transfer_forms_test)" },
};

// The refusals each method gave (uiSW12 after -1001 in a run's answer), against its row.
let unlisted = 0;
if (args.members) {
  const listed = Object.fromEntries(JSON.parse(fs.readFileSync(args.members, "utf8")).filter((m) => m.kind === "method")
    .map((m) => [m.name, new Set(m.refusals)]));
  const given = {};
  sessions.forEach((one, index) => one.steps.forEach((step, at) => {
    const error = real[index][at].error;
    if (step.op === "run" && error?.ret === -1001) (given[step.name] ??= new Set()).add(error.uiSW12);
  }));
  for (const [method, details] of Object.entries(given)) {
    const missing = [...details].filter((d) => !listed[method].has(d));
    if (missing.length) {
      unlisted++;
      console.log(`${method} refused with ${missing.join(", ")}, which its row does not list`);
    }
  }
  for (const [method, details] of Object.entries(listed)) {
    const unseen = [...details].filter((d) => !given[method]?.has(d) && !ELSEWHERE[method]?.[d]);
    if (!unseen.length) continue;
    if (args["both-ways"]) unlisted++;
    if (args["both-ways"] || args.stats) console.log(`${method} lists ${unseen.join(", ")}, which no session reached`);
  }
}
console.log(`${sessions.length} sessions, ${sessions.reduce((n, s) => n + s.steps.length, 0)} steps, ${differing} differing`);
process.exit(differing || unlisted ? 1 : 0);
