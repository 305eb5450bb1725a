#pragma once

namespace corvane {

class lib;

// Finds out which browser process hosts the module and, in a fresh process of a browser that runs
// each plug-in instance in a process of its own, takes the connection over from the shared block.
// Mode 2 does not verify the kept PIN again. Reports nothing; failures inside are absorbed.
enum class HostCheckMode { kVerifyKeptPin = 1, kNoPinCheck = 2 };
void RunHostCheck(lib& core, HostCheckMode mode);

// Whether the reader must see the card pulled and inserted; in a fresh process, after the host check.
bool IsPullPlugReader(lib& core);

}  // namespace corvane
