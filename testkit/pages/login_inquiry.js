// A bank page's own script, as it would drive the control in a browser that hosts it: find the
// reader, connect, verify the PIN the customer typed (scrambled with the page's key), sign a login
// and an inquiry, and hand what the card signed to the bank.
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");

function check(step, ret) {
  if (ret !== 0) throw new Error(step + " failed: " + ret + ", detail " + bank.uiSW12);
}

check("ConnectReader", bank.ConnectReader());
check("ListReaders", bank.ListReaders());
alert("readers: " + bank.iNoR + ", the first: " + bank.caReader1);
bank.baReaderName = bank.caReader1;
check("ConnectCard", bank.ConnectCard());

// The account list answers with the number of accounts on the card.
var accounts = bank.FiscListAccounts();
if (accounts < 0) check("FiscListAccounts", accounts);
alert(accounts + " accounts on a card of bank " + bank.issueNo.substring(0, 3) + ": " + bank.account0 + ", " + bank.account1);

// The customer typed 1234; the page sends it scrambled with its one-time key.
bank.tokenKey = 123456;
bank.bPq = 16;
bank.baBuf = "DCFI";
check("VerifyPIN", bank.VerifyPIN());

bank.FdChkCode = "20000001";
check("GenLoginData", bank.GenLoginData());
alert("login signed: TAC " + bank.TAC + ", code " + bank.PCode + ", sealed " + bank.OptionData1);

// An inquiry on the second account needs the PIN again: each signature spends its permit.
bank.tokenKey = 123456;
bank.bPq = 16;
bank.baBuf = "DCFI";
check("VerifyPIN", bank.VerifyPIN());
bank.curAccntIndex = 2;
bank.FdChkCode = "20000002";
bank.OptionData1 = "PAGE-DATA";
check("GenInquiryData", bank.GenInquiryData());
alert("inquiry signed: account " + bank.Account + ", TAC " + bank.TAC + ", sealed " + bank.OptionData1);
