/* A PIN-pad card reader for pcscd, for the tests: an IFD handler that pcscd loads from
 * /etc/reader.conf.d/ like vpcd. The card is the simulated card, a TCP client of the port named by
 * DEVICENAME (as vpcd's: two length bytes and a message; one byte alone controls the power or asks
 * for the ATR). The reader offers secure PIN entry (PC/SC part 10): FEATURE_VERIFY_PIN_DIRECT and
 * FEATURE_IFD_PIN_PROPERTIES. Its keypad is a second TCP port (the card's + 1) where a test writes
 * what a person does, one line each: "keys 1234" (the digits and OK), "cancel", "timeout" (the person
 * walks away: the reader answers as when its time runs out). While a PIN is asked for, the reader
 * writes "waiting" there; "count-all-f" answers how many VERIFY commands with a PIN block all of F
 * reached the card. */
#define _GNU_SOURCE /* accept4 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <PCSC/ifdhandler.h>
#include <PCSC/reader.h>

#include "pin_entry.h"

#define CLASS2_IOCTL_MAGIC 0x330000
#define IOCTL_VERIFY_PIN_DIRECT SCARD_CTL_CODE(FEATURE_VERIFY_PIN_DIRECT + CLASS2_IOCTL_MAGIC)
#define IOCTL_IFD_PIN_PROPERTIES SCARD_CTL_CODE(FEATURE_IFD_PIN_PROPERTIES + CLASS2_IOCTL_MAGIC)

enum { CTRL_OFF = 0, CTRL_ON = 1, CTRL_RESET = 2, CTRL_ATR = 4 };

static struct {
  int card_server, card; /* listening socket, the card's connection */
  int keypad_server, keypad;
  char keypad_line[128];
  size_t keypad_fill;
  uint8_t atr[MAX_ATR_SIZE];
  DWORD atr_length;
  unsigned all_f_verifies;
} reader = {-1, -1, -1, -1, {0}, 0, {0}, 0, 0};

