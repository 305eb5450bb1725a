// The bank's card for a page: `const card = await openCard()`, then the module's members by their own
// names, as the control's pages used them, each with `await`:
//   card.FdChkCode = "30000001";                 // written before the next call or read
//   if ((await card.GenLoginData()) != 0) ...;   // a method resolves to its ret
//   const tac = await card.get.TAC;              // a property is read through `get`
// or a whole operation at once, resolving to its outputs or throwing a CardError:
//   const { outputs } = await card.run("GenLoginData", { FdChkCode });  // all its outputs, or those named
//
// A page's other scripts may have replaced the built-ins or put getters and setters on their prototypes
// before this library loads, or do so later: what the page writes and what the card answers never pass
// through them. The library uses the built-ins the extension's card object took before any page script
// ran (its `originals`), keeps requests and answers in objects without a prototype, defines its own
// fields instead of assigning them, awaits only promises whose `constructor` is their own, and hands
// the page promises of that kind.
import { MEMBERS } from "./members.js";
import { PAGE_CODES, say, wordsLanguage } from "./codes.js";

// The built-ins from the card object when it is there (it is before the page's first script runs);
// without it (no extension yet, the mock, Node), the ones of this realm.
function originalsOf(extension) {
  const given = extension ? extension.originals : undefined;
  if (given) return given;
  return { __proto__: null, Promise, Proxy, Error, apply: Reflect.apply, defineProperty: Object.defineProperty,
           hasOwn: Object.prototype.hasOwnProperty, keys: Object.keys };
}
const atLoad = originalsOf(typeof window !== "undefined" ? window.corvaneCard : undefined);

// A field of an object of someone else's, read without asking a prototype.
function own(tools, from, key) {
  return from !== null && typeof from === "object" && tools.apply(tools.hasOwn, from, [key]) ? from[key] : undefined;
}

// A promise that `await` (the page's, or this library's) resolves without asking its prototype for
// `constructor`.
function guarded(tools, promise) {
  tools.defineProperty(promise, "constructor", { __proto__: null, value: tools.Promise });
  return promise;
}

// A refusal or failure: `code` and `kind` as the page API's table names them, the words in `message`,
// and whatever else the answer had (ret, uiSW12, outputs, detail, dialog). Its fields are its own,
// defined as the object is made: no setter a page script put on a prototype sees them.
export class CardError extends atLoad.Error {
  name = "CardError";
  code;
  kind;
  ret;
  uiSW12;
  outputs;
  detail;
  dialog;

  constructor(reply) {
    const tools = atLoad;
    super(own(tools, reply, "message") || own(tools, reply, "code"));
    this.code = own(tools, reply, "code");
    this.kind = own(tools, reply, "kind");
    this.ret = own(tools, reply, "ret");
    this.uiSW12 = own(tools, reply, "uiSW12");
    this.outputs = own(tools, reply, "outputs");
    this.detail = own(tools, reply, "detail");
    this.dialog = own(tools, reply, "dialog");
  }
}

// The page's language: its <html lang>, else the browser's, as the extension answers in.
function pageLanguage() {
  return wordsLanguage(typeof document !== "undefined" ? document.documentElement.lang || navigator.language : "");
}

// A refusal of the library's own, with the table's code and words.
function pageError(code, values = {}) {
  return new CardError({ __proto__: null, code, kind: PAGE_CODES[code].kind, message: say("code." + code, pageLanguage(), values) });
}

function failure(error) {
  return error instanceof CardError ? error : new CardError(error);
}

// The member table without a prototype, and each method's own outputs (those of the page, which no
// other page changes between its calls: a read after the call is answered from the call's answer).
const KNOWN = { __proto__: null };
const OWN_OUTPUTS = { __proto__: null };
{
  const names = atLoad.keys(MEMBERS);
  for (let i = 0; i < names.length; ++i) KNOWN[names[i]] = MEMBERS[names[i]];
  for (let i = 0; i < names.length; ++i) {
    const member = KNOWN[names[i]];
    if (member.kind !== "method") continue;
    const mine = [];
    for (let j = 0; j < member.outputs.length; ++j) {
      const output = KNOWN[member.outputs[j]];
      if (output && output.scope === "page" && output.get) atLoad.defineProperty(mine, mine.length, { __proto__: null, value: member.outputs[j], writable: true, enumerable: true, configurable: true });
    }
    OWN_OUTPUTS[names[i]] = mine;
  }
}

