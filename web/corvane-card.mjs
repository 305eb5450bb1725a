// The bank's card for a page: `const card = await openCard()`, then the module's members by their own
// names, as the control's pages used them, each with `await`:
//   card.FdChkCode = "30000001";                 // written before the next call or read
//   if ((await card.GenLoginData()) != 0) ...;   // a method resolves to its ret
//   const tac = await card.get.TAC;              // a property is read through `get`
// or a whole operation at once, resolving to its outputs or throwing a CardError:
//   const { outputs } = await card.run("GenLoginData", { FdChkCode });  // all its outputs, or those named
import { MEMBERS } from "./members.js";
import { PAGE_CODES, say, wordsLanguage } from "./codes.js";

// A refusal or failure: `code` and `kind` as the page API's table names them, the words in `message`,
// and whatever else the answer had (ret, uiSW12, outputs, detail, dialog).
export class CardError extends Error {
  constructor(reply) {
    super(reply.message || reply.code);
    this.name = "CardError";
    this.code = reply.code;
    this.kind = reply.kind;
    for (const field of ["ret", "uiSW12", "outputs", "detail", "dialog"]) if (reply[field] !== undefined) this[field] = reply[field];
  }
}

// The page's language: its <html lang>, else the browser's, as the extension answers in.
function pageLanguage() {
  return wordsLanguage(typeof document !== "undefined" ? document.documentElement.lang || navigator.language : "");
}

// A refusal of the library's own, with the table's code and words.
function pageError(code, values = {}) {
  return new CardError({ code, kind: PAGE_CODES[code].kind, message: say("code." + code, pageLanguage(), values) });
}

// The extension's card object, once it is there (it is before the page's first script, or comes
// when the extension is installed while the page is open).
function cardObject(timeoutMs) {
  const found = typeof window !== "undefined" ? window.corvaneCard : undefined;
  if (found) return Promise.resolve(found);
  if (typeof window === "undefined") return Promise.resolve(undefined);
  return new Promise((resolve) => {
    const ready = () => {
      clearTimeout(timer);
      resolve(window.corvaneCard);
    };
    const timer = setTimeout(() => {
      window.removeEventListener("corvanecardready", ready);
      resolve(window.corvaneCard);
    }, timeoutMs);
    window.addEventListener("corvanecardready", ready, { once: true });
  });
}

function failure(error) {
  return error instanceof CardError ? error : new CardError(error);
}

// Opens the card: resolves when the extension and the card host are there and of one version, and
// throws a CardError otherwise: "no-extension", "host-missing", "version-mismatch" (or another code
// of the page API when the host is there but failed).
export async function openCard({ timeoutMs = 5000 } = {}) {
  const extension = await cardObject(timeoutMs);
  if (!extension) {
    const language = pageLanguage();
    // Firefox's users are told of its add-on, in Firefox's own term.
    const firefox = typeof navigator !== "undefined" && /\bFirefox\//.test(navigator.userAgent || "");
    throw new CardError({ code: "no-extension", kind: "setup", message: say(`code.no-extension${firefox ? "@firefox" : ""}`, language) });
  }
  const status = await extension.status();
  if (!status.ready) throw new CardError({ code: status.code, kind: status.kind, message: status.message });
  return wrap(extension);
}

function check(name, use) {
  const member = Object.prototype.hasOwnProperty.call(MEMBERS, name) ? MEMBERS[name] : undefined;
  if (!member) throw pageError("unknown-name");
  if (use === "call" && member.kind !== "method") throw pageError("not-a-method", { name });
  if (use !== "call" && member.kind !== "property") throw pageError("not-a-property", { name });
  if ((use === "get" && !member.get) || (use === "set" && !member.put)) throw pageError("not-allowed", { name });
  return member;
}

function wrap(extension) {
  // Every operation runs in the order the page issued it, as the control's did. A write is not
  // awaited by the page: the first that failed fails the call or read that follows it.
  let last = Promise.resolve();
  let failedWrite = null;
  const after = (operation) => {
    const result = last.then(() => {
      if (failedWrite) {
        const failed = failedWrite;
        failedWrite = null;
        throw failed;
      }
      return operation();
    }).catch((error) => { throw failure(error); });
    last = result.catch(() => {});
    return result;
  };
  const write = (name, value) => {
    last = last.then(() => extension.set(name, value)).catch((error) => { failedWrite ??= failure(error); });
  };
  const get = new Proxy({}, {
    get(target, name) {
      check(name, "get");
      return after(() => extension.get(name));
    },
  });
  const card = {
    run: (method, inputs = {}, outputs = undefined) => {
      const known = check(method, "call");
      for (const name of Object.keys(inputs)) check(name, "set");
      return after(() => extension.run(method, inputs, outputs ?? known.outputs));
    },
    get,
    status: () => extension.status(),
    explain: () => extension.explain(),
    versions: () => extension.versions(),
    addEventListener: (type, listener) => extension.addEventListener(type, listener),
    removeEventListener: (type, listener) => extension.removeEventListener(type, listener),
  };
  return new Proxy(card, {
    get(target, name) {
      if (Object.prototype.hasOwnProperty.call(target, name)) return target[name];
      if (typeof name !== "string" || name === "then") return undefined;
      check(name, "call");
      return () => after(() => extension.call(name));
    },
    // An old page's `bank.FdChkCode = value`: a name the module does not have throws at once, even in
    // a page's sloppy mode, instead of being dropped.
    set(target, name, value) {
      const member = check(name, "set");
      if (member.type !== "string" && !Number.isInteger(value)) throw pageError("bad-value", { name });
      write(name, value);
      return true;
    },
  });
}
