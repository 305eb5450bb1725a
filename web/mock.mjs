// A card for a page's own unit tests, without a browser: `installMockCard(script)` puts a card object
// where the extension puts its own (`window.corvaneCard`), and `openCard()` then opens it. It answers
// as the module does on the browser's host (the same rets, status words, refusals, codes, kinds and
// words, from the page API's table); a differential test holds it to the module, session by session.
// The script says what the card holds and what the person and the card do:
//   card            { issueNo, remark, accounts: [8 texts of 16 digits], importAccounts, tradeLog, pin, tries,
//                   icc, atr, readers: [names] }
//   pin, tries      the card's PIN ("1234") and tries (3), as card.pin and card.tries
//   person          "confirms", "cancels", "lets-the-countdown-run-out", "never-puts-it-back",
//                   "pulls-too-soon" or "puts-it-back-too-soon" in the module's dialogs
//   windows         "shown", "no-display", "no-toolkit" or "no-timer": whether the module's windows can
//                   show, and the countdown's timer start
//   pulledDuring    a method during which the card is taken out of the reader
//   host            "installed", "missing" or "other-version"
//   lang            the language of the words, as a page's <html lang> ("zh-TW": Traditional Chinese);
//                   the page's own, or the browser's, when not given ("en" in Node)
// Besides the card object's own members, `pull(reader)` and `insert(reader)` take a reader's card out
// and put a fresh one in (the first reader's when none is named); `loseService()` and `restoreService()`
// make the smart-card service go away and come back. A listening page hears each as the extension's
// card object tells it: "card-removed", "card-inserted" (event.detail.reader names the reader),
// "service-lost", "service-back" (event.detail.reader is ""), each in a task of its own.
// The TAC and the sealed OptionData1 have the module's form (hexadecimal of the module's lengths) but
// not its values: the mock holds neither the card's key nor the bank's.
import { MEMBERS } from "./members.js";
import { DETAIL_CODES, METHOD_DETAIL_CODES, PAGE_CODES, PCSC_CODES, say, wordsLanguage } from "./codes.js";

const REFUSED = -1001;
const SITE_REFUSED = 1016;
// The PC/SC results the mock gives, as the host names them.
const PCSC = { INVALID_HANDLE: 0x80100003 | 0, NO_SMARTCARD: 0x8010000c | 0, UNKNOWN_READER: 0x80100009 | 0,
               REMOVED_CARD: 0x80100069 | 0, UNSUPPORTED_FEATURE: 0x8010001f | 0, NO_SERVICE: 0x8010001d | 0 };
const OK = 0x9000;
const HOME_BANK = "961";  // the bank whose cards sign with the page's transaction codes
const CARD = { issueNo: "96100042", remark: "20".repeat(30), accounts: ["0040000123456789", "0040000987654321"],
               importAccounts: [], tradeLog: [], icc: "ICC00001", atr: "3B8880014356424B53494D3100",
               readers: ["Corvane Reader 00"] };

// The digits a page's scrambled PIN stands for, as the module decodes them with the page's key: each
// digit's letter under the key, the smallest digit for a letter that several share.
function digitLetters(key) {
  const swapEvenPairs = Math.trunc(key / 100000) % 2 === 1;
  const pairs = swapEvenPairs ? [[0, 2], [4, 6]] : [[0, 3], [6, 9]];
  const permute = (d) => { for (const [a, b] of pairs) { if (d === a) return b; if (d === b) return a; } return d; };
  const baseMode = Math.trunc(key / 10000) % 3;
  const hundreds = Math.abs(Math.trunc((key % 1000) / 100));
  const c = Math.trunc(key / 1000) % 2 === 1 ? hundreds : -hundreds;
  const units = Math.abs(key % 10);
  const e = Math.trunc(key / 10) % 2 === 1 ? units : -units;
  return Array.from({ length: 10 }, (_, digit) => {
    const p = permute(digit);
    const base = baseMode === 1 ? 18 + p : baseMode === 2 ? 18 + Math.trunc((p + 1) / 2) : 18;
    return String.fromCharCode(65 + ((base + p + c + e) % 26));
  });
}

function decodePin(given, key) {
  const letters = digitLetters(key);
  let decoded = "";
  let fault = 0;
  for (const ch of given) {
    if (ch >= "0" && ch <= "9") {
      decoded += ch;
      continue;
    }
    const digit = letters.indexOf(ch);
    if (digit < 0) fault = 1002;
    decoded += digit < 0 ? ch : String(digit);
  }
  if (decoded.length > 16) fault = 1001;
  return { fault, block: (decoded.slice(0, 16) + "F".repeat(16)).slice(0, 16) };
}

// What the person types into the other-bank picker in the twin's sessions (and the mock's).
const TYPED_ACCOUNT = "8120000000000077";

// The module's signed 32-bit reading of a decimal text: leading spaces and a sign, digits up to the
// first that is not one; beyond the range, its limit.
function parseDecimal(text) {
  const match = /^\s*([+-]?)(\d*)/.exec(String(text));
  const value = Math.min(Number(match[2] || "0"), 2 ** 31);
  return match[1] === "-" ? -value : Math.min(value, 2 ** 31 - 1);
}

