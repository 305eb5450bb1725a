// The page's card object, in the page's own world before the page's first script runs:
//   const { ret, uiSW12, outputs } = await card.run("GenLoginData", { FdChkCode }, ["TAC", "OptionData1"]);
// resolves when the operation succeeded and rejects otherwise with an Error whose `code` and `kind`
// name what happened (ret, uiSW12 and outputs beside them). The members one by one, as the control's
// pages use them: `await card.set(name, value)`, `await card.get(name)`, `await card.call(name)` (ret).
// `await card.status()` tells at once whether the card host is there; `card.addEventListener("card-
// inserted", …)` hears readers and cards come and go.
(() => {
  "use strict";
  if (window.corvaneCard) return;
  let seq = 0;
  let explanation = "";
  const waiting = new Map();
  const events = new EventTarget();
  let watching = false;  // the host was asked to send this page the card events

  function failure(reply) {
    return Object.assign(new Error(reply.message), {
      code: reply.error, kind: reply.kind, detail: reply.code,
      ret: reply.ret, uiSW12: reply.uiSW12, outputs: reply.outputs, dialog: reply.dialog,
    });
  }

  window.addEventListener("message", (event) => {
    if (event.source !== window || !event.data) return;
    if (event.data.corvane === "event") {
      events.dispatchEvent(new CustomEvent(event.data.event, { detail: { reader: event.data.reader } }));
      return;
    }
    if (event.data.corvane !== "answer") return;
    const pending = waiting.get(event.data.seq);
    if (!pending) return;
    waiting.delete(event.data.seq);
    const reply = event.data.reply;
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
  });

  function ask(op, fields) {
    return new Promise((resolve, reject) => {
      const id = ++seq;
      waiting.set(id, { op, resolve, reject });
      window.postMessage(Object.assign({ corvane: "request", seq: id, op }, fields), window.location.origin);
    });
  }

  const card = Object.freeze({
    run: (name, inputs = {}, outputs = []) => ask("run", { name, inputs, outputs }),
    set: (name, value) => ask("set", { name, value }),
    get: (name) => ask("get", { name }),
    call: (name) => ask("mth", { name }),
    // The words for the last `call`'s PC/SC result ("SCARD_E_NO_SERVICE: …"), or "". `run` gives
    // each answer its own words instead.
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
  window.dispatchEvent(new Event("corvanecardready"));
})();
