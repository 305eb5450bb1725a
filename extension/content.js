// Runs on the bank's pages only, beside the page's card object (page.js, in the page's own world):
// carries the page's requests to the extension over one connection for this document, and the
// answers and the card events back. The card host's session the document worked with comes with each
// request from the page (a script of a newer version carries it on), so that a page whose session
// ended is told so instead of working on an empty one.
//
// When the extension is updated or reloaded, this script stays in the page cut off from it (Chromium)
// or is gone (Firefox), and the new version's script may join it. Each script therefore names
// itself: the page addresses the one that announced itself last, a script takes each request at
// once ("taken"), and one cut off answers "extension-updated" instead of carrying it.
"use strict";

(() => {
  const instance = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;

  function updated(lang) {
    return { ok: false, error: "extension-updated", kind: PAGE_CODES["extension-updated"].kind,
             message: say("code.extension-updated", wordsLanguage(lang)) };
  }

  function toPage(message) {
    window.postMessage(message, window.location.origin);
  }

  // The extension this script belongs to still runs (its context is not invalidated).
  function alive() {
    try {
      return Boolean(chrome.runtime && chrome.runtime.id);
    } catch (e) {
      return false;
    }
  }

  let port = null;
  const waiting = new Map();  // seq: the page's language

  function connection() {
    if (port !== null) return port;
    port = chrome.runtime.connect({ name: "card" });
    port.onMessage.addListener((reply) => {
      if (reply.event) {
        toPage({ corvane: "event", event: reply.event, reader: reply.reader });
        return;
      }
      waiting.delete(reply.seq);
      toPage({ corvane: "answer", seq: reply.seq, reply });
    });
    port.onDisconnect.addListener(() => {
      port = null;
      for (const [seq, lang] of waiting.entries()) toPage({ corvane: "answer", seq, reply: updated(lang) });
      waiting.clear();
    });
    return port;
  }

  window.addEventListener("message", (event) => {
    if (event.source !== window || !event.data) return;
    if (event.data.corvane === "who") {
      if (alive()) toPage({ corvane: "content", instance });
      return;
    }
    // A request without an address comes from a page script of an earlier version, which knows of one script only.
    if (event.data.corvane !== "request" || (event.data.to !== undefined && event.data.to !== instance)) return;
    const { seq, op, name, value, inputs, outputs, session } = event.data;
    const lang = wordsLanguage(event.data.lang);
    toPage({ corvane: "taken", seq });
    if (!alive()) {
      toPage({ corvane: "answer", seq, reply: updated(lang) });
      return;
    }
    waiting.set(seq, lang);
    try {
      connection().postMessage({ seq, op, name, value, inputs, outputs, lang,
                                 session: typeof session === "string" ? session : null });
    } catch (e) {
      // The extension was updated or stopped under this page between the check and now.
      waiting.delete(seq);
      toPage({ corvane: "answer", seq, reply: updated(lang) });
    }
  });
  toPage({ corvane: "content", instance });
})();
