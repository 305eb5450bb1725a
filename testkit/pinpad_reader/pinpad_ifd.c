/* A PIN-pad card reader for pcscd, FOR TESTS ONLY (it is not in the package): an IFD handler that
 * pcscd loads like vpcd. DEVICENAME names a private folder (mode 0700) of the user whose tests use
 * it; the driver makes two Unix sockets there and takes only that user's (or root's) connections,
 * checked by SO_PEERCRED. "card" is the simulated card's (as vpcd's: two length bytes and a message;
 * one byte alone controls the power or asks for the ATR). "keypad" is where a test writes what a
 * person does, one line each: "keys 1234" (the digits and OK), "cancel", "timeout" (the person walks
 * away: the reader answers as when its time runs out). While a PIN is asked for, the reader writes
 * "waiting" there; "count-all-f" answers how many VERIFY commands with a PIN block all of F reached the
 * card since that keypad connected. What the keypad's connection sets lasts as long as it: "mode start-finish" (the reader offers
 * VERIFY_PIN_START and FINISH instead of the direct features), "mode no-modify" (no MODIFY_PIN_DIRECT),
 * "limits MIN MAX" (the PIN sizes the reader says it takes), "mode refusing" (its driver refuses every
 * PIN structure). No client can hold up pcscd: a keypad
 * that does not read is dropped, a card that does not answer is taken out. */
#define _GNU_SOURCE /* accept4, struct ucred */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <PCSC/ifdhandler.h>
#include <PCSC/reader.h>

#include "pin_entry.h"

#define CLASS2_IOCTL_MAGIC 0x330000
#define IOCTL_OF(feature) SCARD_CTL_CODE((feature) + CLASS2_IOCTL_MAGIC)
#define CARD_WAIT_SECONDS 5

enum { CTRL_OFF = 0, CTRL_ON = 1, CTRL_RESET = 2, CTRL_ATR = 4 };
enum { MODE_DIRECT, MODE_NO_MODIFY, MODE_START_FINISH, MODE_REFUSING };

static struct {
  int card_server, card; /* listening socket, the card's connection */
  int keypad_server, keypad;
  char keypad_line[128];
  size_t keypad_fill;
  uint8_t atr[MAX_ATR_SIZE];
  DWORD atr_length;
  unsigned all_f_verifies;
  uid_t owner;
  int mode;
  unsigned min_size, max_size;
  uint8_t started[PIN_VERIFY_HEADER + PIN_COMMAND_MAX]; /* a VERIFY_PIN_START's structure */
  DWORD started_length;
} reader = {-1, -1, -1, -1, {0}, 0, {0}, 0, 0, 0, MODE_DIRECT, 4, 12, {0}, 0};

static void keypad_defaults(void) {
  reader.all_f_verifies = 0;
  reader.mode = MODE_DIRECT;
  reader.min_size = 4;
  reader.max_size = 12;
  reader.started_length = 0;
}

