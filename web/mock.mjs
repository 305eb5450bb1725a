// A card for a page's own unit tests, without a browser: `installMockCard(script)` puts a card object
// where the extension puts its own (`window.corvaneCard`), and `openCard()` then opens it. It answers
// as the module does (the same codes, kinds and words, from the page API's table), following a
// script of what the person and the card do:
//   pin             the card's PIN ("1234"); a wrong one uses a try (63Cx), the last blocks it (6983)
//   tries           tries left on the card (3)
//   person          "confirms", "cancels" or "lets-the-countdown-run-out" in the module's dialogs
//   pulledDuring    a method during which the card is taken out of the reader
//   host            "installed", "missing" or "other-version"
//   lang            the language of the words, as a page's <html lang> ("zh-TW": Traditional Chinese);
//                   the page's own, or the browser's, when not given ("en" in Node)
import { MEMBERS } from "./members.js";
import { DETAIL_CODES, PAGE_CODES, REFUSAL_DETAIL, say, wordsLanguage } from "./codes.js";

const REFUSED = -1001;
const REMOVED_CARD = 0x80100069 | 0;  // SCARD_W_REMOVED_CARD
const SIGNING = /^Gen/;
const DIALOGS = new Set(["GenTransferData", "GenTransferData2", "GenTaxData", "GenPAYData", "GenCreditCardData", "GenYUBData",
                         "GenNBTfrData", "GenDonateData", "GenCHTPAYData", "GenFIXDEPData", "GenVMTData", "GenSubVMTData"]);

export function installMockCard(script = {}) {
  const page = typeof document !== "undefined" ? document.documentElement.lang || navigator.language : "en";
  const settings = { pin: "1234", tries: 3, person: "confirms", pulledDuring: null, host: "installed", lang: page, ...script };
  const language = wordsLanguage(settings.lang);
  const words = (code, values = {}) => say("code." + code, language, values);
  const trouble = (code, values, extra = {}) =>
    Object.assign({ ok: false, code, error: code, kind: PAGE_CODES[code].kind, message: words(code, values) }, extra);
  const values = {};
  const usedCheckCodes = new Set();
  let connected = false;
  let verified = false;
  let tries = settings.tries;

  function outcome(method) {
    if (settings.host !== "installed") return { ret: 0, sw: 0 };
    if (method === "ConnectReader" || method === "ListReaders") return { ret: 0, sw: 0 };
    if (method === "ConnectCard") {
      connected = true;
      return { ret: 0, sw: 0 };
    }
    if (!connected) return { ret: REFUSED, sw: REFUSAL_DETAIL["connect-first"] };
    if (settings.pulledDuring === method) {
      connected = false;
      return { ret: REMOVED_CARD, sw: 0 };
    }
    if (method === "VerifyPIN") {
      if (tries === 0) return { ret: 0, sw: 0x6983 };
      if (values.baBuf === settings.pin) {
        tries = settings.tries;
        verified = true;
        return { ret: 0, sw: 0x9000 };
      }
      tries -= 1;
      return { ret: 0, sw: tries === 0 ? 0x6983 : 0x63c0 | tries };
    }
    if (SIGNING.test(method)) {
      if (!verified) return { ret: REFUSED, sw: REFUSAL_DETAIL["no-pin-permit"] };
      if (usedCheckCodes.has(values.FdChkCode)) return { ret: REFUSED, sw: REFUSAL_DETAIL["check-code-reused"] };
      if (DIALOGS.has(method) && settings.person === "cancels") return { ret: REFUSED, sw: REFUSAL_DETAIL["cancelled"] };
      if (DIALOGS.has(method) && settings.person === "lets-the-countdown-run-out") return { ret: REFUSED, sw: REFUSAL_DETAIL["card-not-pulled"] };
      usedCheckCodes.add(values.FdChkCode);
      values.TAC = "0123456789ABCDEF";
      values.PCode = "2500";
      return { ret: 0, sw: 0x9000 };
    }
    return { ret: 0, sw: 0x9000 };
  }

  // The code of a method's outcome, as the host classifies it.
  function failureOf(ret, sw, method) {
    if (ret === REFUSED) {
      return trouble(DETAIL_CODES[sw]);
    }
    if (ret === REMOVED_CARD) return trouble("no-card");
    if (!SIGNING.test(method) && method !== "VerifyPIN") return null;
    if (sw === 0x9000) return null;
    if ((sw & 0xfff0) === 0x63c0) return trouble("pin-wrong", { tries: sw & 0x0f });
    if (sw === 0x6983) return trouble("pin-blocked");
    return trouble("card-refused", { sw: sw.toString(16).toUpperCase() });
  }

  function hostTrouble() {
    if (settings.host === "missing") return trouble("host-missing");
    if (settings.host === "other-version") return trouble("version-mismatch", { host: "9.0.0.0", extension: "1.0.0.2" });
    return null;
  }

  const member = (name, use) => {
    const found = MEMBERS[name];
    if (!found) return trouble("unknown-name");
    if (use === "call" && found.kind !== "method") return trouble("not-a-method", { name });
    if (use !== "call" && found.kind !== "property") return trouble("not-a-property", { name });
    return null;
  };
  let explanation = "";
  const card = {
    status: async () => {
      const problem = hostTrouble();
      return problem ? { ready: false, code: problem.code, kind: problem.kind, message: problem.message } : { ready: true, code: null };
    },
    versions: async () => ({ extension: "1.0.0.2", host: "1.0.0.2", module: "1.0.0.2" }),
    set: async (name, value) => {
      const refused = hostTrouble() || member(name, "set");
      if (refused) throw refused;
      values[name] = value;
      return null;
    },
    get: async (name) => {
      const refused = hostTrouble() || member(name, "get");
      if (refused) throw refused;
      if (name === "uiSW12") return values.uiSW12 ?? 0;
      return values[name] ?? (MEMBERS[name].type === "string" ? "" : 0);
    },
    call: async (name) => {
      const refused = hostTrouble() || member(name, "call");
      if (refused) throw refused;
      const { ret, sw } = outcome(name);
      values.uiSW12 = sw;
      const failed = ret !== 0 ? failureOf(ret, sw, name) : null;
      explanation = failed ? `${failed.code}: ${failed.message}` : "";
      return ret;
    },
    run: async (name, inputs = {}, outputs = []) => {
      const refused = hostTrouble() || member(name, "call");
      if (refused) throw refused;
      for (const input of Object.keys(inputs)) {
        const wrong = member(input, "set");
        if (wrong) throw wrong;
      }
      Object.assign(values, inputs);
      const { ret, sw } = outcome(name);
      values.uiSW12 = sw;
      const read = Object.fromEntries(outputs.map((o) => [o, values[o] ?? ""]));
      const failed = failureOf(ret, sw, name);
      if (failed) throw Object.assign(failed, { ret, uiSW12: sw, outputs: read });
      return { ret, uiSW12: sw, outputs: read };
    },
    explain: () => explanation,
    addEventListener: () => {},
    removeEventListener: () => {},
  };
  globalThis.window = globalThis.window || {};
  globalThis.window.corvaneCard = card;
  return card;
}
