// Made by tools/pageapi/generate.py from the module's member table: change the table, not this file.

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
