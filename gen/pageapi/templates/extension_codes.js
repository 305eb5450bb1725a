"use strict";
/* eslint-disable no-unused-vars */
// The page API's codes with their kinds.
const PAGE_CODES = /*@PAGE_CODES@*/;
// The first module refusal (uiSW12 after -1001) each code comes from.
const REFUSAL_DETAIL = /*@REFUSAL_DETAIL@*/;
// The host's and the module's limits: a frame's bytes, a page address's characters, a text's bytes.
const LIMITS = /*@LIMITS@*/;
// The catalogues of words, one per language.
const WORDS = /*@WORDS@*/;
/*@LANGUAGE@*/
/*@SAY@*/
