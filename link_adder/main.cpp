// Linkpost: queues the address on its command line as a task for Taskdock and ends.
#include "link_adder/link_adder.h"
#include "platform/folders/folders.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  // Taken before Qt sees the arguments, so nothing of the address is consumed.
  const std::string address = AddressFromArguments(argc, argv);
  if (address.empty()) return 0;
  QCoreApplication app(argc, argv);  // the event queue that PumpOneMessage serves
  return AddLink(address, ModuleFolder());
}
