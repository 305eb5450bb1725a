// Made by gen/pageapi/web_tables.py from the module's member table: change those, not this.

/** The module's methods: each resolves to its ret, a whole number. */
export type MethodName =
  | "ConnectReader"
  | "ListReaders"
  | "ConnectCard"
  | "DisConnectReader"
  | "DisConnectCard"
  | "GetCardStatus"
  | "FiscListAccounts"
  | "FiscListImportAccounts"
  | "VerifyPIN"
  | "ChangePIN"
  | "CheckCardInsert"
  | "GetReaderStatus"
  | "ReConnectCard"
  | "FiscListTradeLog"
  | "GenLoginData"
  | "GenInquiryData"
  | "GenTransferData"
  | "GenTaxData"
  | "GenCreditCardData"
  | "GenYUBData"
  | "GenPAYData"
  | "GenWorkInquiryData"
  | "GenWorkInquiryData3"
  | "GenTransferData2"
  | "GenConfirmData"
  | "GenAesData"
  | "GenAesTaxData"
  | "GenNBTfrData"
  | "GenDonateData"
  | "GenCHTPAYData"
  | "GenFIXDEPData"
  | "GenVMTData"
  | "GenSubVMTData"
  | "OpenOtherDlg"
  | "OpenOftenDlg"
  | "OpenAppointDlg"
  | "GenTWNCHInquiryData"
  | "CardDetectPullPlug";

/** Every property with its type. */
export interface Properties {
  /** a whole number, 32 bits; the session's */
  iNoR: number;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  baReaderName: string;
  /** a whole number, 32 bits; the page's */
  iDisConnectType: number;
  /** a whole number, 32 bits; the session's */
  ulProtocol: number;
  /** a whole number, 32 bits; the session's */
  ulState: number;
  /** a whole number, 32 bits; the session's */
  ulLen: number;
  /** text of at most 2500 bytes in Big5; the session's */
  baATR: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account0: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount0: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  issueNo: string;
  /** text of at most 2500 bytes in Big5; the session's */
  Remark: string;
  /** a whole number, 16 bits; the page's */
  bPq: number;
  /** text of at most 2500 bytes in Big5; the page's */
  baBuf: string;
  /** text of at most 2500 bytes in Big5; the session's */
  Pin: string;
  /** text of at most 2500 bytes in Big5; the page's */
  FdId: string;
  /** text of at most 2500 bytes in Big5; the page's */
  FdChkCode: string;
  /** a whole number, 32 bits; the page's */
  curAccntIndex: number;
  /** text of at most 2500 bytes in Big5; the page's */
  Account: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ICC: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TACLen: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TAC: string;
  /** text of at most 2500 bytes in Big5; the page's */
  PCode: string;
  /** text of at most 2500 bytes in Big5; the page's */
  money: string;
  /** text of at most 2500 bytes in Big5; the page's */
  AcceptNo: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ImprtAccnt: string;
  /** text of at most 2500 bytes in Big5; the page's */
  DateTime: string;
  /** text of at most 2500 bytes in Big5; the page's */
  AgencyNo: string;
  /** a whole number, 32 bits; the page's */
  uiSW12: number;
  /** text of at most 2500 bytes in Big5; the page's */
  PaymentType: string;
  /** text of at most 2500 bytes in Big5; the page's */
  CancelNo: string;
  /** text of at most 2500 bytes in Big5; the page's */
  MerchantID: string;
  /** a whole number, 32 bits; the page's */
  CheckPINLength: number;
  /** a whole number, 32 bits; the page's */
  CheckPINType: number;
  /** a whole number, 32 bits; the page's */
  dwAttrId: number;
  /** text of at most 2500 bytes in Big5; the page's */
  pbAttr: string;
  /** a whole number, 32 bits; the page's */
  pcbAttrLen: number;
  /** a whole number, 32 bits; the page's */
  iResetType: number;
  /** text of at most 2500 bytes in Big5; the page's */
  InquiryTxnID: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TransferTxnID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog8: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog9: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog10: string;
  /** text of at most 2500 bytes in Big5; the page's */
  OptionData1: string;
  /** text of at most 2500 bytes in Big5; the page's */
  exportName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  importName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  WorkInquiryTxnID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  newPinPadReader: string;
  /** text of at most 2500 bytes in Big5; the session's */
  isPinPadReader: string;
  /** text of at most 2500 bytes in Big5; the page's */
  WorkInquiryTxnID3: string;
  /** a whole number, 32 bits; the page's */
  tokenKey: number;
  /** text of at most 2500 bytes in Big5; the session's */
  versionID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader8: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader9: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader10: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ConfirmName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ConfirmData: string;
  /** text of at most 2500 bytes in Big5; the page's */
  taxType: string;
  /** text of at most 2500 bytes in Big5; the page's */
  paymentDesc: string;
  /** text of at most 2500 bytes in Big5; the page's */
  deadLine: string;
  /** text of at most 2500 bytes in Big5; the page's */
  inspectOrg: string;
  /** text of at most 2500 bytes in Big5; the page's */
  InvoiceNo: string;
  /** text of at most 2500 bytes in Big5; the session's */
  noPullPlugReader: string;
  /** text of at most 2500 bytes in Big5; the session's */
  isPullPlugReader: string;
  /** text of at most 2500 bytes in Big5; the page's */
  Currency: string;
  /** text of at most 2500 bytes in Big5; the page's */
  VMTmoney: string;
  /** text of at most 2500 bytes in Big5; the page's */
  bankCodeNames: string;
  /** text of at most 2500 bytes in Big5; the page's */
  initInfos: string;
  /** text of at most 2500 bytes in Big5; the page's */
  comboIndex: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ID: string;
}

