/** The module's methods: each resolves to its ret, a whole number. */
export type MethodName =/*@METHODS@*/;

/** Every property with its type. */
export interface Properties {
/*@PROPERTIES@*/
}

/** The properties a page can read. */
export type Readable = Omit<Properties,/*@NOT_READABLE@*/>;

/** The properties a page can write. */
export type Writable = Omit<Properties,/*@NOT_WRITABLE@*/>;

/** A property is read through `get` (`await card.get.TAC`): a bare read is a type error. */
declare const readThroughGet: unique symbol;
export type ReadThroughGet = { readonly [readThroughGet]: "read a property through get: await card.get.NAME" };

/** The same as an old page writes them: `card.FdChkCode = value` (read them through `get`). */
export interface Writes {
/*@WRITES@*/
}

/** Each method's inputs (what the page writes for it) and outputs (what it leaves to read). */
export interface Operations {
/*@OPERATIONS@*/
}