// A picked account as the pickers leave it in ImprtAccnt: 16 digits (a longer one whole), each as its
// letter under the key and two characters after it.
function chosenForm(account, key) {
  const letters = digitLetters(key);
  const trimmed = account.trim();
  const aligned = trimmed === "" ? "0".repeat(16) : trimmed.padStart(16, "0");
  return [...aligned].map((c) => {
    const letter = letters[/\d/.test(c) ? Number(c) : 0].charCodeAt(0);
    return String.fromCharCode(letter, letter + 5, letter + 10);
  }).join("");
}

const isPinBlock = (block) => /^\d{0,16}F*$/.test(block) && block.length === 16;

// A PIN's digits as a bank's page sends them scrambled with its one-time key, for a page's tests.
export function scramblePin(digits, key) {
  const letters = digitLetters(key);
  return [...String(digits)].map((digit) => letters[Number(digit)]).join("");
}

export function installMockCard(script = {}) {
  const page = typeof document !== "undefined" ? document.documentElement.lang || navigator.language : "en";
  const settings = { person: "confirms", windows: "shown", pulledDuring: null, host: "installed", lang: page, ...script };
  const profile = { ...CARD, pin: settings.pin ?? "1234", tries: settings.tries ?? 3, ...(script.card || {}) };
  const accounts = Array.from({ length: 8 }, (_, i) => profile.accounts[i] ?? "");
  const language = wordsLanguage(settings.lang);
  const words = (code, values = {}) => say("code." + code, language, values);
  const trouble = (code, values = {}, extra = {}) =>
    Object.assign({ ok: false, code, error: code, kind: PAGE_CODES[code].kind, message: words(code, values) }, extra);

  // What the module keeps: the page's values, the session (context, card handle, reader, the site's
  // decision, the PIN's permit, the kept PIN, the last check code) and the card's own state.
  const values = { InquiryTxnID: "2500", WorkInquiryTxnID: "2500", WorkInquiryTxnID3: "2500", TransferTxnID: "2523",
                   CheckPINLength: 1, CheckPINType: 1 };
  // The smart-card service (pcscd): while it is away, a call that reaches it answers that it is not
  // running, and the context and the connection are gone with it (the page connects again once it is back).
  const service = { lost: false };
  const serviceGone = () => {
    session.handle = null;
    session.context = false;
    session.verifiedHere = false;
    return PCSC.NO_SERVICE;
  };
  const session = { reader: "", keptCard: false, tokenKeyText: "", importChosen: false, context: false, handle: null, site: false, permit: false, kept: "", lastCheckCode: "", verifiedHere: false,
                    noPullPlug: false, login: null };
  // Each reader's card; held() is the one the page's handle is to.
  const newChip = () => ({ present: true, verified: false, selected: false, tries: profile.tries, pin: profile.pin, file: "" });
  const chips = Object.fromEntries(profile.readers.map((reader) => [reader, newChip()]));
  const held = () => chips[session.handle?.reader ?? profile.readers[0]];
  // The session's Pin: the block, what was wrong with the text it came from, and that text's length.
  const pinState = { fault: 0, length: 0 };
  const text = (name) => (typeof values[name] === "string" ? values[name] : "");
  const number = (name) => (typeof values[name] === "number" ? values[name] : 0);
  const refuse = (detail) => {
    values.uiSW12 = detail;
    return REFUSED;
  };
  const slots = Array.from({ length: 8 }, (_, i) => profile.accounts[i] ?? "0".repeat(16));
  const importSlots = Array.from({ length: 8 }, (_, i) => profile.importAccounts[i] ?? "0".repeat(24));
  const filled = (account) => account !== "" && !/^0+$/.test(account) && !/^ +$/.test(account);
  // The codes of the payments the module keeps for the session.
  const codes = { TaxTxnID: "2531", DonateTxnID: "2563", CHTPAYTxnID: "2563", FIXDEPTxnID: "2590", VMTTxnID: "2560",
                  SubVMTTxnID: "2560" };

  // One command to the card: its status word, or the PC/SC result when the card cannot be asked. A
  // selection that begins a read of files or the PIN's change is tried again on a new connection when
  // the service went away, which then fails with it.
  const transmit = (answer, reconnects = false) => {
    if (!session.handle) return { ret: PCSC.INVALID_HANDLE };
    if (service.lost) return { ret: reconnects ? serviceGone() : PCSC.NO_SERVICE };
    if (session.handle.removed) return { ret: PCSC.REMOVED_CARD };
    const sw = answer();
    values.uiSW12 = sw;
    return { ret: 0, sw };
  };
  const letGo = (disposition) => {
    if (!session.handle) return;
    if ((disposition !== 0 || session.verifiedHere) && !session.handle.removed && chips[session.handle.reader].present) resetChip();
    session.verifiedHere = false;
    session.handle = null;
  };
  const resetChip = () => {
    held().verified = false;
    held().selected = false;
    held().file = "";
  };
  const forgetKeptPin = () => {
    session.kept = "";
    session.keptCard = false;
  };
  // Letting go of the card forgets what the page wrote of a PIN too (baBuf, Pin): a VerifyPIN after it
  // with nothing written is refused as empty.
  const forgetEveryPin = () => {
    forgetKeptPin();
    delete values.baBuf;
    delete values.Pin;
    pinState.fault = 0;
    pinState.length = 0;
  };
  // The card's answer to a PIN block.
  const presentPin = (block) => {
    if (held().tries <= 0) return 0x6983;
    if (block === (held().pin + "F".repeat(16)).slice(0, 16)) {
      held().tries = 3;
      held().verified = true;
      return OK;
    }
    held().verified = false;
    held().tries -= 1;
    return held().tries === 0 ? 0x6983 : 0x63c0 | held().tries;
  };
  const connectToCard = () => {
    letGo(0);
    session.verifiedHere = false;
    if (!session.context) return PCSC.INVALID_HANDLE;
    if (service.lost) return serviceGone();
    const reader = text("baReaderName");
    if (!profile.readers.includes(reader)) return PCSC.UNKNOWN_READER;
    if (!chips[reader].present) return PCSC.NO_SMARTCARD;
    session.handle = { reader, removed: false };
    values.ulProtocol = 2;
    cardStatus();
    const selected = transmit(() => ((held().selected = true), (held().file = ""), OK));
    if (selected.ret) return selected.ret;
    session.permit = false;
    session.kept = "";
    session.lastCheckCode = "";
    return 0;
  };
  // A file of records read as the module reads it: selected, then records 1 to `last`; each record
  // with data is stored, and counted when store says so. A card without the application answers
  // every read "no current file".
  const readFile = (file, records, last, store) => {
    if (!session.site) return refuse(1016);
    const selected = transmit(() => (held().selected ? ((held().file = file), OK) : 0x6a82), true);
    if (selected.ret) return selected.ret;
    let count = 0;
    for (let record = 1; record <= last; record++) {
      const read = transmit(() => (held().file !== file ? 0x6986 : record <= records.length ? OK : 0x6a83));
      if (read.ret) return read.ret;
      if (read.sw === OK && store(record, records[record - 1])) count += 1;
    }
    return count;
  };
  const accountRecords = () => [profile.issueNo, profile.remark, ...slots];
  const readAccounts = () => readFile("1001", accountRecords(), 10, (record, value) => {
    if (record === 1) values.issueNo = value;
    else if (record === 2) values.Remark = value;
    else values[`account${record - 3}`] = value;
    return record > 2 && filled(value);
  });
  const checkCode = () => {
    const code = text("FdChkCode");
    if (code.length !== 8) return refuse(1004);
    if (code === session.lastCheckCode) return refuse(1018);
    session.lastCheckCode = code;
    return 0;
  };
  // A signature's frame: the site, the check code, and the PIN permit it takes.
  const takePermit = () => {
    if (!session.site) return refuse(1016);
    if (checkCode()) return REFUSED;
    if (!session.permit) return refuse(1003);
    session.permit = false;
    return 0;
  };
  const requireAccount = () => (text("Account").length === 16 ? 0 : refuse(1005));
  const bytes = (value) => value.length;  // the mock's values are ASCII where this counts
  const seal = () => {
    const sealed = text("TAC") + text("OptionData1");
    if (bytes(sealed) > 1024) return refuse(1020);
    values.OptionData1 = sealed ? "0".repeat(Math.ceil(bytes(sealed) / 32) * 64) : "";
    return 0;
  };
  const signed = (code) => {
    const asked = transmit(() => (held().selected ? OK : 0x6986));
    if (asked.ret) return asked.ret;
    if (asked.sw === OK) {
      values.ICC = profile.icc;
      values.TACLen = "8";
      values.TAC = "0".repeat(16);
      values.PCode = code;
    }
    return 0;
  };
  const txnCode = (field) => {
    if (!(values.issueNo ?? "").startsWith(HOME_BANK)) values[field] = "2500";
    return text(field);
  };
  const pickAccount = () => {
    const index = number("curAccntIndex");
    if (index >= 1 && index <= 8) values.Account = values[`account${index - 1}`] ?? "";
  };
  // The countdown in the dialog, then the card that came back: the login's, taking the kept PIN.
  const countdown = () => {
    // A card that is not there when the countdown shows is put back first; the countdown then waits
    // for the pull. It watches the reader last named: one the service does not know ends it at once.
    values.ulState = 0;
    values.baReaderName = session.reader;
    if (settings.windows === "no-timer") return -99;  // the countdown's timer cannot start
    if (chips[session.reader] && !chips[session.reader].present) insert(session.reader);
    if (cardStatus()) return 2001;
    if (settings.person === "lets-the-countdown-run-out") {
      cardStatus();
      return 1015;
    }
    // The person's pull and insert, each in time or not.
    pull(session.reader);
    const soon = { "never-puts-it-back": 2003, "pulls-too-soon": 2004, "puts-it-back-too-soon": 2005 }[settings.person];
    if (settings.person === "puts-it-back-too-soon") insert(session.reader);
    if (soon) {
      cardStatus();
      return soon;
    }
    insert(session.reader);
    const permit = session.permit;
    const kept = session.kept;
    if (connectToCard() !== 0 || !session.login) return 2010;
    // The kept PIN, presented to the card that came back: only to the card it was verified on.
    let verified = false;
    if (isPinBlock(kept) && session.keptCard) {
      const verify = transmit(() => presentPin(kept));
      verified = verify.ret === 0 && verify.sw === OK;
      if (verified) session.verifiedHere = true;
      else forgetKeptPin();
    }
    session.kept = "";
    session.permit = permit;
    return verified ? 0 : 2011;
  };
  // A window that cannot show: no display, or no toolkit to draw it.
  const windowFault = () => ({ "no-display": -1, "no-toolkit": -2 }[settings.windows] ?? 0);
  const dialog = () => {
    if (windowFault()) {
      session.lastCheckCode = "";
      return refuse(windowFault());
    }
    const end = session.noPullPlug ? 0 : countdown();
    const shown = end === 0 && settings.person !== "cancels";
    if (shown) return 0;
    session.lastCheckCode = "";
    return refuse(end === 0 || end === 1015 ? 1015 : end);
  };
  const verifyPin = () => {
    if (!session.site) return refuse(1016);
    readAccounts();
    const given = text("baBuf");
    const reference = number("bPq");
    if (!given) return refuse(1013);
    if (reference < 1 || reference > 255) return refuse(1014);
    let block = given;
    if (!isPinBlock(given)) {
      const decoded = decodePin(given, number("tokenKey"));
      if (decoded.fault) return refuse(decoded.fault);
      block = decoded.block;
      values.baBuf = block;
    }
    transmit(() => OK);  // the card's identity, asked first
    const verify = transmit(() => presentPin(block));
    if (verify.ret || verify.sw !== OK) {
      forgetKeptPin();
      session.permit = false;
      return verify.ret;
    }
    session.kept = block;
    session.keptCard = true;
    session.permit = true;
    session.verifiedHere = true;
    return 0;
  };

  // The transaction code of a payment to AcceptNo's bank: its family, then 2 (to the home bank from
  // another), 3 (within one bank) or 4 (between two others).
  const payeeCode = (family, noOtherBank) => {
    const from = (values.issueNo ?? "").slice(0, 3), to = text("AcceptNo").slice(0, 3);
    const fromHome = from === HOME_BANK, toHome = to === HOME_BANK;
    let last = "4";
    if (toHome && !fromHome) last = "2";
    if ((fromHome && toHome) || (!fromHome && !toHome && from === to)) last = "3";
    if (last === "4" && noOtherBank) last = "3";
    return family + last;
  };
  const padAccount = (name, detail) => {
    if (text(name).length > 16) return refuse(detail);
    values[name] = text(name).padStart(16, "0");
    return 0;
  };
  // The amount, the transfer's own id and its time, the receiving and the paying accounts.
  const transferFields = (withFdId, decodeChosen = false) => {
    if (text("money").length !== 14) return refuse(1008);
    const fdId = text("FdId").length;
    if (withFdId ? fdId !== 8 && fdId !== 5 : fdId > 8) return refuse(1009);
    if (text("DateTime").length !== 14) return refuse(1006);
    if (decodeChosen && session.importChosen) {
      // The picker's chosen form, read back with the key it was made under.
      const chosen = text("ImprtAccnt");
      if (chosen.length !== 48) return refuse(1007);
      const key = 1000000 - parseDecimal(session.tokenKeyText);
      values.tokenKey = key;
      const letters = digitLetters(key);
      values.ImprtAccnt = [...chosen].filter((_, i) => i % 3 === 0).map((c) => (letters.includes(c) ? String(letters.indexOf(c)) : c)).join("");
    }
    return padAccount("ImprtAccnt", 1007) || padAccount("Account", 1005);
  };
  // A TAC request: its answer's fields when the card gave them; then, when it did, the sealed data.
  const signAndSeal = (code) => {
    const asked = transmit(() => (held().selected ? OK : 0x6986));
    if (asked.ret) return asked.ret;
    if (asked.sw !== OK) return 0;
    values.ICC = profile.icc;
    values.TACLen = "8";
    values.TAC = "0".repeat(16);
    values.PCode = code;
    return seal() ? REFUSED : 0;
  };

  // The three pickers: the list written, the key after it; the person's choice, or a cancel.
  const picker = (list, withLine, choose) => {
    if (!session.site) return refuse(1016);
    resetSelection();
    if (withLine) values.comboIndex = "-1";
    const pieces = (text(list) + String(number("tokenKey"))).split("|!");
    const tail = pieces.pop();
    if (windowFault()) return refuse(windowFault());
    const choice = settings.person === "cancels" ? null : choose(pieces, tail);
    if (!choice) return refuse(1015);
    session.importChosen = true;
    values.AcceptNo = choice.bankCode;
    values.ImprtAccnt = choice.chosen;
    if (withLine) values.comboIndex = "0";
    return 0;
  };
  // The first line of the often-used or appointed accounts: its bank and account.
  const firstRecord = (records, key) => {
    if (!records.length) return null;
    const fields = records[0].split("-");
    return { bankCode: fields[0].slice(-3), chosen: chosenForm(fields[1] ?? "", key) };
  };
  const inquiry = (field) => {
    if (!session.site) return refuse(1016);
    if (checkCode()) return REFUSED;
    readAccounts();
    const code = txnCode(field);
    pickAccount();
    if (requireAccount()) return REFUSED;
    if (code.length !== 4) return refuse(1021);
    const ret = signed(code);
    return ret || (seal() ? REFUSED : 0);
  };
  const readerState = () => {
    if (!session.context) return { ret: PCSC.INVALID_HANDLE, present: false };
    if (service.lost) return { ret: PCSC.NO_SERVICE, present: false };
    if (!profile.readers.includes(text("baReaderName"))) return { ret: PCSC.UNKNOWN_READER, present: false };
    return { ret: 0, present: chips[text("baReaderName")].present };
  };
  // The reader's state, its card's ATR: what the page reads after GetCardStatus.
  const cardStatus = () => {
    const state = readerState();
    if (state.ret) return state.ret;
    values.ulState = state.present ? 34 : 18;
    values.ulLen = state.present ? profile.atr.length / 2 : 0;
    values.baATR = state.present ? profile.atr : "";
    return 0;
  };
  const field = (name, length, detail) => (text(name).length === length ? 0 : refuse(detail));
  const amountToDate = () => {
    if (field("money", 14, 1008)) return REFUSED;
    const fdId = text("FdId").length;
    if (fdId !== 8 && fdId !== 5) return refuse(1009);
    return field("DateTime", 14, 1006);
  };
  const requireTxnAccount = () => (pickAccount(), requireAccount());
  const txnCodeOf = (fields, name, fallback) => {
    if (!(values.issueNo ?? "").startsWith(HOME_BANK)) fields[name] = fallback;
    return fields[name];
  };
  const bankCode = () => (values.issueNo ?? "").slice(0, 3);
  const wholeAmount = () => String(Math.trunc(parseDecimal(text("money")) / 100));
  // Sealed into OptionData1 alone; the TAC is spent.
  const sealText = (sealed) => {
    if (sealed.length > 1024) return refuse(1020);
    values.OptionData1 = sealed ? "0".repeat(Math.ceil(sealed.length / 32) * 64) : "";
    values.TAC = "";
    return 0;
  };
  const resetSelection = () => {
    session.importChosen = false;
    values.AcceptNo = "";
    values.ImprtAccnt = "";
  };
  // The frame every payment runs: the check code, the permit, the accounts read again, the code, the
  // data's fields, the person's confirmation, the TAC and the sealed data.
  const pay = ({ code, data = () => amountToDate() || requireTxnAccount(), receiving = false, resets = false }) => {
    if (!session.site) return refuse(1016);
    if (checkCode()) return REFUSED;
    if (!session.permit) {
      if (resets) resetSelection();
      return refuse(1003);
    }
    session.permit = false;
    readAccounts();
    const txn = code();
    values.PCode = txn;
    const wrong = receiving ? amountToDate() || field("ImprtAccnt", 16, 1007) || requireTxnAccount() : data();
    if (wrong) return REFUSED;
    const ended = dialog();
    if (ended) {
      if (resets && values.uiSW12 === 1015) resetSelection();
      return ended;
    }
    if (txn.length !== 4) return refuse(1021);
    return signAndSeal(txn);
  };

  const methods = {
    ConnectReader: () => {
      if (session.context) {
        letGo(0);
        session.context = false;
      }
      if (service.lost) return serviceGone();
      session.context = true;
      return 0;
    },
    ListReaders: () => {
      if (!session.context) return PCSC.INVALID_HANDLE;
      if (service.lost) return serviceGone();
      profile.readers.forEach((name, i) => { values[`caReader${i + 1}`] = name; });
      if (profile.readers.length < 10) values[`caReader${profile.readers.length + 1}`] = "";
      values.iNoR = profile.readers.length;
      return 0;
    },
    ConnectCard: () => {
      forgetEveryPin();
      const ret = connectToCard();
      session.site = true;
      return ret;
    },
    DisConnectCard: () => {
      const handle = session.handle;
      forgetEveryPin();
      // The service cannot be told: the connection stays, as pcsc-lite keeps a handle it could not close.
      if (handle && service.lost) return PCSC.NO_SERVICE;
      letGo(number("iDisConnectType"));
      return handle ? 0 : PCSC.INVALID_HANDLE;
    },
    FiscListAccounts: () => readAccounts(),
    VerifyPIN: () => verifyPin(),
    GenLoginData: () => {
      if (takePermit()) return REFUSED;
      readAccounts();
      const code = txnCode("InquiryTxnID");
      values.Account = values.account0 ?? "";
      if (requireAccount()) return REFUSED;
      if (code.length !== 4) return refuse(1021);
      const ret = signed(code);
      if (ret) return ret;
      values.OptionData1 = "";
      if (seal()) return REFUSED;
      // The card's records kept for the countdown's check: none when the application was not selected.
      session.login = held().selected;
      return 0;
    },
    GenInquiryData: () => inquiry("InquiryTxnID"),
    GenWorkInquiryData: () => inquiry("WorkInquiryTxnID"),
    GenWorkInquiryData3: () => inquiry("WorkInquiryTxnID3"),
    GenTWNCHInquiryData: () => {
      if (!session.site) return refuse(1016);
      if (text("ID").length !== 10) return refuse(1019);
      if (text("DateTime").length !== 14) return refuse(1006);
      values.InquiryTxnID = "2500";
      const ret = signed("2500");
      return ret || (seal() ? REFUSED : 0);
    },
    FiscListImportAccounts: () => readFile("1002", importSlots, 8, (record, value) => {
      values[`importaccount${record - 1}`] = value;
      return filled(value);
    }),
    FiscListTradeLog: () => {
      if (!session.site) return refuse(1016);
      const read = readFile("1080", profile.tradeLog, 10, (record, value) => {
        values[`tradeLog${record}`] = value;
        return true;
      });
      return read < 0 ? read : 0;
    },
    // The page's own status queries go on on a new context when the service went (the countdown's do not).
    GetCardStatus: () => (service.lost && session.context ? serviceGone() : cardStatus()),
    CheckCardInsert: () => (service.lost && session.context ? (serviceGone(), 1) : readerState().present ? 0 : 1),
    GenNBTfrData: () => {
      if (takePermit()) return REFUSED;
      readAccounts();
      values.Account = values.account0 ?? "";
      values.TransferTxnID = "2560";
      values.PCode = "2560";
      return transferFields(true) ? REFUSED : signAndSeal("2560");
    },
    GenTransferData2: () => {
      if (!session.site) return refuse(1016);
      const ended = dialog();
      if (ended) return ended;
      values.TransferTxnID = "";
      values.PCode = "";
      return transferFields(false) ? REFUSED : signAndSeal("");
    },
    GenCreditCardData: () => pay({ code: () => (values.TransferTxnID = payeeCode("252", true)), receiving: true, resets: true }),
    GenYUBData: () => pay({ code: () => (values.TransferTxnID = payeeCode("252", false)), receiving: true, resets: true }),
    GenPAYData: () => pay({ code: () => (codes.DonateTxnID = payeeCode("256", false)), resets: true }),
    GenCHTPAYData: () => pay({ code: () => (codes.CHTPAYTxnID = payeeCode("256", false)), resets: true }),
    GenDonateData: () => pay({ code: () => (codes.DonateTxnID = payeeCode("256", false)), resets: true,
                               data: () => (amountToDate() || requireTxnAccount() || (text("ImprtAccnt").length > 5 ? 0 : refuse(1007))) }),
    GenFIXDEPData: () => pay({ code: () => codes.FIXDEPTxnID, resets: true,
                               data: () => (amountToDate() || (pickAccount(), 0) || (text("ImprtAccnt").length === 6 ? 0 : refuse(1007)) ||
                                            requireAccount()) }),
    GenVMTData: () => pay({ code: () => (codes.VMTTxnID = "2560") }),
    GenSubVMTData: () => pay({ code: () => (codes.SubVMTTxnID = "2560") }),
    GenTaxData: () => pay({ code: () => txnCodeOf(codes, "TaxTxnID", "2531"), data: () => (
      field("money", 14, 1008) || field("FdId", 8, 1009) || field("FdChkCode", 8, 1004) || field("DateTime", 14, 1006) ||
      field("PaymentType", 5, 1010) || requireTxnAccount() || field("CancelNo", 16, 1011)) }),
    OpenOtherDlg: () => picker("bankCodeNames", false, (records, tail) => {
      // The bank preselected is the home bank's line, else the last; the person types the account.
      const home = records.findIndex((record) => record.startsWith(HOME_BANK));
      const line = records[home >= 0 ? home : records.length - 1] ?? "";
      if (!/^\d/.test(line)) return null;
      return { bankCode: line.slice(0, 3), chosen: chosenForm(TYPED_ACCOUNT, 1000000 - parseDecimal(tail)) };
    }),
    OpenOftenDlg: () => picker("initInfos", true, (records, tail) => {
      const dash = tail.indexOf("-");
      return firstRecord(records, 1000000 - parseDecimal(dash < 0 ? tail : tail.slice(dash + 1)));
    }),
    OpenAppointDlg: () => picker("initInfos", true, (records, tail) => firstRecord(records, 1000000 - parseDecimal(tail))),
    DisConnectReader: () => {
      letGo(0);
      const ret = session.context ? (service.lost ? PCSC.NO_SERVICE : 0) : PCSC.INVALID_HANDLE;
      session.context = false;
      forgetEveryPin();
      return ret;
    },
    ReConnectCard: () => {
      let ret = PCSC.INVALID_HANDLE;
      if (session.handle && service.lost) {
        ret = PCSC.NO_SERVICE;
      } else if (session.handle) {
        ret = chips[session.handle.reader].present ? 0 : PCSC.NO_SMARTCARD;
        const disposition = session.verifiedHere && number("iResetType") === 0 ? 1 : number("iResetType");
        session.verifiedHere = false;
        if (ret === 0) {
          session.handle.removed = false;
          if (disposition !== 0) resetChip();
          values.ulProtocol = 2;
        }
      }
      cardStatus();
      session.permit = false;
      session.kept = "";
      return ret;
    },
    GetReaderStatus: () => {
      values.pbAttr = "";
      values.pcbAttrLen = 0;
      if (!session.handle) return PCSC.INVALID_HANDLE;
      if (service.lost) return PCSC.NO_SERVICE;
      return session.handle.removed ? PCSC.REMOVED_CARD : PCSC.UNSUPPORTED_FEATURE;
    },
    CardDetectPullPlug: () => {
      if (!session.site) return refuse(1016);
      if (windowFault()) {
        values.ulState = 0;
        session.lastCheckCode = "";
        return refuse(windowFault());
      }
      const end = countdown();
      if (end === 0) return 0;
      session.lastCheckCode = "";
      return refuse(end);
    },
    GenAesData: () => {
      const sealed = sealText(bankCode() + text("Account") + text("AcceptNo") + text("ImprtAccnt") + wholeAmount() + session.tokenKeyText);
      if (sealed) return sealed;
      session.importChosen = false;
      values.AcceptNo = "";
      values.ImprtAccnt = "";
      session.tokenKeyText = "";
      return 0;
    },
    GenAesTaxData: () => sealText(bankCode() + text("Account") + text("CancelNo") + wholeAmount()),
    GenTransferData: () => {
      if (takePermit()) return REFUSED;
      readAccounts();
      pickAccount();
      const code = payeeCode("252", false);
      values.TransferTxnID = code;
      values.PCode = code;
      if (transferFields(true, true)) return REFUSED;
      session.importChosen = false;
      const ended = dialog();
      return ended || signAndSeal(code);
    },
    ChangePIN: () => {
      if (!session.site) return refuse(1016);
      const pin = text("Pin");
      if (number("CheckPINLength") === 1 && (pinState.length < 6 || pinState.length > 12)) return refuse(1001);
      if (number("CheckPINType") === 1) {
        for (let i = 0; i < pinState.length; i++) if (i >= pin.length || !/\d/.test(pin[i])) return refuse(1002);
      }
      if (pinState.fault) return refuse(pinState.fault);
      if (!isPinBlock(pin)) return refuse(1001);
      const selected = transmit(() => (held().selected ? ((held().file = "00C2"), OK) : 0x6a82), true);
      if (selected.ret) return selected.ret;
      const written = transmit(() => {
        if (held().file !== "00C2") return 0x6986;
        if (!held().verified) return 0x6982;
        held().pin = pin.replace(/F+$/, "");
        return OK;
      });
      // The new PIN is the one kept from now on.
      if (written.ret === 0 && written.sw === OK) session.kept = pin;
      return written.ret;
    },
    GenConfirmData: () => {
      if (!session.site) return refuse(1016);
      if (!session.kept) return refuse(1018);
      const ended = dialog();
      if (ended) return ended;
      return seal() ? REFUSED : 0;
    },
  };

  function outcome(method) {
    const run = methods[method];
    if (!run) return 0;
    if (settings.pulledDuring === method) pull(session.handle?.reader);
    return run();
  }
  // What a listening page hears, as the extension's card object delivers it: later, in a task of its own.
  const events = new EventTarget();
  const tell = (event, reader = "") => setTimeout(() => events.dispatchEvent(new CustomEvent(event, { detail: { reader } })), 0);
  // The card taken out of a reader (the first when none is named), and a fresh one put in.
  function pull(reader = profile.readers[0]) {
    if (chips[reader].present) tell("card-removed", reader);
    chips[reader].present = false;
    if (session.handle?.reader === reader) session.handle.removed = true;
  }
  function insert(reader = profile.readers[0]) {
    if (session.handle?.reader === reader) session.handle.removed = true;
    if (chips[reader].present) tell("card-removed", reader);
    chips[reader] = newChip();
    tell("card-inserted", reader);
  }
  // The smart-card service going away and coming back (an upgrade restarts pcscd).
  function loseService() {
    if (!service.lost) tell("service-lost");
    service.lost = true;
  }
  function restoreService() {
    if (service.lost) tell("service-back");
    service.lost = false;
  }

  // The code of a method's outcome, as the host classifies it.
  function failureOf(method, ret, sw) {
    if (ret === SITE_REFUSED) return trouble("refused-origin", {}, { detail: SITE_REFUSED });
    if (ret === REFUSED) return trouble(METHOD_DETAIL_CODES[method]?.[sw] ?? DETAIL_CODES[sw] ?? "bad-input", { detail: String(sw) });
    if (ret < 0) return trouble(PCSC_CODES[ret] ?? "reader-failure", { pcsc: "0x" + (ret >>> 0).toString(16).toUpperCase() });
    const verdict = MEMBERS[method].verdict;
    if (verdict === "none" || sw === OK || (verdict === "records" && sw === 0x6a83)) return null;
    if ((sw & 0xfff0) === 0x63c0) return trouble("pin-wrong", { tries: sw & 0x0f });
    if (sw === 0x6983) return trouble("pin-blocked");
    return trouble("card-refused", { sw: sw.toString(16).toUpperCase().padStart(4, "0") });
  }

  function hostTrouble() {
    if (settings.host === "missing") return trouble("host-missing");
    if (settings.host === "other-version") return trouble("version-mismatch", { host: "9.0.0.0", extension: "1.0.0.2" });
    return null;
  }

  const member = (name, use) => {
    const found = Object.prototype.hasOwnProperty.call(MEMBERS, name) ? MEMBERS[name] : undefined;
    if (!found) return trouble("unknown-name");
    if (use === "call" && found.kind !== "method") return trouble("not-a-method", { name });
    if (use !== "call" && found.kind !== "property") return trouble("not-a-property", { name });
    if ((use === "get" && !found.get) || (use === "set" && !found.put)) return trouble("not-allowed", { name });
    return null;
  };
  // A value as the host takes it for the member's type.
  const valueFor = (name, value) => {
    const type = MEMBERS[name].type;
    if (type === "string") {
      if (typeof value === "string" && !value.includes("\0")) return { value };
      if (typeof value === "number" || typeof value === "boolean") return { value: String(value) };
      return { refused: trouble("bad-value", { name }) };
    }
    const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
    const bits = type === "short" ? 16 : 32;
    const inRange = typeof number === "number" && Number.isFinite(number) && Math.abs(Math.round(number) + 0.5) <= 2 ** (bits - 1);
    return inRange ? { value: Math.round(number) } : { refused: trouble("bad-value", { name }) };
  };
  // A write as the module takes it: the amount is kept as 14 digits, the reader's name decides
  // whether its card is pulled and put back before money moves.
  const write = (name, value) => {
    if (name === "Pin") {  // the page's own new PIN, decoded as it is written
      const decoded = decodePin(value, number("tokenKey"));
      values.Pin = decoded.block;
      pinState.fault = decoded.fault;
      pinState.length = value.length;
      return;
    }
    if (name === "tokenKey") session.tokenKeyText = String(value);
    if (name === "AcceptNo" && session.importChosen) return;  // the picker's choice stands
    if (name === "ImprtAccnt") session.importChosen = false;
    const taken = { money: () => value.padStart(14, "0"), iResetType: () => (value === 0 ? 2 : value === 1 ? 1 : 0),
                    iDisConnectType: () => (value >= 0 && value <= 2 ? value : 3) }[name];
    values[name] = taken ? taken() : value;
    if (name === "baReaderName") {
      session.reader = value;
      const exempt = text("noPullPlugReader");
      session.noPullPlug = exempt !== "" && exempt.includes(value);
    }
  };
  const read = (name) => {
    if (name === "uiSW12") return values.uiSW12 ?? 0;
    if (name === "versionID") return "1,0,0,2";
    if (name === "baBuf") return "*".repeat(text(name).length);
    if (name === "ImprtAccnt" && text(name).length === 48) return [...text(name)].filter((_, i) => i % 3 === 0).join("");
    if (name === "Pin") return "*".repeat(text("Pin").length);
    return values[name] ?? (MEMBERS[name].type === "string" ? "" : 0);
  };
  let explanation = "";
  const card = {
    status: async () => {
      const problem = hostTrouble();
      return problem ? { ready: false, code: problem.code, kind: problem.kind, message: problem.message } : { ready: true, code: null };
    },
    versions: async () => ({ extension: "1.0.0.2", host: "1.0.0.2", module: "1.0.0.2" }),
    set: async (name, value) => {
      const refused = hostTrouble() || member(name, "set");
      if (refused) throw refused;
      const taken = valueFor(name, value);
      if (taken.refused) throw taken.refused;
      write(name, taken.value);
      return null;
    },
    get: async (name) => {
      const refused = hostTrouble() || member(name, "get");
      if (refused) throw refused;
      return read(name);
    },
    call: async (name) => {
      const refused = hostTrouble() || member(name, "call");
      if (refused) throw refused;
      const ret = outcome(name);
      const failed = ret !== 0 ? failureOf(name, ret, values.uiSW12 ?? 0) : null;
      explanation = failed ? say("pcsc.explained", language, { words: failed.message, name: failed.code }) : "";
      return ret;
    },
    run: async (name, inputs = {}, outputs = []) => {
      const refused = hostTrouble() || member(name, "call");
      if (refused) throw refused;
      const taken = [];
      for (const [input, value] of Object.entries(inputs)) {
        const wrong = member(input, "set") || valueFor(input, value).refused;
        if (wrong) throw wrong;
        taken.push([input, valueFor(input, value).value]);
      }
      for (const output of outputs) {
        const wrong = typeof output !== "string" ? trouble("bad-request") : member(output, "get");
        if (wrong) throw wrong;
      }
      // The key first: a PIN is decoded with it.
      taken.sort(([a], [b]) => (b === "tokenKey") - (a === "tokenKey"));
      for (const [input, value] of taken) write(input, value);
      const ret = outcome(name);
      const sw = values.uiSW12 ?? 0;
      const answer = { ret, uiSW12: sw, outputs: Object.fromEntries(outputs.map((o) => [o, read(o)])) };
      const failed = failureOf(name, ret, sw);
      if (failed) throw Object.assign(failed, answer);
      return answer;
    },
    explain: () => explanation,
    addEventListener: (type, listener) => events.addEventListener(String(type), listener),
    removeEventListener: (type, listener) => events.removeEventListener(String(type), listener),
    pull,
    insert,
    loseService,
    restoreService,
  };
  globalThis.window = globalThis.window || {};
  globalThis.window.corvaneCard = card;
  return card;
}
