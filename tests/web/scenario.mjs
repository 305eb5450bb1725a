// One bank page's session, the same against the real card (a page in Chromium, through the extension
// and the host, the simulated card in pcscd's reader) and against the mock (in Node): each step's
// code, kind and words, for the test to compare.
export async function scenario(openCard, checkCode) {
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
  return steps;
}
