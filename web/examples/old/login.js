// The bank's old login page, its script as it ran in a browser that hosted the control: find the
// reader the card is in, connect, verify the PIN the customer typed (scrambled with the page's
// one-time key), sign the login and hand what the card signed to the bank.
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");

function fail(step, ret) {
  alert(step + " failed: " + ret + ", detail " + bank.uiSW12);
  throw new Error(step);
}

var ret = bank.ConnectReader();
if (ret != 0) fail("ConnectReader", ret);
ret = bank.ListReaders();
if (ret != 0) fail("ListReaders", ret);
for (var i = 1; i <= bank.iNoR; i++) {
  bank.baReaderName = bank["caReader" + i];
  if (bank.CheckCardInsert() == 0) break;
}
ret = bank.ConnectCard();
if (ret != 0) fail("ConnectCard", ret);

bank.tokenKey = 123456;
bank.bPq = 16;
bank.baBuf = "DCFI";
ret = bank.VerifyPIN();
if (ret != 0 || bank.uiSW12 != 36864) fail("VerifyPIN", ret);

bank.FdChkCode = "30000001";
ret = bank.GenLoginData();
if (ret != 0) fail("GenLoginData", ret);
alert("signed GenLoginData " + bank.PCode + " " + bank.ICC + " " + bank.TAC + " " + bank.OptionData1);
