// The page's card object, in the page's own world before the page's first script runs:
//   const { ret, uiSW12, outputs } = await card.run("GenLoginData", { FdChkCode }, ["TAC", "OptionData1"]);
// resolves when the operation succeeded and rejects otherwise with an Error whose `code` and `kind`
// name what happened (ret, uiSW12 and outputs beside them). The members one by one, as the control's
// pages use them: `await card.set(name, value)`, `await card.get(name)`, `await card.call(name)` (ret).
// `await card.status()` tells at once whether the card host is there; `card.addEventListener("card-
// inserted", …)` hears readers and cards come and go.
//
// Refusals and failures come in the page's language: its <html lang> (zh, zh-TW, zh-HK, zh-MO or
// zh-Hant: Traditional Chinese; any other: English), else the browser's; `code` stays the same in each.
//
// Requests and answers travel on a channel of their own (a MessageChannel) between this object and the
// extension's script beside the page, set up before the page's first script runs: no page script can
// read or write it, and the built-ins this object uses are taken before they could be replaced. The
// extension's script takes each request at once; one it does not take (the extension was updated,
// reloaded or removed under the page) is answered "extension-updated".
(() => {
  "use strict";
  // The built-ins, as they are before any page script could change them.
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const describe = Object.getOwnPropertyDescriptor;
  // Never behind an object of someone else's: one a script put here first is replaced. One that cannot
  // be is an earlier version's card object (the extension was updated under the open page, which
  // keeps it), or an object of a script that reached this window before this one ran: only an opener
  // can, and the extension's script serves no window an opener of the bank's site holds (content.js).
  const before = describe(window, "corvaneCard");
  if (before !== undefined && !before.configurable) return;
  const freeze = Object.freeze;
  const nullObject = Object.create.bind(null, null);
  const getter = (type, name) => describe(type.prototype, name).get;
  const setter = (type, name) => describe(type.prototype, name).set;
  const ProxyType = Proxy;
  const PromiseType = Promise;
  const then = Promise.prototype.then;
  const ErrorType = Error;
  const EventTargetType = EventTarget;
  const CustomEventType = CustomEvent;
  const EventType = Event;
  const MessageEventType = MessageEvent;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const post = MessagePort.prototype.postMessage;
  const onMessage = setter(MessagePort, "onmessage");
  const dataOf = getter(MessageEvent, "data");
  const later = setTimeout;
  const cancel = clearTimeout;
  const StringType = String;
  const documentElement = getter(Document, "documentElement");
  const langOf = getter(HTMLElement, "lang");
  const languageOf = getter(Navigator, "language");

  // What a request is told when no script of the extension takes it, in the page's language.
  const updatedAnswer = /* @extension-updated@ */ null;
  // The language the page asks for its words in (<html lang>), else the browser's.
  const pageLanguage = () => {
    const root = apply(documentElement, document, []);
    return (root && apply(langOf, root, [])) || apply(languageOf, navigator, []);
  };
  // A script of the extension takes a request in the same turn of the page's events; a page busy
  // for a moment must still not look like an extension that is gone.
  const TAKEN_WITHIN_MS = 3000;
  let seq = 0;
  let explanation = "";
  const waiting = nullObject();  // seq: { op, fields, resolve, reject, timer }
  const events = new EventTargetType();
  let watching = false;  // the host was asked to send this page the card events
  let session = null;  // the card host's session of this page's card work

  // Properties are defined, never assigned, from descriptors without a prototype: no setter or getter
  // a page script put on a prototype sees them.
  const ERROR_FIELDS = ["code", "kind", "detail", "ret", "uiSW12", "outputs", "dialog"];
  function own(target, fields) {
    for (let i = 0; i < ERROR_FIELDS.length; ++i) {
      defineProperty(target, ERROR_FIELDS[i], { __proto__: null, value: fields[ERROR_FIELDS[i]], writable: true,
                                                enumerable: true, configurable: true });
    }
    return target;
  }

  function failure(reply) {
    return own(new ErrorType(reply.message), { code: reply.error, kind: reply.kind, detail: reply.code, ret: reply.ret,
                                               uiSW12: reply.uiSW12, outputs: bare(reply.outputs, false), dialog: reply.dialog });
  }

  // What a request resolves to when it is an object: a copy without a prototype, so that resolving it
  // reads no "then" a page script could have put on Object.prototype.
  const keysOf = Object.keys;
  const hasOwn = Object.prototype.hasOwnProperty;
  // A field of a message, read without asking a prototype.
  const field = (from, key) => (apply(hasOwn, from, [key]) ? from[key] : undefined);
  // The same one level down: the outputs of an answer, read by the page name by name.
  function bare(value, deep) {
    if (typeof value !== "object" || value === null) return value;
    const copy = nullObject();
    const keys = keysOf(value);
    for (let i = 0; i < keys.length; ++i) copy[keys[i]] = deep ? bare(value[keys[i]], false) : value[keys[i]];
    return copy;
  }

  // Every field an answer may have, copied from what came (the extension's answer, or this object's own
  // "extension-updated") without asking a prototype for a field it lacks.
  const REPLY_FIELDS = ["ok", "error", "kind", "message", "code", "ret", "uiSW12", "outputs", "dialog", "value",
                        "explain", "session"];
  function settle(id, came) {
    const pending = waiting[id];
    if (!pending) return;
    const reply = nullObject();
    for (let i = 0; i < REPLY_FIELDS.length; ++i) reply[REPLY_FIELDS[i]] = field(came, REPLY_FIELDS[i]);
    delete waiting[id];
    cancel(pending.timer);
    const op = pending.op;
    // Only the card's work ties a page to a session: a page that asked for its status has nothing to lose.
    const cardWork = op === "set" || op === "get" || op === "mth" || op === "run";
    if (reply.session && (cardWork || reply.error === "session-lost")) session = reply.session;
    if (op === "mth") explanation = reply.explain || "";
    if (op === "run") {
      if (reply.ok) pending.resolve(bare({ ret: reply.ret, uiSW12: reply.uiSW12, outputs: reply.outputs }, true));
      else pending.reject(failure(reply));
    } else if (op === "status") {
      pending.resolve(bare(reply.ok ? reply.value : { ready: false, code: reply.error, kind: reply.kind, message: reply.message }));
    } else if (reply.ok) {
      pending.resolve(bare(reply.value));
    } else {
      pending.reject(failure(reply));
    }
  }

  // The channel: this end stays in this closure; the other goes to the extension's script once, in a
  // synchronous event it takes before any page script exists (it cancels the event to say so).
  const channel = new MessageChannel();
  const ours = channel.port1;
  apply(onMessage, ours, [(event) => {
    const data = apply(dataOf, event, []);
    const type = field(data, "type");
    if (type === "event") {
      apply(dispatch, events, [new CustomEventType(field(data, "event"), { detail: { reader: field(data, "reader") } })]);
    } else if (type === "taken") {
      const pending = waiting[field(data, "seq")];
      if (pending) cancel(pending.timer);
    } else if (type === "answer") {
      settle(field(data, "seq"), field(data, "reply"));
    }
  }]);
  const offer = new MessageEventType("corvane-channel", { ports: [channel.port2], cancelable: true });
  const joined = !apply(dispatch, window, [offer]);

  function send(id) {
    const pending = waiting[id];
    pending.timer = later(() => settle(id, updatedAnswer(pageLanguage())), TAKEN_WITHIN_MS);
    if (!joined) return;
    const f = pending.fields;
    // The request leaves this object here: nothing of it stays behind while it is answered.
    pending.fields = null;
    apply(post, ours, [{ seq: id, op: pending.op, session, lang: pageLanguage(), name: field(f, "name"),
                         value: field(f, "value"), inputs: field(f, "inputs"), outputs: field(f, "outputs") }]);
  }

  // A promise that `await` takes without asking Promise.prototype for its constructor (a getter a page
  // script put there would be handed the promise, and with it the answer).
  function guarded(promise) {
    defineProperty(promise, "constructor", { __proto__: null, value: PromiseType });
    return promise;
  }

  function ask(op, fields) {
    return guarded(new PromiseType((resolve, reject) => {
      const id = ++seq;
      waiting[id] = { op, fields, resolve, reject, timer: null };
      send(id);
    }));
  }

  // For the page library (@corvane/card), which loads after the page's first scripts: the built-ins it
  // uses, as they were before any page script ran.
  const originals = freeze({ __proto__: null, Promise: PromiseType, Proxy: ProxyType, Error: ErrorType, apply, defineProperty,
                             hasOwn, keys: keysOf });

  const card = freeze({
    run: (name, inputs = {}, outputs = []) => ask("run", { name, inputs, outputs }),
    set: (name, value) => ask("set", { name, value }),
    get: (name) => ask("get", { name }),
    call: (name) => ask("mth", { name }),
    // The words for the last `call`'s result when it failed (its PC/SC result, or what refused it),
    // or "". `run` gives each answer its own words instead.
    explain: () => explanation,
    // { ready, code, kind, message, extension, host, module }: ready is false when the host is
    // missing or of another version; no card operation is made.
    status: () => ask("status", {}),
    // The versions of the extension, the card host and the card module: { extension, host, module }.
    versions: () => ask("versions", {}),
    // "card-inserted", "card-removed", "reader-added", "reader-removed"; event.detail.reader names it.
    // "service-lost", "service-back": the smart-card service went away, or is there again.
    addEventListener: (type, listener) => {
      apply(listen, events, [StringType(type), listener]);
      if (watching) return;
      watching = true;
      apply(then, ask("watch", {}), [undefined, () => { watching = false; }]);
    },
    removeEventListener: (type, listener) => apply(unlisten, events, [StringType(type), listener]),
    originals,
  });
  defineProperty(window, "corvaneCard", { value: card, enumerable: false, configurable: false, writable: false });
  apply(dispatch, window, [new EventType("corvanecardready")]);
})();
