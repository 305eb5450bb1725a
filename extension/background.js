// One connection to the card host for the whole browser, as the one browser process the card module
// was made for: every page shares the card session (the reader, the connection, the verified PIN),
// while each page (one document, a "doc" of its own) keeps its own inputs and outputs in the host.
// Each message carries the sender's address as the browser gives it, never what a page claims.
"use strict";

if (typeof importScripts === "function") importScripts("codes.js");  // Chromium's service worker

const HOST = "com.corvane.bank";
// The host's limits (codes.js, from the page API's table): a frame's bytes (a value the module takes
// always fits) and a page address's characters.
const MAX_REQUEST_BYTES = LIMITS.messageBytes;
const MAX_PAGE_ADDRESS = LIMITS.pageAddress;

// The bank's sites are those the content script runs on: "https://*.DOMAIN/*" in the manifest.
const DOMAINS = chrome.runtime.getManifest().content_scripts[0].matches.map(
  (pattern) => pattern.replace(/^https:\/\/\*\./, "").replace(/\/\*$/, "").toLowerCase());

function allowedPage(address) {
  let url;
  try {
    url = new URL(address);
  } catch (e) {
    return false;
  }
  if (url.protocol !== "https:") return false;
  const host = url.hostname.toLowerCase();
  return DOMAINS.some((domain) => host === domain || host.endsWith("." + domain));
}

// What the extension itself said, to be said again in each page's language (never sent: a symbol's
// property does not travel in a message).
const OWN = Symbol("the extension's own words");

// A refusal or failure as the page gets it: its code, its kind and its words in the page's language
// (the host's own answers come in it too), placeholders filled.
function trouble(code, values = {}, extra = {}, language = "en") {
  const known = PAGE_CODES[code] ? code : "internal";
  const reply = Object.assign({ ok: false, error: known, kind: PAGE_CODES[known].kind,
                                message: say("code." + known, language, values) }, extra);
  reply[OWN] = { values, extra };
  return reply;
}

// One trouble stands for every page that met it (the host is missing, of another version): each
// page reads it in its own language.
function inLanguage(reply, language) {
  return reply && reply[OWN] ? trouble(reply.error, reply[OWN].values, reply[OWN].extra, language) : reply;
}

// What went wrong with the host. Chromium says "Specified native messaging host not found." or
// "Access to the specified native messaging host is forbidden."; Firefox "No such native application …"
// or "… does not have permission to use native application …".
function hostTrouble(why) {
  if (/not found|no such native application/i.test(why)) return trouble("host-missing", {}, { why });
  if (/forbidden|not have permission/i.test(why)) return trouble("host-forbids-extension", {}, { why });
  return trouble("host-ended", {}, { why });
}

const EXTENSION_VERSION = chrome.runtime.getManifest().version;
const major = (version) => String(version).split(".")[0];

let port = null;
let nextId = 1;
const waiting = new Map();  // id: { respond, again }
// Requests a host handed back because it is ending (its package was upgraded or removed): sent again
// once it has gone, to the host installed now (or told that none is).
let handedBack = [];
// Requests wait for the host's hello: a host of another major version serves none of them.
let hello = null;
let queued = [];
let versionTrouble = null;
// The bank pages connected now, by their doc; when none is left, the host lets go of the card after
// a short grace.
const bankPages = new Map();
let nextDoc = 1;

function tellPages() {
  if (port !== null) port.postMessage({ id: 0, op: "pages", count: bankPages.size });
}

