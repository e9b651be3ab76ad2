#pragma once

// Ends the process with nCode once its work is done and saved, without the teardown that exit()
// runs: library threads that may not be joined (a sound server's client waiting on a server
// that never answers, the media library starting up) would race it, and a library torn down
// under a running thread aborts. Output is flushed first; a sanitized build checks for leaks
// here, as it would at exit.
[[noreturn]] void EndProcess(int nCode);
