// Runs on the bank's pages only, beside the page's card object (page.js, in the page's own world):
// carries the page's requests to the extension over one connection for this document, and the
// answers and the card events back. The card host's session the document worked with comes with each
// request from the page (a script of a newer version carries it on), so that a page whose session
// ended is told so instead of working on an empty one.
//
// The page's card object and this script talk on a channel of their own: this script runs first and
// listens for it; the card object offers its other end in an event it dispatches before any page script
// exists, and this script takes the first such end only. Nothing of the card travels on window messages.
//
// A page opened from another page of the bank's site may live in a window that page could reach before
// this script and the card object ran: a window an opener of the same origin makes starts as an empty
// document of that origin, the browser keeps its window (and what the opener put there: listeners,
// replaced built-ins, an object under the card object's name) for the page it loads, and an opener
// that dropped its `opener` link after that looks like one opened with noopener. Such a page is not
// served: this script tells the extension who could have reached the window (this script's own view of
// `opener`, which no page script changes, and the page's referrer), the extension adds the browser's
// record of the tab that opened it, and each request of a page it refuses is answered "opened-by-page".
//
// When the extension is updated, reloaded or removed, this script stays in the page cut off from it
// (Chromium) or is gone (Firefox); a new version's script cannot join the channel, so each request is
// taken at once ("taken") and one that reaches a script cut off is answered "extension-updated" (the
// page is asked to load again).
"use strict";

(() => {
  function updated(lang) {
    return { ok: false, error: "extension-updated", kind: PAGE_CODES["extension-updated"].kind,
             message: say("code.extension-updated", wordsLanguage(lang)) };
  }

  // The extension this script belongs to still runs (its context is not invalidated).
  function alive() {
    try {
      return Boolean(chrome.runtime && chrome.runtime.id);
    } catch (e) {
      return false;
    }
  }

  // "reachable": an opener of this origin holds the window; "foreign": an opener of another origin
  // (it cannot script the window); "none": no opener now (there may have been one).
  function openerReach() {
    let opener = null;
    try {
      opener = window.opener;
    } catch (e) {
      return "reachable";
    }
    if (opener === null) return "none";
    try {
      return typeof opener.location.href === "string" ? "reachable" : "foreign";
    } catch (e) {
      return "foreign";
    }
  }
  // Taken before any page script runs.
  const opened = { opener: openerReach(), referrer: document.referrer };

  let page = null;  // this end of the page's channel
  let port = null;
  const waiting = new Map();  // seq: the page's language

  function toPage(message) {
    if (page !== null) page.postMessage(message);
  }

  function answer(seq, reply) {
    toPage({ type: "answer", seq, reply });
  }

  function connection() {
    if (port !== null) return port;
    port = chrome.runtime.connect({ name: "card" });
    port.onMessage.addListener((reply) => {
      if (reply.event) {
        toPage({ type: "event", event: reply.event, reader: reply.reader });
        return;
      }
      waiting.delete(reply.seq);
      answer(reply.seq, reply);
    });
    port.onDisconnect.addListener(() => {
      port = null;
      for (const [seq, lang] of waiting.entries()) answer(seq, updated(lang));
      waiting.clear();
    });
    return port;
  }

  function request(event) {
    const { seq, op, name, value, inputs, outputs, session } = event.data;
    const lang = wordsLanguage(event.data.lang);
    toPage({ type: "taken", seq });
    if (!alive()) {
      answer(seq, updated(lang));
      return;
    }
    waiting.set(seq, lang);
    try {
      connection().postMessage({ seq, op, name, value, inputs, outputs, lang, opened,
                                 session: typeof session === "string" ? session : null });
    } catch (e) {
      // The extension was updated or stopped under this page between the check and now.
      waiting.delete(seq);
      answer(seq, updated(lang));
    }
  }

  // Run a second time in the same page (Chromium's late injection into a page that had it already).
  if (globalThis.corvaneServing) return;
  globalThis.corvaneServing = true;
  const take = (event) => {
    if (page !== null || !event.ports || event.ports.length !== 1) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    window.removeEventListener("corvane-channel", take, true);
    page = event.ports[0];
    page.onmessage = request;
  };
  window.addEventListener("corvane-channel", take, true);
})();