static int listen_at(const char *folder, const char *name) {
  struct sockaddr_un address = {0};
  address.sun_family = AF_UNIX;
  if (snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", folder, name) >= (int)sizeof address.sun_path)
    return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  unlink(address.sun_path);
  if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || chmod(address.sun_path, 0600) != 0 ||
      chown(address.sun_path, reader.owner, (gid_t)-1) != 0 || listen(fd, 2) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/* A waiting connection of the folder's owner (or root) replaces the one before (a card inserted again,
 * a new test's keypad); anyone else's is closed. */
static void take_connection(int server, int *connection) {
  for (;;) {
    const int fd = accept4(server, NULL, NULL, SOCK_CLOEXEC);
    if (fd < 0) return;
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || (peer.uid != reader.owner && peer.uid != 0)) {
      close(fd);
      continue;
    }
    if (*connection >= 0) close(*connection);
    *connection = fd;
    if (connection == &reader.keypad) {
      reader.keypad_fill = 0;
      keypad_defaults();
    } else {
      const struct timeval wait = {CARD_WAIT_SECONDS, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    }
  }
}

static int io_exact(int fd, uint8_t *buffer, size_t count, int writing) {
  while (count > 0) {
    const ssize_t n = writing ? send(fd, buffer, count, MSG_NOSIGNAL) : recv(fd, buffer, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1; /* also a card that did not answer in time */
    buffer += n;
    count -= (size_t)n;
  }
  return 0;
}

static void drop_card(void) {
  if (reader.card >= 0) close(reader.card);
  reader.card = -1;
  reader.atr_length = 0;
}

/* One message to the card and, unless it is a power control, its answer. */
static int card_exchange(const uint8_t *message, size_t length, uint8_t *answer, size_t *answer_length) {
  if (reader.card < 0) return -1;
  uint8_t header[2] = {(uint8_t)(length >> 8), (uint8_t)length};
  int flags = fcntl(reader.card, F_GETFL);
  fcntl(reader.card, F_SETFL, flags & ~O_NONBLOCK);
  if (io_exact(reader.card, header, 2, 1) != 0 || io_exact(reader.card, (uint8_t *)message, length, 1) != 0) {
    drop_card();
    return -1;
  }
  if (answer == NULL) return 0;
  if (io_exact(reader.card, header, 2, 0) != 0) {
    drop_card();
    return -1;
  }
  const size_t size = (size_t)header[0] << 8 | header[1];
  if (size > *answer_length || io_exact(reader.card, answer, size, 0) != 0) {
    drop_card();
    return -1;
  }
  *answer_length = size;
  return 0;
}

static void count_all_f(const uint8_t *apdu, size_t length) {
  if (length < 5 || apdu[1] != 0x20 || length < 5u + apdu[4] || apdu[4] == 0) return;
  for (size_t i = 0; i < apdu[4]; ++i)
    if (apdu[5 + i] != 0xFF) return;
  ++reader.all_f_verifies;
}

static void drop_keypad(void) {
  if (reader.keypad >= 0) close(reader.keypad);
  reader.keypad = -1;
  reader.keypad_fill = 0;
  keypad_defaults();
}

/* Never waits: a keypad client that does not read what the reader says is dropped. */
static void keypad_say(const char *text) {
  if (reader.keypad < 0) return;
  const size_t length = strlen(text);
  if (send(reader.keypad, text, length, MSG_NOSIGNAL | MSG_DONTWAIT) != (ssize_t)length) drop_keypad();
}

static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* A line that asks or sets something of the reader rather than acting as the person: 1 when handled. */
static int keypad_setting(const char *line) {
  unsigned low = 0, high = 0;
  if (strcmp(line, "count-all-f") == 0) {
    char answer[32];
    snprintf(answer, sizeof answer, "%u\n", reader.all_f_verifies);
    keypad_say(answer);
  } else if (strcmp(line, "mode start-finish") == 0) {
    reader.mode = MODE_START_FINISH;
  } else if (strcmp(line, "mode no-modify") == 0) {
    reader.mode = MODE_NO_MODIFY;
  } else if (strcmp(line, "mode refusing") == 0) {
    reader.mode = MODE_REFUSING;
  } else if (sscanf(line, "limits %u %u", &low, &high) == 2 && low <= 255 && high <= 255) {
    reader.min_size = low;
    reader.max_size = high;
  } else {
    return 0;
  }
  if (strncmp(line, "count", 5) != 0) keypad_say("ok\n");
  return 1;
}

/* The next line the keypad's person wrote, waiting at most until the deadline (in ms of CLOCK_MONOTONIC;
 * 0 looks without waiting). 1 with a line, 0 when the time ran out. Settings are handled on the way. */
static int keypad_line(char *line, size_t size, long long deadline) {
  for (;;) {
    take_connection(reader.keypad_server, &reader.keypad);
    char *end = memchr(reader.keypad_line, '\n', reader.keypad_fill);
    if (end != NULL) {
      const size_t length = (size_t)(end - reader.keypad_line);
      snprintf(line, size, "%.*s", (int)length, reader.keypad_line);
      memmove(reader.keypad_line, end + 1, reader.keypad_fill - length - 1);
      reader.keypad_fill -= length + 1;
      if (keypad_setting(line)) continue;
      return 1;
    }
    const long long left = deadline - now_ms();
    if (left <= 0 && deadline != 0) return 0;
    struct pollfd ready[2] = {{reader.keypad, POLLIN, 0}, {reader.keypad_server, POLLIN, 0}};
    if (poll(ready, 2, deadline == 0 ? 0 : (int)(left > 200 ? 200 : left)) <= 0) {
      if (deadline == 0) return 0;
      continue;
    }
    if (reader.keypad >= 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (reader.keypad_fill == sizeof reader.keypad_line) reader.keypad_fill = 0; /* nonsense: dropped */
      const ssize_t n = recv(reader.keypad, reader.keypad_line + reader.keypad_fill,
                             sizeof reader.keypad_line - reader.keypad_fill, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) drop_keypad();
      if (n > 0) reader.keypad_fill += (size_t)n;
    }
  }
}

/* What the person did before this entry began belongs to no entry. */
static void forget_keypad(void) {
  char line[128];
  while (keypad_line(line, sizeof line, 0) == 1) {
  }
}

enum { ENTRY_TYPED, ENTRY_TIMEOUT, ENTRY_CANCEL };

/* One PIN typed on the keypad, once the reader said it waits. */
static int keypad_entry(long long deadline, char *digits, size_t size) {
  keypad_say("waiting\n");
  char line[128];
  while (keypad_line(line, sizeof line, deadline) == 1) {
    if (strcmp(line, "cancel") == 0) return ENTRY_CANCEL;
    if (strcmp(line, "timeout") == 0) return ENTRY_TIMEOUT;
    if (strncmp(line, "keys ", 5) == 0) {
      snprintf(digits, size, "%s", line + 5);
      memset(line, 0, sizeof line);
      return ENTRY_TYPED;
    }
  }
  return ENTRY_TIMEOUT;
}

static RESPONSECODE answer_status(uint8_t sw1, uint8_t sw2, uint8_t *out, DWORD size, DWORD *returned) {
  if (size < 2) return IFD_ERROR_INSUFFICIENT_BUFFER;
  out[0] = sw1;
  out[1] = sw2;
  *returned = 2;
  return IFD_SUCCESS;
}

static RESPONSECODE send_command(const uint8_t *command, size_t length, uint8_t *out, DWORD size, DWORD *returned) {
  count_all_f(command, length);
  uint8_t answer[258];
  size_t answer_length = sizeof answer;
  if (card_exchange(command, length, answer, &answer_length) != 0 || answer_length < 2 || answer_length > size)
    return IFD_COMMUNICATION_ERROR;
  memcpy(out, answer, answer_length);
  *returned = (DWORD)answer_length;
  return IFD_SUCCESS;
}

/* The PIN's entry and the command built from it, as a CCID reader does; a wrong number of digits
 * ends the entry with 64 03, a confirmation that differs with 64 02, as pcsc-lite's CCID driver reports. */
static RESPONSECODE enter_pin(const struct pin_request *request, uint8_t *out, DWORD size, DWORD *returned) {
  forget_keypad();
  const long long deadline = now_ms() + (long long)request->timeout_seconds * 1000;
  uint8_t command[PIN_COMMAND_MAX];
  memcpy(command, request->apdu, request->apdu_length);
  char first[128] = {0}, second[128] = {0};
  int entries[3] = {0, 1, 0}; /* current, new, confirmation */
  if (request->operation == PIN_MODIFY) {
    entries[0] = (request->confirm & PIN_ASK_CURRENT) != 0;
    entries[2] = (request->confirm & PIN_CONFIRM_NEW) != 0;
  }
  RESPONSECODE result = IFD_SUCCESS;
  for (int e = 0; e < 3 && result == IFD_SUCCESS && *returned == 0; ++e) {
    if (!entries[e]) continue;
    char *digits = e == 2 ? second : first;
    const int how = keypad_entry(deadline, digits, sizeof first);
    if (how != ENTRY_TYPED) {
      result = answer_status(0x64, how == ENTRY_CANCEL ? 0x01 : 0x00, out, size, returned);
    } else if (pin_request_digits_fit(request, digits) != 0) {
      result = answer_status(0x64, 0x03, out, size, returned);
    } else if (e == 2 && strcmp(first, second) != 0) {
      result = answer_status(0x64, 0x02, out, size, returned);
    } else if (e < 2) {
      const size_t offset = request->operation == PIN_VERIFY ? 0 : e == 0 ? request->offset_current : request->offset_new;
      pin_request_place(request, digits, offset, command);
    }
  }
  if (result == IFD_SUCCESS && *returned == 0) result = send_command(command, request->apdu_length, out, size, returned);
  memset(command, 0, sizeof command);
  memset(first, 0, sizeof first);
  memset(second, 0, sizeof second);
  return result;
}

static RESPONSECODE secure_pin(int operation, const uint8_t *structure, DWORD length, uint8_t *out, DWORD size,
                               DWORD *returned) {
  struct pin_request request;
  if (reader.mode == MODE_REFUSING || pin_request_parse(structure, length, operation, &request) != 0)
    return IFD_NOT_SUPPORTED;
  if (request.max_digits > reader.max_size || request.min_digits < reader.min_size) return IFD_NOT_SUPPORTED;
  if (size < 2) return IFD_ERROR_INSUFFICIENT_BUFFER;
  return enter_pin(&request, out, size, returned);
}

RESPONSECODE IFDHCreateChannelByName(DWORD lun, LPSTR device) {
  (void)lun;
  struct stat folder;
  if (lstat(device, &folder) != 0 || !S_ISDIR(folder.st_mode) || (folder.st_mode & 077) != 0)
    return IFD_COMMUNICATION_ERROR; /* only a private folder */
  reader.owner = folder.st_uid;
  reader.card_server = listen_at(device, "card");
  reader.keypad_server = listen_at(device, "keypad");
  if (reader.card_server < 0 || reader.keypad_server < 0) return IFD_COMMUNICATION_ERROR;
  return IFD_SUCCESS;
}

RESPONSECODE IFDHCreateChannel(DWORD lun, DWORD channel) {
  (void)lun, (void)channel;
  return IFD_COMMUNICATION_ERROR; /* it needs its folder: DEVICENAME */
}

RESPONSECODE IFDHCloseChannel(DWORD lun) {
  (void)lun;
  drop_card();
  for (int *fd = &reader.card_server; fd <= &reader.keypad; ++fd)
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  return IFD_SUCCESS;
}

RESPONSECODE IFDHGetCapabilities(DWORD lun, DWORD tag, PDWORD length, PUCHAR value) {
  (void)lun;
  switch (tag) {
    case TAG_IFD_ATR:
      if (*length < reader.atr_length) return IFD_ERROR_INSUFFICIENT_BUFFER;
      memcpy(value, reader.atr, reader.atr_length);
      *length = reader.atr_length;
      return IFD_SUCCESS;
    case TAG_IFD_SLOTS_NUMBER:
    case TAG_IFD_SIMULTANEOUS_ACCESS:
      if (*length < 1) return IFD_ERROR_INSUFFICIENT_BUFFER;
      value[0] = 1;
      *length = 1;
      return IFD_SUCCESS;
    case TAG_IFD_THREAD_SAFE:
    case TAG_IFD_SLOT_THREAD_SAFE:
      if (*length < 1) return IFD_ERROR_INSUFFICIENT_BUFFER;
      value[0] = 0;
      *length = 1;
      return IFD_SUCCESS;
    default:
      return IFD_ERROR_TAG;
  }
}

RESPONSECODE IFDHSetCapabilities(DWORD lun, DWORD tag, DWORD length, PUCHAR value) {
  (void)lun, (void)tag, (void)length, (void)value;
  return IFD_NOT_SUPPORTED;
}

RESPONSECODE IFDHSetProtocolParameters(DWORD lun, DWORD protocol, UCHAR flags, UCHAR pts1, UCHAR pts2, UCHAR pts3) {
  (void)lun, (void)flags, (void)pts1, (void)pts2, (void)pts3;
  return protocol == SCARD_PROTOCOL_T0 || protocol == SCARD_PROTOCOL_T1 ? IFD_SUCCESS : IFD_PROTOCOL_NOT_SUPPORTED;
}

RESPONSECODE IFDHPowerICC(DWORD lun, DWORD action, PUCHAR atr, PDWORD atr_length) {
  (void)lun;
  take_connection(reader.card_server, &reader.card);
  const uint8_t control = action == IFD_POWER_DOWN ? CTRL_OFF : action == IFD_RESET ? CTRL_RESET : CTRL_ON;
  if (action != IFD_POWER_DOWN && action != IFD_POWER_UP && action != IFD_RESET) return IFD_NOT_SUPPORTED;
  if (card_exchange(&control, 1, NULL, NULL) != 0) return IFD_COMMUNICATION_ERROR;
  if (action == IFD_POWER_DOWN) {
    *atr_length = 0;
    return IFD_SUCCESS;
  }
  const uint8_t ask = CTRL_ATR;
  size_t length = sizeof reader.atr;
  if (card_exchange(&ask, 1, reader.atr, &length) != 0) return IFD_COMMUNICATION_ERROR;
  reader.atr_length = (DWORD)length;
  if (*atr_length < length) return IFD_ERROR_INSUFFICIENT_BUFFER;
  memcpy(atr, reader.atr, length);
  *atr_length = (DWORD)length;
  return IFD_SUCCESS;
}

RESPONSECODE IFDHTransmitToICC(DWORD lun, SCARD_IO_HEADER send_pci, PUCHAR tx, DWORD tx_length, PUCHAR rx,
                               PDWORD rx_length, PSCARD_IO_HEADER recv_pci) {
  (void)lun, (void)send_pci, (void)recv_pci;
  count_all_f(tx, tx_length);
  size_t length = *rx_length;
  if (card_exchange(tx, tx_length, rx, &length) != 0) {
    *rx_length = 0;
    return IFD_COMMUNICATION_ERROR;
  }
  *rx_length = (DWORD)length;
  return IFD_SUCCESS;
}

static RESPONSECODE features(uint8_t *rx, DWORD size, DWORD *returned) {
  uint8_t offered[6];
  size_t count = 0;
  if (reader.mode == MODE_START_FINISH) {
    offered[count++] = FEATURE_VERIFY_PIN_START;
    offered[count++] = FEATURE_VERIFY_PIN_FINISH;
  } else {
    offered[count++] = FEATURE_VERIFY_PIN_DIRECT;
    if (reader.mode != MODE_NO_MODIFY) offered[count++] = FEATURE_MODIFY_PIN_DIRECT;
  }
  offered[count++] = FEATURE_IFD_PIN_PROPERTIES;
  offered[count++] = FEATURE_GET_TLV_PROPERTIES;
  if (size < 6 * count) return IFD_ERROR_INSUFFICIENT_BUFFER;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t code = IOCTL_OF(offered[i]);
    uint8_t *entry = rx + 6 * i;
    entry[0] = offered[i];
    entry[1] = 4;
    for (int b = 0; b < 4; ++b) entry[2 + b] = (uint8_t)(code >> (24 - 8 * b));
  }
  *returned = (DWORD)(6 * count);
  return IFD_SUCCESS;
}

/* Two lines of 16 characters, the OK key or the maximum size end an entry, no second timeout; the
 * PIN sizes the keypad's "limits" set. */
static RESPONSECODE tlv_properties(uint8_t *rx, DWORD size, DWORD *returned) {
  const uint8_t properties[] = {PCSCv2_PART10_PROPERTY_wLcdLayout, 2, 0x10, 0x02,
                                PCSCv2_PART10_PROPERTY_bEntryValidationCondition, 1, 0x03,
                                PCSCv2_PART10_PROPERTY_bTimeOut2, 1, 0x00,
                                PCSCv2_PART10_PROPERTY_bMinPINSize, 1, (uint8_t)reader.min_size,
                                PCSCv2_PART10_PROPERTY_bMaxPINSize, 1, (uint8_t)reader.max_size};
  if (size < sizeof properties) return IFD_ERROR_INSUFFICIENT_BUFFER;
  memcpy(rx, properties, sizeof properties);
  *returned = sizeof properties;
  return IFD_SUCCESS;
}

RESPONSECODE IFDHControl(DWORD lun, DWORD code, PUCHAR tx, DWORD tx_length, PUCHAR rx, DWORD rx_length, LPDWORD returned) {
  (void)lun;
  *returned = 0;
  forget_keypad(); /* a keypad that came or went since pcscd last looked changes what the reader offers */
  const int start_finish = reader.mode == MODE_START_FINISH;
  if (code == CM_IOCTL_GET_FEATURE_REQUEST) return features(rx, rx_length, returned);
  if (code == IOCTL_OF(FEATURE_IFD_PIN_PROPERTIES)) {
    if (rx_length < 4) return IFD_ERROR_INSUFFICIENT_BUFFER;
    const uint8_t properties[4] = {0x10, 0x02, 0x03, 0x00};
    memcpy(rx, properties, 4);
    *returned = 4;
    return IFD_SUCCESS;
  }
  if (code == IOCTL_OF(FEATURE_GET_TLV_PROPERTIES)) return tlv_properties(rx, rx_length, returned);
  if (code == IOCTL_OF(FEATURE_VERIFY_PIN_DIRECT) && !start_finish)
    return secure_pin(PIN_VERIFY, tx, tx_length, rx, rx_length, returned);
  if (code == IOCTL_OF(FEATURE_MODIFY_PIN_DIRECT) && !start_finish && reader.mode != MODE_NO_MODIFY)
    return secure_pin(PIN_MODIFY, tx, tx_length, rx, rx_length, returned);
  if (code == IOCTL_OF(FEATURE_VERIFY_PIN_START) && start_finish) {
    struct pin_request request;
    if (tx_length > sizeof reader.started || pin_request_parse(tx, tx_length, PIN_VERIFY, &request) != 0)
      return IFD_NOT_SUPPORTED;
    memcpy(reader.started, tx, tx_length);
    reader.started_length = tx_length;
    return IFD_SUCCESS;
  }
  if (code == IOCTL_OF(FEATURE_VERIFY_PIN_FINISH) && start_finish) {
    if (reader.started_length == 0) return IFD_NOT_SUPPORTED; /* no entry was started */
    const DWORD length = reader.started_length;
    reader.started_length = 0;
    return secure_pin(PIN_VERIFY, reader.started, length, rx, rx_length, returned);
  }
  return IFD_ERROR_NOT_SUPPORTED;
}

RESPONSECODE IFDHICCPresence(DWORD lun) {
  (void)lun;
  /* pcscd asks this often: the keypad's settings are taken here too, and what the person does
   * while no PIN is asked for belongs to no entry. */
  forget_keypad();
  take_connection(reader.card_server, &reader.card);
  if (reader.card < 0) return IFD_ICC_NOT_PRESENT;
  /* A card taken out closes its connection. */
  uint8_t peek;
  const ssize_t n = recv(reader.card, &peek, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    drop_card();
    return IFD_ICC_NOT_PRESENT;
  }
  return IFD_ICC_PRESENT;
}