function check(name, use) {
  const member = typeof name === "string" ? KNOWN[name] : undefined;
  if (!member) throw pageError("unknown-name");
  if (use === "call" && member.kind !== "method") throw pageError("not-a-method", { name });
  if (use !== "call" && member.kind !== "property") throw pageError("not-a-property", { name });
  if ((use === "get" && !member.get) || (use === "set" && !member.put)) throw pageError("not-allowed", { name });
  return member;
}

// A whole number, told without asking a built-in that a page script may have replaced.
function isWhole(value) {
  return typeof value === "number" && value % 1 === 0;
}

// The extension's card object, once it is there (it is before the page's first script, or comes
// when the extension is installed while the page is open).
function cardObject(timeoutMs) {
  const found = typeof window !== "undefined" ? window.corvaneCard : undefined;
  if (found || typeof window === "undefined") return Promise.resolve(found);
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

async function opening(timeoutMs) {
  const extension = await cardObject(timeoutMs);
  if (!extension) {
    const language = pageLanguage();
    // Firefox's users are told of its add-on, in Firefox's own term.
    const firefox = typeof navigator !== "undefined" && /\bFirefox\//.test(navigator.userAgent || "");
    throw new CardError({ __proto__: null, code: "no-extension", kind: "setup", message: say("code.no-extension" + (firefox ? "@firefox" : ""), language) });
  }
  const tools = originalsOf(extension);
  const status = await guarded(tools, extension.status());
  if (!own(tools, status, "ready")) {
    throw new CardError({ __proto__: null, code: own(tools, status, "code"), kind: own(tools, status, "kind"), message: own(tools, status, "message") });
  }
  return wrap(extension, tools);
}

// Opens the card: resolves when the extension and the card host are there and of one version, and
// throws a CardError otherwise: "no-extension", "host-missing", "version-mismatch" (or another code
// of the page API when the host is there but failed).
export function openCard({ timeoutMs = 5000 } = {}) {
  const tools = originalsOf(typeof window !== "undefined" ? window.corvaneCard : undefined);
  return guarded(tools, opening(timeoutMs));
}

function wrap(extension, tools) {
  // Every operation runs in the order the page issued it, as the control's did. Writes are kept, in
  // order, and travel with the call that follows as one `run`; its answer serves the reads of that
  // call's outputs until the page's next write or call. A write the host refuses fails the call or
  // read that follows it (which is then not sent); the ones after go on.
  let last = null;  // the operation before, settled or not
  let pending = { __proto__: null, length: 0 };  // { i: { name, value } } written since the last call or read
  let served = null;  // { method, answer } of the last call: the answer is a promise of { ret, uiSW12, outputs, alone, error }
  let explanation = "";
  let failedWrite = null;  // a refusal of writes sent on their own, for the next call or read
  const settled = (promise) => guarded(tools, promise);
  // Runs `operation` (an async function) after the operations before it; a failure becomes a CardError.
  const chained = (operation) => {
    const before = last;
    const result = settled((async () => {
      if (before !== null) {
        try {
          await before;
        } catch (error) {
          // The failure was the operation before's; this one goes on.
        }
      }
      try {
        return await settled(operation());
      } catch (error) {
        throw failure(error);
      }
    })());
    last = result;
    // A failure is the page's to handle; the next operation goes on after it, as the control's did.
    (async () => {
      try {
        await result;
      } catch (error) {
        // Handled where the page awaits it.
      }
    })();
    return result;
  };
  const taken = () => {
    const writes = pending;
    pending = { __proto__: null, length: 0 };
    return writes;
  };
  // Writes one by one, as the control's page wrote them: the first refusal is the error, the rest go on.
  const writeEach = async (writes) => {
    let refused = null;
    for (let i = 0; i < writes.length; ++i) {
      try {
        await settled(extension.set(writes[i].name, writes[i].value));
      } catch (error) {
        if (refused === null) refused = failure(error);
      }
    }
    if (refused !== null) throw refused;
  };
  const holds = (writes, name) => {
    for (let i = 0; i < writes.length; ++i) if (writes[i].name === name) return true;
    return false;
  };
  const write = (name, value) => {
    served = null;
    // One batch holds a name once, and a key only first: the host writes tokenKey before what it
    // decodes, which must not change what the page's order meant.
    if (holds(pending, name) || (name === "tokenKey" && pending.length > 0)) {
      const writes = taken();
      chained(async () => {
        try {
          await settled(writeEach(writes));
        } catch (error) {
          if (failedWrite === null) failedWrite = error;
        }
        return null;
      });
    }
    pending[pending.length] = { __proto__: null, name, value };
    pending.length += 1;
  };
  // A write sent on its own before this call or read was refused: the call's or read's writes still go,
  // one by one, and that refusal fails it.
  const failOnRefusedBefore = async (writes) => {
    const refused = failedWrite;
    failedWrite = null;
    if (refused === null) return;
    try {
      await settled(writeEach(writes));
    } catch (error) {
      // The refusal before this call is the one it reports.
    }
    throw refused;
  };
  const inputsOf = (writes) => {
    const inputs = { __proto__: null };
    for (let i = 0; i < writes.length; ++i) inputs[writes[i].name] = writes[i].value;
    return inputs;
  };
  const call = (method) => {
    const writes = taken();
    const answer = chained(async () => {
      await settled(failOnRefusedBefore(writes));
      try {
        return await settled(extension.run(method, inputsOf(writes), OWN_OUTPUTS[method]));
      } catch (error) {
        const ret = own(tools, error, "ret");
        // The method ran and failed: the call resolves to its ret, as the control's did.
        if (ret !== undefined) {
          return { __proto__: null, ret, uiSW12: own(tools, error, "uiSW12"), outputs: own(tools, error, "outputs"), error };
        }
        if (writes.length === 0 || own(tools, error, "code") === "session-lost") throw error;
        // Nothing ran: the writes one by one find the refused one; when none is, the call goes alone.
        await settled(writeEach(writes));
        return { __proto__: null, ret: await settled(extension.call(method)), alone: true };
      }
    });
    served = { __proto__: null, method, answer };
    return chained(async () => {
      const done = await answer;
      const error = own(tools, done, "error");
      // The words with their code after them, as the host explains a call.
      explanation = own(tools, done, "alone") ? extension.explain()
        : error ? say("pcsc.explained", pageLanguage(), { words: error.message, name: error.code }) : "";
      return own(tools, done, "ret");
    });
  };
  const answers = (from, name) => {
    if (name === "uiSW12") return true;
    const names = OWN_OUTPUTS[from.method];
    for (let i = 0; i < names.length; ++i) if (names[i] === name) return true;
    return false;
  };
  const read = (name) => {
    const writes = taken();
    const from = served;
    if (writes.length === 0 && from !== null && answers(from, name)) {
      return chained(async () => {
        let done;
        try {
          done = await from.answer;
        } catch (error) {
          return await settled(extension.get(name));
        }
        if (own(tools, done, "alone")) return await settled(extension.get(name));
        return name === "uiSW12" ? own(tools, done, "uiSW12") : own(tools, own(tools, done, "outputs"), name);
      });
    }
    return chained(async () => {
      await settled(failOnRefusedBefore(writes));
      await settled(writeEach(writes));
      return await settled(extension.get(name));
    });
  };
  const get = new tools.Proxy({ __proto__: null }, {
    __proto__: null,
    get(target, name) {
      check(name, "get");
      return read(name);
    },
  });
  const card = {
    __proto__: null,
    run: (method, inputs = {}, outputs = undefined) => {
      const known = check(method, "call");
      const names = tools.keys(inputs);
      for (let i = 0; i < names.length; ++i) check(names[i], "set");
      const writes = taken();
      served = null;
      return chained(async () => {
        await settled(failOnRefusedBefore(writes));
        await settled(writeEach(writes));
        return await settled(extension.run(method, inputs, outputs === undefined || outputs === null ? known.outputs : outputs));
      });
    },
    get,
    status: () => settled(extension.status()),
    explain: () => explanation,
    versions: () => settled(extension.versions()),
    addEventListener: (type, listener) => extension.addEventListener(type, listener),
    removeEventListener: (type, listener) => extension.removeEventListener(type, listener),
  };
  return new tools.Proxy(card, {
    __proto__: null,
    get(target, name) {
      if (name in target) return target[name];
      if (typeof name !== "string" || name === "then") return undefined;
      check(name, "call");
      return () => call(name);
    },
    // An old page's `bank.FdChkCode = value`: a name the module does not have throws at once, even in
    // a page's sloppy mode, instead of being dropped.
    set(target, name, value) {
      const member = check(name, "set");
      if (member.type !== "string" && !isWhole(value)) throw pageError("bad-value", { name });
      write(name, value);
      return true;
    },
  });
}
