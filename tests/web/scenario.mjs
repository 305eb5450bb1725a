// One bank page's session, the same against the real card (a page in Chromium, through the extension
// and the host, the simulated card in pcscd's reader) and against the mock (in Node): each step's
// code, kind and words, for the test to compare.
export async function scenario(openCard, checkCode, scramblePin) {
  const steps = [];
  const step = async (name, act) => {
    try {
      await act();
      steps.push({ step: name, code: null });
    } catch (error) {
      steps.push({ step: name, code: error.code, kind: error.kind, message: error.message });
    }
  };
  const card = await openCard();
  await step("a login before the card is connected", () => card.run("GenLoginData", { FdChkCode: checkCode }, ["TAC"]));
  await step("connect", async () => {
    for (const method of ["ConnectReader", "ListReaders"]) if ((await card[method]()) < 0) throw new Error(card.explain());
    card.baReaderName = await card.get.caReader1;
    if ((await card.ConnectCard()) !== 0) throw new Error(card.explain());
  });
  await step("a wrong PIN", () => card.run("VerifyPIN", { bPq: 4, baBuf: "9999" }));
  await step("the right PIN", () => card.run("VerifyPIN", { bPq: 4, baBuf: "1234" }));
  await step("a login", () => card.run("GenLoginData", { FdChkCode: checkCode }, ["TAC"]));
  await step("a property run as a method", () => card.run("TAC"));
  // A new PIN scrambled with a new key, the PIN given before the key: the card takes the typed digits.
  await step("a new PIN, the PIN before its key", () =>
    card.run("ChangePIN", { Pin: scramblePin("802957", 730241), tokenKey: 730241 }));
  await step("the new PIN as typed", () => card.run("VerifyPIN", { bPq: 16, baBuf: "802957" }));
  await step("the old PIN back, the key first", () =>
    card.run("ChangePIN", { tokenKey: 99321, Pin: scramblePin("1234", 99321), CheckPINLength: 0 }));
  await step("the old PIN as typed", () => card.run("VerifyPIN", { bPq: 16, baBuf: scramblePin("1234", 99321), tokenKey: 99321 }));
  await step("a confirmation with no PIN kept", async () => {
    await card.ConnectCard();
    await card.run("GenConfirmData", { ConfirmName: "x", ConfirmData: "y" });
  });
  return steps;
}
