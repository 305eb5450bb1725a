# The unit tests of the portable layers on fakes that need nothing of Linux (no mcrypt, JSON or the
# host's activation): the Linux build runs them among its unit tests, the Windows build under Wine
# (tests/windows/). A test file that needs Linux goes to the Linux list in tests/CMakeLists.txt.
set(PORTABLE_UNIT_TESTS
  activex/command_entry_test.cpp
  activex/member_table_test.cpp
  activex/operation_io_test.cpp
  activex/page_keeper_test.cpp
  card/card_guards_test.cpp
  card/card_reads_test.cpp
  card/pin_test.cpp
  card/reader_connection_test.cpp
  core/pin_decoding_test.cpp
  core/reader_features_test.cpp
  core/text_codec_test.cpp
  txn/bill_payments_test.cpp
  txn/confirmation_text_test.cpp
  txn/other_payments_test.cpp
  txn/pulled_card_test.cpp
  txn/status_word_only_test.cpp
  txn/tax_payment_test.cpp
  txn/transfer_test.cpp
  ui/confirm_dialogs_test.cpp
  ui/pickers_test.cpp
  ui/pull_plug_test.cpp)