static int listen_on(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  struct sockaddr_in address = {0};
  address.sin_family = AF_INET;
  address.sin_port = htons((uint16_t)port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || listen(fd, 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/* A waiting connection replaces the one before (a card inserted again, a new test's keypad). */
static void take_connection(int server, int *connection) {
  const int fd = accept4(server, NULL, NULL, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (*connection >= 0) close(*connection);
  *connection = fd;
  if (connection == &reader.keypad) reader.keypad_fill = 0;
}

static int io_exact(int fd, uint8_t *buffer, size_t count, int writing) {
  while (count > 0) {
    const ssize_t n = writing ? send(fd, buffer, count, MSG_NOSIGNAL) : recv(fd, buffer, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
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

static void keypad_say(const char *text) {
  if (reader.keypad >= 0) send(reader.keypad, text, strlen(text), MSG_NOSIGNAL);
}

/* The next line the keypad's person wrote, waiting at most until the deadline (in ms of CLOCK_MONOTONIC;
 * 0 looks without waiting). 1 with a line, 0 when the time ran out. Questions are answered on the way. */
static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int keypad_line(char *line, size_t size, long long deadline) {
  for (;;) {
    take_connection(reader.keypad_server, &reader.keypad);
    char *end = memchr(reader.keypad_line, '\n', reader.keypad_fill);
    if (end != NULL) {
      const size_t length = (size_t)(end - reader.keypad_line);
      snprintf(line, size, "%.*s", (int)length, reader.keypad_line);
      memmove(reader.keypad_line, end + 1, reader.keypad_fill - length - 1);
      reader.keypad_fill -= length + 1;
      if (strcmp(line, "count-all-f") == 0) {
        char answer[32];
        snprintf(answer, sizeof answer, "%u\n", reader.all_f_verifies);
        keypad_say(answer);
        continue;
      }
      return 1;
    }
    const long long left = deadline - now_ms();
    if (left <= 0 && deadline != 0) return 0;
    struct pollfd ready[2] = {{reader.keypad, POLLIN, 0}, {reader.keypad_server, POLLIN, 0}};
    if (poll(ready, 2, deadline == 0 ? 0 : (int)(left > 200 ? 200 : left)) <= 0) {
      if (deadline == 0) return 0;
      continue;
    }
    if (reader.keypad >= 0 && (ready[0].revents & (POLLIN | POLLHUP))) {
      if (reader.keypad_fill == sizeof reader.keypad_line) reader.keypad_fill = 0; /* nonsense: dropped */
      const ssize_t n = recv(reader.keypad, reader.keypad_line + reader.keypad_fill,
                             sizeof reader.keypad_line - reader.keypad_fill, 0);
      if (n <= 0) {
        close(reader.keypad);
        reader.keypad = -1;
        reader.keypad_fill = 0;
      } else {
        reader.keypad_fill += (size_t)n;
      }
    }
  }
}

static RESPONSECODE verify_pin(const uint8_t *structure, DWORD length, uint8_t *out, DWORD size, DWORD *returned) {
  struct pin_request request;
  if (pin_request_parse(structure, length, &request) != 0) return IFD_NOT_SUPPORTED;
  if (size < 2) return IFD_ERROR_INSUFFICIENT_BUFFER;
  /* What the person did before this entry began belongs to no entry. */
  char line[128];
  while (keypad_line(line, sizeof line, 0) == 1) {
  }
  keypad_say("waiting\n");
  const long long deadline = now_ms() + (long long)request.timeout_seconds * 1000;
  uint8_t status[2] = {0x64, 0x00}; /* the time ran out */
  while (keypad_line(line, sizeof line, deadline) == 1) {
    if (strcmp(line, "cancel") == 0) {
      status[1] = 0x01;
      break;
    }
    if (strcmp(line, "timeout") == 0) break;
    if (strncmp(line, "keys ", 5) == 0) {
      uint8_t command[261];
      if (pin_request_command(&request, line + 5, command) != 0) continue; /* OK refused: type again */
      count_all_f(command, request.apdu_length);
      uint8_t answer[258];
      size_t answer_length = sizeof answer;
      const int failed = card_exchange(command, request.apdu_length, answer, &answer_length);
      memset(command, 0, sizeof command);
      if (failed != 0 || answer_length < 2 || answer_length > size) return IFD_COMMUNICATION_ERROR;
      memcpy(out, answer, answer_length);
      *returned = (DWORD)answer_length;
      return IFD_SUCCESS;
    }
  }
  memcpy(out, status, 2);
  *returned = 2;
  return IFD_SUCCESS;
}

RESPONSECODE IFDHCreateChannelByName(DWORD lun, LPSTR device) {
  (void)lun;
  const char *colon = strrchr(device, ':');
  const int port = atoi(colon != NULL ? colon + 1 : device);
  if (port <= 0 || port >= 65535) return IFD_COMMUNICATION_ERROR;
  reader.card_server = listen_on(port);
  reader.keypad_server = listen_on(port + 1);
  if (reader.card_server < 0 || reader.keypad_server < 0) return IFD_COMMUNICATION_ERROR;
  return IFD_SUCCESS;
}

RESPONSECODE IFDHCreateChannel(DWORD lun, DWORD channel) {
  char port[16];
  snprintf(port, sizeof port, "%lu", (unsigned long)channel);
  return IFDHCreateChannelByName(lun, port);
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

RESPONSECODE IFDHControl(DWORD lun, DWORD code, PUCHAR tx, DWORD tx_length, PUCHAR rx, DWORD rx_length, LPDWORD returned) {
  (void)lun;
  *returned = 0;
  if (code == CM_IOCTL_GET_FEATURE_REQUEST) {
    const uint32_t features[][2] = {{FEATURE_VERIFY_PIN_DIRECT, IOCTL_VERIFY_PIN_DIRECT},
                                    {FEATURE_IFD_PIN_PROPERTIES, IOCTL_IFD_PIN_PROPERTIES}};
    if (rx_length < 12) return IFD_ERROR_INSUFFICIENT_BUFFER;
    for (int i = 0; i < 2; ++i) {
      uint8_t *entry = rx + 6 * i;
      entry[0] = (uint8_t)features[i][0];
      entry[1] = 4;
      for (int b = 0; b < 4; ++b) entry[2 + b] = (uint8_t)(features[i][1] >> (24 - 8 * b));
    }
    *returned = 12;
    return IFD_SUCCESS;
  }
  if (code == IOCTL_IFD_PIN_PROPERTIES) {
    if (rx_length < 4) return IFD_ERROR_INSUFFICIENT_BUFFER;
    const uint8_t properties[4] = {0x10, 0x02, 0x02, 0x00}; /* 2 lines of 16 characters; the OK key; no second timeout */
    memcpy(rx, properties, 4);
    *returned = 4;
    return IFD_SUCCESS;
  }
  if (code == IOCTL_VERIFY_PIN_DIRECT) return verify_pin(tx, tx_length, rx, rx_length, returned);
  return IFD_ERROR_NOT_SUPPORTED;
}

RESPONSECODE IFDHICCPresence(DWORD lun) {
  (void)lun;
  /* pcscd asks this often: the keypad's questions are answered here too, and what the person does
   * while no PIN is asked for belongs to no entry. */
  char line[128];
  while (keypad_line(line, sizeof line, 0) == 1) {
  }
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
