// The page API's codes with their kinds.
export const PAGE_CODES = Object.freeze(/*@PAGE_CODES@*/);
// Each module refusal (uiSW12 after -1001) and the code it gives.
export const DETAIL_CODES = Object.freeze(/*@DETAIL_CODES@*/);
// The refusals that mean something else in one method: method, then refusal, then code.
export const METHOD_DETAIL_CODES = Object.freeze(/*@METHOD_DETAIL_CODES@*/);
// The first module refusal each code comes from.
export const REFUSAL_DETAIL = Object.freeze(/*@REFUSAL_DETAIL@*/);
// Each PC/SC result (a method's negative ret) that has a code of its own; any other is "reader-failure".
export const PCSC_CODES = Object.freeze(/*@PCSC_CODES@*/);
// The host's and the module's limits: a frame's bytes, a page address's characters, a text's bytes.
export const LIMITS = Object.freeze(/*@LIMITS@*/);
// The catalogues of words, one per language.
export const WORDS = Object.freeze(/*@WORDS@*/);
/*@LANGUAGE@*/
/*@SAY@*/
