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

// A method's outputs that are the page's own: no other page changes them between its calls, so a
// read after the call is answered from the call's answer. uiSW12 comes with every answer.
function ownOutputs(method) {
  return MEMBERS[method].outputs.filter((name) => MEMBERS[name].scope === "page" && MEMBERS[name].get);
}

function wrap(extension) {
  // Every operation runs in the order the page issued it, as the control's did. Writes are kept, in
  // order, and travel with the call that follows as one `run`; its answer serves the reads of that
  // call's outputs until the page's next write or call. A write the host refuses fails the call or
  // read that follows it (which is then not sent); the ones after go on.
  let last = Promise.resolve();
  let pending = [];  // [name, value] written since the last call or read
  let served = null;  // { names, answer: Promise of { ret, uiSW12, outputs } or null } of the last call
  let explanation = "";
  let failedWrite = null;  // a refusal of writes sent on their own, for the next call or read
  const chained = (operation) => {
    const result = last.then(operation).catch((error) => { throw failure(error); });
    last = result.catch(() => {});
    return result;
  };
  const taken = () => {
    const writes = pending;
    pending = [];
    return writes;
  };
  // Writes one by one, as the control's page wrote them: the first refusal is the error, the rest go on.
  const writeEach = async (writes) => {
    let refused = null;
    for (const [name, value] of writes) {
      try {
        await extension.set(name, value);
      } catch (error) {
        refused ??= failure(error);
      }
    }
    if (refused) throw refused;
  };
  const write = (name, value) => {
    served = null;
    // One batch holds a name once, and a key only first: the host writes tokenKey before what it
    // decodes, which must not change what the page's order meant.
    if (pending.some(([written]) => written === name) || (name === "tokenKey" && pending.length > 0)) {
      const writes = taken();
      last = last.then(() => writeEach(writes)).catch((error) => { failedWrite ??= error; });
    }
    pending.push([name, value]);
  };
  // A write sent on its own before this call or read was refused: the call's or read's writes still go,
  // one by one, and that refusal fails it.
  const failOnRefusedBefore = async (writes) => {
    const refused = failedWrite;
    failedWrite = null;
    if (!refused) return;
    await writeEach(writes).catch(() => {});
    throw refused;
  };
  const call = (method) => {
    const writes = taken();
    const names = ownOutputs(method);
    const answer = chained(async () => {
      await failOnRefusedBefore(writes);
      try {
        return await extension.run(method, Object.fromEntries(writes), names);
      } catch (error) {
        // The method ran and failed: the call resolves to its ret, as the control's did.
        if (error && error.ret !== undefined) return { ret: error.ret, uiSW12: error.uiSW12, outputs: error.outputs || {}, error };
        if (writes.length === 0 || error.code === "session-lost") throw error;
        // Nothing ran: the writes one by one find the refused one; when none is, the call goes alone.
        await writeEach(writes);
        return { ret: await extension.call(method), outputs: {}, alone: true };
      }
    });
    served = { names, answer };
    return answer.then((done) => {
      // The words with their code after them, as the host explains a call.
      const named = (error) => say("pcsc.explained", pageLanguage(), { words: error.message, name: error.code });
      explanation = done.alone ? extension.explain() : done.error ? named(done.error) : "";
      return done.ret;
    });
  };
  const read = (name) => {
    const writes = taken();
    const from = served;
    if (writes.length === 0 && from && (name === "uiSW12" || from.names.includes(name))) {
      return chained(() => from.answer.then(
        (done) => (done.alone ? extension.get(name) : name === "uiSW12" ? done.uiSW12 : done.outputs[name]),
        () => extension.get(name)));
    }
    return chained(async () => {
      await failOnRefusedBefore(writes);
      await writeEach(writes);
      return extension.get(name);
    });
  };
  const get = new Proxy({}, {
    get(target, name) {
      check(name, "get");
      return read(name);
    },
  });
  const card = {
    run: (method, inputs = {}, outputs = undefined) => {
      const known = check(method, "call");
      for (const name of Object.keys(inputs)) check(name, "set");
      const writes = taken();
      served = null;
      return chained(async () => {
        await failOnRefusedBefore(writes);
        await writeEach(writes);
        return extension.run(method, inputs, outputs ?? known.outputs);
      });
    },
    get,
    status: () => extension.status(),
    explain: () => explanation,
    versions: () => extension.versions(),
    addEventListener: (type, listener) => extension.addEventListener(type, listener),
    removeEventListener: (type, listener) => extension.removeEventListener(type, listener),
  };
  return new Proxy(card, {
    get(target, name) {
      if (Object.prototype.hasOwnProperty.call(target, name)) return target[name];
      if (typeof name !== "string" || name === "then") return undefined;
      check(name, "call");
      return () => call(name);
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
