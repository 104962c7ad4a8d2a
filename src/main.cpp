#include "platform/platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  gazetron::RealPlatform host(argc, argv);
  return gazetron::run(host.platform());
}
