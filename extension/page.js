// The page's card object, in the image of the control: `await card.set("baReaderName", …)`,
// `await card.get("TAC")`, `const ret = await card.call("GenLoginData")`. A refusal rejects with an
// Error whose `code` names it ("refused-origin", "host-missing", "unknown-name", …); `card.explain()`
// gives the words for the last method's PC/SC result ("SCARD_E_NO_SERVICE: …"), or "".
(() => {
  "use strict";
  let seq = 0;
  let explanation = "";
  const waiting = new Map();

  window.addEventListener("message", (event) => {
    if (event.source !== window || !event.data || event.data.corvane !== "answer") return;
    const pending = waiting.get(event.data.seq);
    if (!pending) return;
    waiting.delete(event.data.seq);
    const reply = event.data.reply;
    if (reply.ok) {
      if (pending.op === "mth") explanation = reply.explain || "";
      pending.resolve(reply.value);
    } else {
      pending.reject(Object.assign(new Error(reply.message), { code: reply.error, detail: reply.code }));
    }
  });

  function ask(op, name, value) {
    return new Promise((resolve, reject) => {
      const id = ++seq;
      waiting.set(id, { op, resolve, reject });
      window.postMessage({ corvane: "request", seq: id, op, name, value }, window.location.origin);
    });
  }

  const card = Object.freeze({
    set: (name, value) => ask("set", name, value),
    get: (name) => ask("get", name),
    call: (name) => ask("mth", name),
    explain: () => explanation,
    // The versions of the extension, the card host and the card module: { extension, host, module }.
    versions: () => ask("versions"),
  });
  Object.defineProperty(window, "corvaneCard", { value: card });
  window.dispatchEvent(new Event("corvanecardready"));
})();
