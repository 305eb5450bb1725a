// Made by gen/pageapi/web_tables.py from api/codes.json: change those, not this.
/** Every code a CardError (and the mock) gives, as the page API's table names them. */
export type Code =
  | "refused-origin"
  | "check-code-reused"
  | "pin-wrong"
  | "pin-entry-timeout"
  | "pin-entry-cancelled"
  | "pin-confirmation-differs"
  | "pin-entry-length"
  | "cancelled"
  | "card-not-pulled"
  | "other-card"
  | "timeout"
  | "busy"
  | "pin-blocked"
  | "pin-refused"
  | "card-refused"
  | "no-card-application"
  | "no-card"
  | "card-unresponsive"
  | "no-reader"
  | "card-in-use"
  | "reader-cannot-change-pin"
  | "reader-pin-limits"
  | "reader-failure"
  | "reader-lost"
  | "reader-stalled"
  | "no-service"
  | "no-permission"
  | "no-dialog"
  | "dialog-library"
  | "session-lost"
  | "page-forgotten"
  | "host-missing"
  | "host-forbids-extension"
  | "host-ended"
  | "version-mismatch"
  | "extension-updated"
  | "internal"
  | "connect-first"
  | "not-connected"
  | "no-pin-permit"
  | "bad-input"
  | "opened-by-page"
  | "address-too-long"
  | "too-large"
  | "too-long"
  | "bad-request"
  | "unknown-op"
  | "unknown-name"
  | "not-a-property"
  | "not-a-method"
  | "not-allowed"
  | "bad-value"
  | "no-extension";

/** What kind of trouble a code is. */
export type Kind =
  | "refused"
  | "card"
  | "reader"
  | "person"
  | "setup"
  | "page";

/** The page API's codes with their kinds. */
export declare const PAGE_CODES: { readonly [C in Code]: { readonly kind: Kind } };
/** Each module refusal (uiSW12 after -1001) and the code it gives. */
export declare const DETAIL_CODES: { readonly [detail: string]: Code };
/** The refusals that mean something else in one method: method, then refusal, then code. */
export declare const METHOD_DETAIL_CODES: { readonly [method: string]: { readonly [detail: string]: Code } };
/** The first module refusal each code comes from. */
export declare const REFUSAL_DETAIL: { readonly [C in Code]?: number };
/** Each PC/SC result (a method's negative ret) that has a code of its own; any other is "reader-failure". */
export declare const PCSC_CODES: { readonly [ret: string]: Code };
/** The host's and the module's limits: a frame's bytes, a page address's characters, a text's bytes. */
export declare const LIMITS: { readonly messageBytes: number; readonly pageAddress: number; readonly textBytes: number };
/** The catalogues of words, one per language. */
export declare const WORDS: { readonly [language: string]: { readonly [key: string]: string } };
/** The language of the words for a BCP 47 tag ("zh-TW", "zh-Hant", "zh": Traditional Chinese; else English). */
export declare function wordsLanguage(tag: string): string;
/** The words of a key ("code." + a code) in a language, its placeholders filled. */
export declare function say(key: string, language: string, values?: { [name: string]: string | number }): string;