/** The properties a page can read. */
export type Readable = Omit<Properties,
  | "tokenKey"
  | "ConfirmName"
  | "ConfirmData"
  | "taxType"
  | "paymentDesc"
  | "deadLine"
  | "inspectOrg"
  | "InvoiceNo"
  | "Currency"
  | "VMTmoney"
  | "bankCodeNames"
  | "initInfos"
  | "ID">;

/** The properties a page can write. */
export type Writable = Omit<Properties,
  | "versionID"
  | "comboIndex">;

/** The same as an old page writes them: `card.FdChkCode = value` (read them through `get`). */
export interface Writes {
  set iNoR(value: number);
  set caReader1(value: string);
  set caReader2(value: string);
  set caReader3(value: string);
  set caReader4(value: string);
  set caReader5(value: string);
  set baReaderName(value: string);
  set iDisConnectType(value: number);
  set ulProtocol(value: number);
  set ulState(value: number);
  set ulLen(value: number);
  set baATR(value: string);
  set account0(value: string);
  set account1(value: string);
  set account2(value: string);
  set account3(value: string);
  set account4(value: string);
  set account5(value: string);
  set account6(value: string);
  set account7(value: string);
  set importaccount0(value: string);
  set importaccount1(value: string);
  set importaccount2(value: string);
  set importaccount3(value: string);
  set importaccount4(value: string);
  set importaccount5(value: string);
  set importaccount6(value: string);
  set importaccount7(value: string);
  set issueNo(value: string);
  set Remark(value: string);
  set bPq(value: number);
  set baBuf(value: string);
  set Pin(value: string);
  set FdId(value: string);
  set FdChkCode(value: string);
  set curAccntIndex(value: number);
  set Account(value: string);
  set ICC(value: string);
  set TACLen(value: string);
  set TAC(value: string);
  set PCode(value: string);
  set money(value: string);
  set AcceptNo(value: string);
  set ImprtAccnt(value: string);
  set DateTime(value: string);
  set AgencyNo(value: string);
  set uiSW12(value: number);
  set PaymentType(value: string);
  set CancelNo(value: string);
  set MerchantID(value: string);
  set CheckPINLength(value: number);
  set CheckPINType(value: number);
  set dwAttrId(value: number);
  set pbAttr(value: string);
  set pcbAttrLen(value: number);
  set iResetType(value: number);
  set InquiryTxnID(value: string);
  set TransferTxnID(value: string);
  set tradeLog1(value: string);
  set tradeLog2(value: string);
  set tradeLog3(value: string);
  set tradeLog4(value: string);
  set tradeLog5(value: string);
  set tradeLog6(value: string);
  set tradeLog7(value: string);
  set tradeLog8(value: string);
  set tradeLog9(value: string);
  set tradeLog10(value: string);
  set OptionData1(value: string);
  set exportName(value: string);
  set importName(value: string);
  set WorkInquiryTxnID(value: string);
  set newPinPadReader(value: string);
  set isPinPadReader(value: string);
  set WorkInquiryTxnID3(value: string);
  set tokenKey(value: number);
  set caReader6(value: string);
  set caReader7(value: string);
  set caReader8(value: string);
  set caReader9(value: string);
  set caReader10(value: string);
  set ConfirmName(value: string);
  set ConfirmData(value: string);
  set taxType(value: string);
  set paymentDesc(value: string);
  set deadLine(value: string);
  set inspectOrg(value: string);
  set InvoiceNo(value: string);
  set noPullPlugReader(value: string);
  set isPullPlugReader(value: string);
  set Currency(value: string);
  set VMTmoney(value: string);
  set bankCodeNames(value: string);
  set initInfos(value: string);
  set ID(value: string);
}

