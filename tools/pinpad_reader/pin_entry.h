/* How a CCID PIN-pad reader turns a PIN_VERIFY_STRUCTURE (PC/SC v2 part 10) and the digits typed on
 * its keypad into the VERIFY it sends the card. Pure functions, for the driver and its tests. */
#ifndef CORVANE_PIN_ENTRY_H
#define CORVANE_PIN_ENTRY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PIN_VERIFY_HEADER 19 /* the structure's fields before abData */

struct pin_request {
  unsigned timeout_seconds; /* bTimerOut, or 30 for 0 */
  unsigned min_digits, max_digits;
  const uint8_t *apdu; /* the command template (abData) */
  size_t apdu_length;
  uint8_t format_string, block_string, length_format;
};

/* Reads and checks the structure as a reader would: 0 when it is one the reader can use, else -1
 * (wrong size, an unknown format, a PIN that cannot fit its block or the command, no way to end the
 * entry, a minimum above the maximum). */
int pin_request_parse(const uint8_t *structure, size_t length, struct pin_request *request);

/* Writes the command for these digits into out (at least request->apdu_length bytes): the template
 * with the PIN placed as the format says, and its length where the structure asks for one. 0, or -1
 * for digits the request does not allow (not digits, too few, too many). */
int pin_request_command(const struct pin_request *request, const char *digits, uint8_t *out);

#ifdef __cplusplus
}
#endif

#endif
