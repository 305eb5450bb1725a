export const MEMBERS = Object.freeze({
/*@MEMBERS@*/
});