/** Each method's inputs (what the page writes for it) and outputs (what it leaves to read). */
export interface Operations {
  /** No refusal of its own. */
  ConnectReader: { inputs: never; outputs: never };
  /** No refusal of its own. */
  ListReaders: { inputs: never; outputs: "iNoR" | "caReader1" | "caReader2" | "caReader3" | "caReader4" | "caReader5" | "caReader6" | "caReader7" | "caReader8" | "caReader9" | "caReader10" };
  /** Refusals: no-card-application */
  ConnectCard: { inputs: "baReaderName"; outputs: "ulProtocol" | "uiSW12" };
  /** No refusal of its own. */
  DisConnectReader: { inputs: never; outputs: never };
  /** No refusal of its own. */
  DisConnectCard: { inputs: "iDisConnectType"; outputs: never };
  /** No refusal of its own. */
  GetCardStatus: { inputs: "baReaderName"; outputs: "ulState" | "ulLen" | "baATR" };
  /** No refusal of its own. */
  FiscListAccounts: { inputs: never; outputs: "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** No refusal of its own. */
  FiscListImportAccounts: { inputs: never; outputs: "importaccount0" | "importaccount1" | "importaccount2" | "importaccount3" | "importaccount4" | "importaccount5" | "importaccount6" | "importaccount7" };
  /** Refusals: connect-first, no-pin-permit, bad-input */
  VerifyPIN: { inputs: "baBuf" | "bPq" | "tokenKey"; outputs: "uiSW12" };
  /** Refusals: no-pin-permit, bad-input */
  ChangePIN: { inputs: "Pin" | "CheckPINLength" | "CheckPINType" | "tokenKey"; outputs: "uiSW12" };
  /** No refusal of its own. */
  CheckCardInsert: { inputs: "baReaderName"; outputs: never };
  /** No refusal of its own. */
  GetReaderStatus: { inputs: "dwAttrId"; outputs: "pbAttr" | "pcbAttrLen" };
  /** No refusal of its own. */
  ReConnectCard: { inputs: "iResetType"; outputs: "ulProtocol" };
  /** No refusal of its own. */
  FiscListTradeLog: { inputs: never; outputs: "tradeLog1" | "tradeLog2" | "tradeLog3" | "tradeLog4" | "tradeLog5" | "tradeLog6" | "tradeLog7" | "tradeLog8" | "tradeLog9" | "tradeLog10" | "uiSW12" };
  /** Refusals: check-code-reused, connect-first, no-pin-permit, bad-input */
  GenLoginData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "InquiryTxnID" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "InquiryTxnID" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenInquiryData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "InquiryTxnID" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "InquiryTxnID" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenTransferData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "tokenKey"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenTaxData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "PaymentType" | "CancelNo" | "taxType" | "paymentDesc" | "deadLine" | "inspectOrg" | "InvoiceNo" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenCreditCardData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenYUBData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenPAYData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenWorkInquiryData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "WorkInquiryTxnID" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "WorkInquiryTxnID" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenWorkInquiryData3: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "WorkInquiryTxnID3" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "WorkInquiryTxnID3" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused, bad-input */
  GenTransferData2: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "tokenKey"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused */
  GenConfirmData: { inputs: "ConfirmName" | "ConfirmData" | "TAC"; outputs: "OptionData1" | "uiSW12" };
  /** No refusal of its own. */
  GenAesData: { inputs: "issueNo" | "Account" | "AcceptNo" | "ImprtAccnt" | "money" | "tokenKey"; outputs: "OptionData1" | "TAC" | "AcceptNo" | "ImprtAccnt" };
  /** No refusal of its own. */
  GenAesTaxData: { inputs: "issueNo" | "Account" | "CancelNo" | "money"; outputs: "OptionData1" | "TAC" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenNBTfrData: { inputs: "FdChkCode" | "issueNo" | "OptionData1" | "money" | "FdId" | "DateTime" | "ImprtAccnt" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenDonateData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenCHTPAYData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenFIXDEPData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenVMTData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName" | "Currency" | "VMTmoney"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, connect-first, no-pin-permit, bad-input */
  GenSubVMTData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "issueNo" | "OptionData1" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName" | "Currency" | "VMTmoney"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: cancelled, connect-first */
  OpenOtherDlg: { inputs: "bankCodeNames" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "uiSW12" };
  /** Refusals: cancelled, connect-first */
  OpenOftenDlg: { inputs: "initInfos" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "comboIndex" | "uiSW12" };
  /** Refusals: cancelled, connect-first */
  OpenAppointDlg: { inputs: "initInfos" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "comboIndex" | "uiSW12" };
  /** Refusals: connect-first, bad-input */
  GenTWNCHInquiryData: { inputs: "DateTime" | "ID" | "OptionData1"; outputs: "InquiryTxnID" | "PCode" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused */
  CardDetectPullPlug: { inputs: "Pin"; outputs: "uiSW12" };
}
