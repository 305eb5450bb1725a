/** Every code a CardError (and the mock) gives, as the page API's table names them. */
export type Code =/*@CODES@*/;

/** What kind of trouble a code is. */
export type Kind =/*@KINDS@*/;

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