function connect() {
  port = chrome.runtime.connectNative(HOST);
  hello = null;
  tellPages();
  port.onMessage.addListener((answer) => {
    if (answer.type === "hello") {
      hello = answer;
      versionTrouble = major(answer.version) === major(EXTENSION_VERSION) ? null
        : trouble("version-mismatch", { host: answer.version, extension: EXTENSION_VERSION });
      const ready = queued;
      queued = [];
      for (const send of ready) send();
      return;
    }
    if (answer.type === "event") {
      // Readers and cards coming and going, for the bank pages that listen (no other page has a port).
      for (const page of bankPages.values()) {
        if (page.listening) page.post({ event: answer.event, reader: answer.reader });
      }
      return;
    }
    const entry = waiting.get(answer.id);
    if (!entry) return;
    waiting.delete(answer.id);
    if (answer.again) handedBack.push(entry.again);
    else entry.respond(answer);
  });
  // Firefox names the cause in the port's error, Chromium in lastError.
  port.onDisconnect.addListener((gone) => {
    const why = (gone && gone.error && gone.error.message) ||
                (chrome.runtime.lastError && chrome.runtime.lastError.message) || "it closed the connection";
    const ended = hostTrouble(why);
    port = null;
    hello = null;
    for (const entry of waiting.values()) entry.respond(ended);
    waiting.clear();
    const refused = queued;
    queued = [];
    for (const send of refused) send(ended);
    const again = handedBack;
    handedBack = [];
    for (const send of again) send();
  });
}

// Runs `send` once the host has greeted (at once when it has); `send(trouble)` when the host went away first.
function whenGreeted(send) {
  if (port === null) connect();
  if (hello !== null) send();
  else queued.push(send);
}

// The page's address without its fragment: a link may carry any fragment, and the page is the same.
function withoutFragment(address) {
  const hash = typeof address === "string" ? address.indexOf("#") : -1;
  return hash < 0 ? address : address.slice(0, hash);
}

const OPERATIONS = ["set", "get", "mth", "run"];

function wellFormed(message) {
  if (!OPERATIONS.includes(message.op) || typeof message.name !== "string") return false;
  if (message.op !== "run") return true;
  const inputs = message.inputs === undefined ? {} : message.inputs;
  const outputs = message.outputs === undefined ? [] : message.outputs;
  return inputs !== null && typeof inputs === "object" && !Array.isArray(inputs) && Array.isArray(outputs);
}

// The tabs bank pages connected from: a tab they opened is one a page of the bank's site opened.
const bankTabs = new Set();

// Whether a page of the bank's site may have reached this page's window before its card object was
// made (content.js): an opener of its origin holds it, or it has no opener now and the tab that
// opened it is, or was, the bank's (an opener that dropped its link looks like noopener: both are
// refused, the browser tells them apart to no extension). A tab another site opened is served.
async function openedByBank(sender, opened) {
  const reach = opened && opened.opener;
  if (reach === "reachable") return true;
  if (reach === "foreign") return false;
  const openerTab = sender.tab.openerTabId;
  if (openerTab === undefined) return false;
  if (bankTabs.has(openerTab) || (typeof opened.referrer === "string" && allowedPage(opened.referrer))) return true;
  try {
    const tab = await chrome.tabs.get(openerTab);
    return typeof tab.url === "string" && allowedPage(tab.url);
  } catch (e) {
    return false;  // the tab that opened it is gone
  }
}

