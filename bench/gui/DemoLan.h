#pragma once
// Benchmarks that need the demo agents run themselves again inside the demo LAN
// (resources/demo: snmpsim agents behind lan.sh in private user and network namespaces).

namespace DemoLan {

// True in the copy of the program that RunInside started.
bool Inside();
// Runs this program again inside the demo LAN with the same arguments; its exit status.
int RunInside(int argc, char** argv);

} // namespace DemoLan
