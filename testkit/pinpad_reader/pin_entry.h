/* How a CCID PIN-pad reader under Debian's CCID driver turns a PIN_VERIFY_STRUCTURE or a
 * PIN_MODIFY_STRUCTURE (PC/SC v2 part 10) and the digits typed on its keypad into the command it sends
 * the card. Pure functions, for the driver, its tests and its fuzz target. */
#ifndef CORVANE_PIN_ENTRY_H
#define CORVANE_PIN_ENTRY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PIN_VERIFY_HEADER 19 /* the verify structure's fields before abData */
#define PIN_MODIFY_HEADER 24 /* the modify structure's */
#define PIN_COMMAND_MAX 261

enum pin_operation { PIN_VERIFY = 0, PIN_MODIFY = 1 };
/* bConfirmPIN of a modify structure. */
enum { PIN_CONFIRM_NEW = 0x01, PIN_ASK_CURRENT = 0x02 };

struct pin_request {
  int operation;
  unsigned timeout_seconds; /* bTimerOut, or 30 for 0 */
  unsigned min_digits, max_digits;
  uint8_t format_string, block_string, length_format;
  uint8_t validation; /* bEntryValidationCondition as the driver passes it on */
  uint8_t messages;
  uint8_t confirm;                 /* modify: bConfirmPIN */
  uint8_t offset_current, offset_new; /* modify: where each PIN's block starts, bytes after the PIN position */
  const uint8_t *apdu;             /* the command template (abData) */
  size_t apdu_length;
};

/* Reads and checks the structure as the driver and the reader would: 0 when it is one the reader can
 * use, else -1 (wrong size, an unknown format, a PIN or its length that cannot fit the command, a
 * minimum above the maximum, a message count the driver refuses). A bEntryValidationCondition of 0
 * or above 7 is taken as the OK key, as the driver rewrites it. */
int pin_request_parse(const uint8_t *structure, size_t length, int operation, struct pin_request *request);

/* Checks digits against the request: 0, or -1 (not digits, too few, too many). */
int pin_request_digits_fit(const struct pin_request *request, const char *digits);

/* Writes one PIN into a command: its block starts offset bytes after the PIN position; the PIN
 * goes there as the format says and its length where the structure asks for one. command is at least
 * request->apdu_length bytes and already holds the template. 0, or -1 for digits that do not fit. */
int pin_request_place(const struct pin_request *request, const char *digits, size_t offset, uint8_t *command);

#ifdef __cplusplus
}
#endif

#endif