// One connection per page (one document); the page's address is the one the browser gives for it.
chrome.runtime.onConnect.addListener((pagePort) => {
  const page = withoutFragment(pagePort.sender && pagePort.sender.url);
  const fromTab = Boolean(pagePort.sender && pagePort.sender.tab);
  const bank = fromTab && allowedPage(page);
  if (bank) bankTabs.add(pagePort.sender.tab.id);
  // Decided once for the page, with what its first request tells.
  let refused = null;
  const doc = String(nextDoc++);
  const post = (message) => {
    try {
      pagePort.postMessage(message);
    } catch (e) {
      // The page went away.
    }
  };
  const entry = { post, listening: false };
  if (bank) {
    bankPages.set(doc, entry);
    tellPages();
    pagePort.onDisconnect.addListener(() => {
      bankPages.delete(doc);
      if (port !== null) port.postMessage({ id: 0, op: "leave", doc });
      tellPages();
    });
  }
  pagePort.onMessage.addListener(async (message) => {
    const language = wordsLanguage(message.lang);
    const respond = (reply) => post(Object.assign({}, inLanguage(reply, language), { seq: message.seq },
                                                  hello ? { session: hello.session } : {}));
    if (!bank) {
      // The detail the module itself gives a site it does not serve.
      respond(trouble("refused-origin", {}, { code: REFUSAL_DETAIL["connect-first"] }));
      return;
    }
    if (refused === null) refused = openedByBank(pagePort.sender, message.opened);
    if (await refused) {
      const reply = trouble("opened-by-page");
      if (message.op === "status") {
        respond({ ok: true, value: { ready: false, code: reply.error, kind: reply.kind, message: inLanguage(reply, language).message,
                                     extension: EXTENSION_VERSION } });
      } else {
        respond(reply);
      }
      return;
    }
    if (page.length > MAX_PAGE_ADDRESS) {
      respond(trouble("address-too-long"));
      return;
    }
    // A page that worked with a host that has ended since is told so once, and starts over.
    const sessionLost = () => message.session && hello && message.session !== hello.session;
    if (message.op === "versions" || message.op === "status" || message.op === "watch") {
      whenGreeted((failed) => {
        const versions = hello ? { extension: EXTENSION_VERSION, host: hello.version, module: hello.module || "" } : {};
        if (message.op === "status") {
          const problem = inLanguage(failed || versionTrouble, language);
          respond({ ok: true, value: Object.assign({ ready: !problem, code: problem ? problem.error : null,
                                                     kind: problem ? problem.kind : null,
                                                     message: problem ? problem.message : "" },
                                                   problem && problem.error !== "version-mismatch" ? { extension: EXTENSION_VERSION } : versions) });
        } else if (failed) {
          respond(failed);
        } else if (message.op === "watch") {
          entry.listening = true;
          respond({ ok: true, value: null });
        } else {
          respond({ ok: true, value: versions });
        }
      });
      return;
    }
    if (!wellFormed(message)) {
      respond(trouble("bad-request"));
      return;
    }
    const id = nextId++;
    const request = { id, page, doc, op: message.op, name: message.name, lang: language };
    if (message.op === "set") request.value = message.value;
    if (message.op === "run") {
      request.inputs = message.inputs || {};
      request.outputs = message.outputs || [];
    }
    // Measured here: the host could only answer an oversized frame without knowing its request.
    if (new TextEncoder().encode(JSON.stringify(request)).length > MAX_REQUEST_BYTES) {
      respond(trouble("too-large"));
      return;
    }
    const toHost = () => whenGreeted((failed) => {
      if (failed || versionTrouble) {
        respond(failed || versionTrouble);
        return;
      }
      if (sessionLost()) {
        respond(trouble("session-lost"));
        return;
      }
      waiting.set(id, { respond, again: toHost });
      port.postMessage(request);
    });
    toHost();
  });
});

// Chromium runs the content scripts only in pages loaded after the extension: a bank page open while
// it was installed (Google Chrome installs an external extension after its start) gets the card object
// now. Firefox does this itself. A page that had the card object of an earlier version keeps it, and
// is told to load again at its next request.
if (chrome.scripting && !chrome.runtime.getURL("").startsWith("moz-extension:")) {
  chrome.runtime.onInstalled.addListener(async () => {
    const scripts = chrome.runtime.getManifest().content_scripts;
    const tabs = await chrome.tabs.query({ url: scripts[0].matches });
    for (const tab of tabs) {
      const target = { tabId: tab.id };
      try {
        // The extension's script first: it listens for the channel the card object offers as it starts.
        await chrome.scripting.executeScript({ target, files: scripts[0].js });
        await chrome.scripting.executeScript({ target, files: scripts[1].js, world: "MAIN" });
      } catch (e) {
        // A tab that is closing or not a page of the bank's any more.
      }
    }
  });
}
