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
// Every request has an end: the extension's script beside the page takes each at once, and one that
// does not (the extension was updated, reloaded or removed under the page) leaves the request answered
// "extension-updated".
(() => {
  "use strict";
  if (window.corvaneCard) return;
  // What a request is told when no script of the extension takes it, in the page's language.
  const updatedAnswer = /* @extension-updated@ */ null;
  // The language the page asks for its words in (<html lang>), else the browser's.
  const pageLanguage = () => (document.documentElement && document.documentElement.lang) || navigator.language;
  // A script of the extension takes a request in the same turn of the page's events; a page busy
  // for a moment must still not look like an extension that is gone.
  const TAKEN_WITHIN_MS = 3000;
  // How long requests wait for the extension's script to come at all (it comes with the page).
  const SCRIPT_WITHIN_MS = 10000;
  let seq = 0;
  let explanation = "";
  const waiting = new Map();
  const unsent = [];  // requests made before the extension's script said it is here
  let content = null;  // the extension's script that serves this page now
  const events = new EventTarget();
  let watching = false;  // the host was asked to send this page the card events
  let session = null;  // the card host's session of this page's card work
  const CARD_OPERATIONS = ["set", "get", "mth", "run"];

  function failure(reply) {
    return Object.assign(new Error(reply.message), {
      code: reply.error, kind: reply.kind, detail: reply.code,
      ret: reply.ret, uiSW12: reply.uiSW12, outputs: reply.outputs, dialog: reply.dialog,
    });
  }

  function settle(id, reply) {
    const pending = waiting.get(id);
    if (!pending) return;
    waiting.delete(id);
    clearTimeout(pending.timer);
    // Only the card's work ties a page to a session: a page that asked for its status has nothing to lose.
    if (reply.session && (CARD_OPERATIONS.includes(pending.op) || reply.error === "session-lost")) session = reply.session;
    if (pending.op === "mth") explanation = reply.explain || "";
    if (pending.op === "run") {
      if (reply.ok) pending.resolve({ ret: reply.ret, uiSW12: reply.uiSW12, outputs: reply.outputs });
      else pending.reject(failure(reply));
    } else if (pending.op === "status") {
      pending.resolve(reply.ok ? reply.value : { ready: false, code: reply.error, kind: reply.kind, message: reply.message });
    } else if (reply.ok) {
      pending.resolve(reply.value);
    } else {
      pending.reject(failure(reply));
    }
  }

  function send(id) {
    const pending = waiting.get(id);
    if (!pending) return;
    clearTimeout(pending.timer);
    pending.timer = setTimeout(() => settle(id, updatedAnswer(pageLanguage())), TAKEN_WITHIN_MS);
    window.postMessage(Object.assign({ corvane: "request", seq: id, to: content, op: pending.op, session,
                                       lang: pageLanguage() }, pending.fields),
                       window.location.origin);
  }

  window.addEventListener("message", (event) => {
    if (event.source !== window || !event.data) return;
    const data = event.data;
    if (data.corvane === "content" && typeof data.instance === "string") {
      // A newer script (the extension updated and joined the page) serves from now on.
      content = data.instance;
      for (const id of unsent.splice(0)) send(id);
      return;
    }
    if (data.corvane === "event") {
      events.dispatchEvent(new CustomEvent(data.event, { detail: { reader: data.reader } }));
      return;
    }
    if (data.corvane === "taken") {
      const pending = waiting.get(data.seq);
      if (pending) clearTimeout(pending.timer);
      return;
    }
    if (data.corvane === "answer") settle(data.seq, data.reply);
  });

  function ask(op, fields) {
    return new Promise((resolve, reject) => {
      const id = ++seq;
      waiting.set(id, { op, fields, resolve, reject, timer: null });
      if (content !== null) {
        send(id);
      } else {
        unsent.push(id);
        waiting.get(id).timer = setTimeout(() => settle(id, updatedAnswer(pageLanguage())), SCRIPT_WITHIN_MS);
      }
    });
  }

  const card = Object.freeze({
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
    addEventListener: (type, listener) => {
      events.addEventListener(type, listener);
      if (watching) return;
      watching = true;
      ask("watch", {}).catch(() => { watching = false; });
    },
    removeEventListener: (type, listener) => events.removeEventListener(type, listener),
  });
  Object.defineProperty(window, "corvaneCard", { value: card });
  // The extension's script may have said it is here before this object listened.
  window.postMessage({ corvane: "who" }, window.location.origin);
  window.dispatchEvent(new Event("corvanecardready"));
})();
